// The native decoders behind platform::DecodePicture, one file each.
#pragma once
#include <string>

#include "platform/picture_decoder.h"

namespace platform {

bool DecodePng(const std::string& data, PictureSink& sink);
bool DecodeJpeg(const std::string& data, PictureSink& sink);
bool DecodeGif(const std::string& data, PictureSink& sink);

}  // namespace platform
