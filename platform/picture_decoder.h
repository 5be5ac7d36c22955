// Decoding PNG, JPEG and GIF pictures held in memory: libpng, libjpeg and giflib natively, the
// Windows Imaging Component on Windows. The decoders hand every pixel to a sink as 8-bit RGB;
// what a pixel means to the caller is the caller's business.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The largest picture to accept, in pixels and along either side: a sink refuses a larger one
// in Start. It only keeps a hostile header from making us allocate gigabytes.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 24;

// Receives one decoded picture: its size first, then its pixels in any order.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // False refuses the size and ends the decode as a failure, before the decoder allocates the
  // picture's rows.
  virtual bool Start(int64_t width, int64_t height) = 0;
  virtual void Pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b) = 0;
};

enum class PictureFormat { kPng, kJpeg, kGif };

// Decodes the first image of `data`, a whole file of `format`, into `sink` at its own size; a
// transparent pixel counts by its colour, CMYK JPEG is refused. False when the data is not a
// complete picture of that format (the sink may then hold a part of it).
bool DecodePicture(PictureFormat format, const std::string& data, PictureSink& sink);

}  // namespace platform
