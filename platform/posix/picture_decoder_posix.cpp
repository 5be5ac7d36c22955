#include "platform/picture_decoder.h"
#include "platform/posix/picture_decoders.h"

namespace platform {

bool DecodePicture(PictureFormat format, const std::string& data, PictureSink& sink) {
  switch (format) {
    case PictureFormat::kPng: return DecodePng(data, sink);
    case PictureFormat::kJpeg: return DecodeJpeg(data, sink);
    case PictureFormat::kGif: return DecodeGif(data, sink);
  }
  return false;
}

}  // namespace platform
