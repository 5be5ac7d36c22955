// PNG, JPEG and GIF through the platform's decoder, each pixel reduced to black or white as it
// arrives.
#include <string>

#include "base/result_codes.h"
#include "codec/picture_readers.h"
#include "platform/picture_decoder.h"

namespace {

// Forwards the decoder's size and pixels to a bitmap it does not own, which must outlive the sink.
class MonoSink : public platform::PictureSink {
 public:
  explicit MonoSink(MonoBitmap* out) : out_(out) {}
  // False when Reset refuses the size; the bitmap is then empty.
  bool Start(int64_t width, int64_t height) override { return out_->Reset(width, height); }
  void Pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b) override {
    out_->SetColour(x, y, r, g, b);
  }

 private:
  MonoBitmap* out_;
};

int Decode(platform::PictureFormat format, const std::string& data, MonoBitmap* out) {
  out->Clear();
  MonoSink sink(out);
  if (!platform::DecodePicture(format, data, sink)) {
    // Decoding can fail after some pixels have been stored, so a partial picture is dropped here.
    out->Clear();
    return rc::kPictureUnreadable;
  }
  return rc::kOk;
}

}  // namespace

// This reader and the two below differ only in the format they name; Decode does the clearing and
// sets the result code.
int ReadPng(const std::string& data, MonoBitmap* out) {
  return Decode(platform::PictureFormat::kPng, data, out);
}

int ReadJpeg(const std::string& data, MonoBitmap* out) {
  return Decode(platform::PictureFormat::kJpeg, data, out);
}

int ReadGif(const std::string& data, MonoBitmap* out) {
  return Decode(platform::PictureFormat::kGif, data, out);
}
