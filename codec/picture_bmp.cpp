// Windows bitmaps: core (OS/2 1.x) and info headers up to version 5; 1, 4 and 8 bits with a
// palette, 16, 24 and 32 bits true colour, bit fields, RLE8 and RLE4; rows bottom-up or top-down.
// Every size and offset comes from the file, so all arithmetic on them is 64-bit and checked
// against the data before it is used.
#include <cstdint>
#include <string>
#include <vector>

#include "codec/picture_readers.h"
#include "base/result_codes.h"

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kCoreHeaderSize = 12;
constexpr uint64_t kInfoHeaderSize = 40;

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

// Little-endian fields of the file; a field past the end reads as absent.
class Bytes {
 public:
  explicit Bytes(const std::string& data) : data_(data) {}
  uint64_t size() const { return data_.size(); }
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= data_.size() && length <= data_.size() - offset;
  }
  uint8_t U8(uint64_t offset) const { return static_cast<uint8_t>(data_[offset]); }
  uint32_t U16(uint64_t offset) const { return U8(offset) | U8(offset + 1) << 8; }
  uint32_t U32(uint64_t offset) const {
    return U16(offset) | static_cast<uint32_t>(U16(offset + 2)) << 16;
  }

 private:
  const std::string& data_;
};

// One colour channel of a bit-field pixel, scaled from its own width to 0-255.
class Channel {
 public:
  Channel() = default;
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift_;
    }
    max_ = mask;
  }
  uint8_t Of(uint32_t pixel) const {
    if (max_ == 0) return 0;
    uint64_t value = (pixel & mask_) >> shift_;
    return static_cast<uint8_t>((value * 255 + max_ / 2) / max_);
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;
  uint32_t max_ = 0;
};

struct Header {
  int64_t width = 0;
  int64_t height = 0;  // always positive here
  bool top_down = false;
  uint32_t bits = 0;
  uint32_t compression = kRgb;
  std::vector<Colour> palette;
  Channel red, green, blue;
  uint64_t pixels = 0;  // offset of the pixel data
};

bool ReadHeader(const Bytes& file, Header* h) {
  if (!file.Has(0, kFileHeaderSize + 4) || file.U8(0) != 'B' || file.U8(1) != 'M') return false;
  h->pixels = file.U32(10);
  uint64_t header_size = file.U32(kFileHeaderSize);
  if (!file.Has(kFileHeaderSize, header_size)) return false;
  uint64_t palette_at = kFileHeaderSize + header_size;
  uint64_t entry_size = 4;
  uint64_t colours_used = 0;
  if (header_size == kCoreHeaderSize) {
    h->width = file.U16(18);
    h->height = file.U16(20);
    h->bits = file.U16(24);
    entry_size = 3;
  } else if (header_size == kInfoHeaderSize || header_size == 52 || header_size == 56 ||
             header_size == 108 || header_size == 124) {
    h->width = static_cast<int32_t>(file.U32(18));
    int64_t height = static_cast<int32_t>(file.U32(22));
    h->top_down = height < 0;
    h->height = height < 0 ? -height : height;
    h->bits = file.U16(28);
    h->compression = file.U32(30);
    colours_used = file.U32(46);
    if (h->compression == kBitFields || h->compression == kAlphaBitFields) {
      // Version 2 headers and later hold the masks; after a plain info header they follow it.
      uint64_t masks_at = kFileHeaderSize + kInfoHeaderSize;
      if (header_size == kInfoHeaderSize) {
        palette_at += h->compression == kAlphaBitFields ? 16 : 12;
        if (!file.Has(masks_at, 12)) return false;
      }
      h->red = Channel(file.U32(masks_at));
      h->green = Channel(file.U32(masks_at + 4));
      h->blue = Channel(file.U32(masks_at + 8));
    }
  } else {
    return false;
  }
  if (h->width <= 0 || h->height <= 0) return false;

  switch (h->compression) {
    case kRgb:
      if (h->bits != 1 && h->bits != 4 && h->bits != 8 && h->bits != 16 && h->bits != 24 &&
          h->bits != 32) {
        return false;
      }
      break;
    case kRle8:
      if (h->bits != 8) return false;
      break;
    case kRle4:
      if (h->bits != 4) return false;
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h->bits != 16 && h->bits != 32) return false;
      break;
    default: return false;  // embedded JPEG or PNG, or unknown
  }
  // Without bit fields, 16 bits are 5-5-5 and 32 bits 8-8-8, the top bits unused.
  if (h->compression == kRgb && h->bits == 16) {
    h->red = Channel(0x7C00);
    h->green = Channel(0x03E0);
    h->blue = Channel(0x001F);
  }
  if (h->compression == kRgb && h->bits == 32) {
    h->red = Channel(0x00FF0000);
    h->green = Channel(0x0000FF00);
    h->blue = Channel(0x000000FF);
  }

  if (h->bits <= 8) {
    uint64_t most = uint64_t{1} << h->bits;
    uint64_t count = colours_used == 0 || colours_used > most ? most : colours_used;
    if (!file.Has(palette_at, count * entry_size)) return false;
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t at = palette_at + i * entry_size;
      h->palette.push_back(Colour{file.U8(at + 2), file.U8(at + 1), file.U8(at)});
    }
  }
  return h->pixels < file.size();
}

