// A picture as the logo encoders see it: its own width and height and, for every pixel, whether
// it is black. Row 0 is the top row; positions outside the picture are white.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/picture_decoder.h"

class MonoBitmap {
 public:
  // The largest picture we decode, the one the platform's decoders deliver: logos are tiny.
  static constexpr int64_t kMaxPixels = platform::kMaxPicturePixels;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ == 0; }
  bool IsBlack(int x, int y) const;

  // Starts an all-white picture. False, leaving the bitmap empty, when a side is not positive
  // or the picture has more than kMaxPixels pixels.
  bool Reset(int64_t width, int64_t height);
  void Clear();
  // Records the black test of the colour; positions outside the picture are ignored.
  void SetColour(int x, int y, uint8_t r, uint8_t g, uint8_t b);

  // Luminance 0.11 B + 0.59 G + 0.30 R below 127. The sum is taken in double precision in
  // exactly that order: pictures designed for the phones rely on where the boundary falls.
  static bool IsDark(uint8_t r, uint8_t g, uint8_t b);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> black_;  // one byte a pixel, row by row from the top
};
