/*
 * Keeps one black-or-white byte per pixel at index y * width + x; reads and writes check the
 * position first, so an empty bitmap reads as white.
 */
#include "codec/mono_bitmap.h"

bool MonoBitmap::IsBlack(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return black_[static_cast<std::size_t>(y) * width_ + x] != 0;
}

bool MonoBitmap::Reset(int64_t width, int64_t height) {
  Clear();
  // Each side is bounded before the two are multiplied, keeping huge values out of the product.
  if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels ||
      width * height > kMaxPixels) {
    return false;
  }
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  black_.assign(static_cast<std::size_t>(width * height), 0);
  return true;
}

void MonoBitmap::Clear() {
  width_ = 0;
  height_ = 0;
  black_.clear();
  black_.shrink_to_fit();
}

void MonoBitmap::SetColour(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  black_[static_cast<std::size_t>(y) * width_ + x] = IsDark(r, g, b) ? 1 : 0;
}

bool MonoBitmap::IsDark(uint8_t r, uint8_t g, uint8_t b) {
  double luminance = 0.11 * b + 0.59 * g;
  luminance += 0.30 * r;
  // Pure green gives 150.45 and is white; pure red gives 76.5 and is black.
  return luminance < 127.0;
}