// A palette index the palette does not cover reads as black.
Colour PaletteColour(const Header& h, uint32_t index) {
  return index < h.palette.size() ? h.palette[index] : Colour{};
}

int64_t RowOf(const Header& h, int64_t stored_row) {
  return h.top_down ? stored_row : h.height - 1 - stored_row;
}

bool ReadUncompressed(const Bytes& file, const Header& h, MonoBitmap* out) {
  uint64_t row_bits = static_cast<uint64_t>(h.width) * h.bits;
  uint64_t stride = (row_bits + 31) / 32 * 4;
  // The last row may come without its padding.
  uint64_t last_row_bytes = (row_bits + 7) / 8;
  if (!file.Has(h.pixels, stride * (h.height - 1) + last_row_bytes)) return false;
  for (int64_t stored = 0; stored < h.height; ++stored) {
    uint64_t row = h.pixels + stride * stored;
    int y = static_cast<int>(RowOf(h, stored));
    for (int x = 0; x < h.width; ++x) {
      Colour c;
      switch (h.bits) {
        case 1:
        case 4:
        case 8: {
          uint64_t bit = static_cast<uint64_t>(x) * h.bits;
          uint32_t octet = file.U8(row + bit / 8);
          uint32_t index = (octet >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
          c = PaletteColour(h, index);
          break;
        }
        case 16:
        case 32: {
          uint32_t pixel = h.bits == 16 ? file.U16(row + static_cast<uint64_t>(x) * 2)
                                        : file.U32(row + static_cast<uint64_t>(x) * 4);
          c = Colour{h.red.Of(pixel), h.green.Of(pixel), h.blue.Of(pixel)};
          break;
        }
        case 24: {
          uint64_t at = row + static_cast<uint64_t>(x) * 3;
          c = Colour{file.U8(at + 2), file.U8(at + 1), file.U8(at)};
          break;
        }
      }
      out->SetColour(x, y, c.r, c.g, c.b);
    }
  }
  return true;
}

// RLE8 and RLE4. Pixels the data never paints (skipped by a delta or an early end of line) have
// no colour and stay white, like positions outside the picture. Data that ends before the end
// of the bitmap while rows remain is a truncated file.
bool ReadRunLength(const Bytes& file, const Header& h, MonoBitmap* out) {
  const bool four = h.compression == kRle4;
  int64_t x = 0;
  int64_t stored = 0;  // row in file order, from the first stored row
  uint64_t at = h.pixels;
  auto paint = [&](uint32_t index) {
    if (x < h.width && stored < h.height) {
      Colour c = PaletteColour(h, index);
      out->SetColour(static_cast<int>(x), static_cast<int>(RowOf(h, stored)), c.r, c.g, c.b);
    }
    if (x < h.width) ++x;  // runs past the row's end are dropped, not wrapped
  };
  while (stored < h.height) {
    if (!file.Has(at, 2)) return false;
    uint32_t count = file.U8(at);
    uint32_t value = file.U8(at + 1);
    at += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) {
        paint(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      }
    } else if (value == 0) {  // end of line
      x = 0;
      ++stored;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta: move right and up (towards later stored rows)
      if (!file.Has(at, 2)) return false;
      x += file.U8(at);
      stored += file.U8(at + 1);
      at += 2;
      if (x > h.width) x = h.width;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      uint64_t bytes = four ? (value + 1) / 2 : value;
      if (!file.Has(at, bytes)) return false;
      for (uint32_t i = 0; i < value; ++i) {
        uint32_t octet = file.U8(at + (four ? i / 2 : i));
        paint(four ? (i % 2 == 0 ? octet >> 4 : octet & 0x0F) : octet);
      }
      at += bytes + bytes % 2;
    }
  }
  return true;
}

}  // namespace

int ReadBmp(const std::string& data, MonoBitmap* out) {
  out->Clear();
  Bytes file(data);
  Header h;
  if (!ReadHeader(file, &h) || !out->Reset(h.width, h.height)) return rc::kPictureUnreadable;
  bool ok = h.compression == kRle8 || h.compression == kRle4 ? ReadRunLength(file, h, out)
                                                             : ReadUncompressed(file, h, out);
  if (!ok) {
    out->Clear();
    return rc::kPictureUnreadable;
  }
  return rc::kOk;
}
