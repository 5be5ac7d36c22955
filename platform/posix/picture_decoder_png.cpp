// PNG through libpng. Every colour type, depth and interlacing is reduced to 8-bit RGB: palettes
// and low grey depths expanded, 16-bit samples cut to their high octet, alpha dropped.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/picture_decoders.h"

namespace platform {
namespace {

struct Source {
  const std::string& data;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep to, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->data.size() - source->at) png_error(png, "truncated");
  std::memcpy(to, source->data.data() + source->at, length);
  source->at += length;
}

void Ignore(png_structp, png_const_charp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The read and info structures for one decode.
class PngDecoder {
 public:
  PngDecoder() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngDecoder() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;
  bool ok() const { return png_ && info_; }

  // libpng reports errors by longjmp, so these two keep nothing with a destructor in their
  // frames.
  bool ReadHeader(Source* source, uint32_t* width, uint32_t* height) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, source, ReadFromMemory);
    png_set_user_limits(png_, kMaxPicturePixels, kMaxPicturePixels);
    png_read_info(png_, info_);
    png_set_expand(png_);
    png_set_strip_16(png_);
    png_set_strip_alpha(png_);
    png_set_gray_to_rgb(png_);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    *width = png_get_image_width(png_, info_);
    *height = png_get_image_height(png_, info_);
    return png_get_rowbytes(png_, info_) == static_cast<png_size_t>(*width) * 3;
  }
  bool ReadImage(png_bytepp rows) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    png_read_end(png_, nullptr);  // a file cut after its image data is still truncated
    return true;
  }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

bool DecodePng(const std::string& data, PictureSink& sink) {
  if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8)) {
    return false;
  }
  PngDecoder decoder;
  Source source{data};
  uint32_t width = 0, height = 0;
  if (!decoder.ok() || !decoder.ReadHeader(&source, &width, &height) ||
      !sink.Start(width, height)) {
    return false;
  }
  std::size_t stride = static_cast<std::size_t>(width) * 3;
  std::vector<png_byte> pixels(stride * height);
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = &pixels[stride * y];
  if (!decoder.ReadImage(rows.data())) return false;
  for (uint32_t y = 0; y < height; ++y) {
    const png_byte* p = rows[y];
    for (uint32_t x = 0; x < width; ++x, p += 3) {
      sink.Pixel(static_cast<int>(x), static_cast<int>(y), p[0], p[1], p[2]);
    }
  }
  return true;
}

}  // namespace platform
