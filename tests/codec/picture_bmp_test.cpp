// Our Windows bitmap reader on hand-made files: hostile headers are refused, and the corners of
// the format (palettes, bit fields, run-length data) read as they should.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "codec/picture_readers.h"
#include "base/result_codes.h"
#include "tests/codec/picture_art.h"

namespace {

std::string U16(uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
std::string Rgbx(uint8_t r, uint8_t g, uint8_t b) { return {char(b), char(g), char(r), 0}; }

const std::string kWhite = Rgbx(255, 255, 255);
const std::string kBlack = Rgbx(0, 0, 0);

// A bitmap file with an info header; `extra` (masks, palette) follows the header.
struct Bmp {
  uint32_t header_size = 40;
  int32_t width = 2;
  int32_t height = 2;
  uint32_t bits = 24;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
  std::string extra;
  // Two rows, bottom first: red green, then white black; each padded to four octets.
  std::string pixels =
      std::string("\0\0\xFF\0\xFF\0\0\0", 8) + std::string("\xFF\xFF\xFF\0\0\0\0\0", 8);
  int64_t offset = -1;  // default: right after `extra`

  std::string File() const {
    std::string info = U32(header_size) + U32(width) + U32(height) + U16(1) + U16(bits) +
                       U32(compression) + U32(pixels.size()) + U32(0) + U32(0) + U32(colours_used) +
                       U32(0);
    if (header_size > 40 && header_size <= 124) info.resize(header_size, '\0');
    uint32_t at = offset >= 0 ? uint32_t(offset) : uint32_t(14 + info.size() + extra.size());
    std::string body = info + extra + pixels;
    return "BM" + U32(14 + body.size()) + U32(0) + U32(at) + body;
  }
};

// "" when refused.
std::string Read(const Bmp& bmp) {
  MonoBitmap bitmap;
  int result = ReadBmp(bmp.File(), &bitmap);
  EXPECT_EQ(result == rc::kOk, !bitmap.IsEmpty());
  return result == rc::kOk ? Art(bitmap) : "";
}

TEST(PictureBmp, ReadsBottomUpRowsAndAcceptsALastRowWithoutPadding) {
  Bmp bmp;
  EXPECT_EQ(Read(bmp), ".#\n#.\n");
  bmp.pixels.resize(bmp.pixels.size() - 2);
  EXPECT_EQ(Read(bmp), ".#\n#.\n");
  bmp.pixels.resize(bmp.pixels.size() - 1);
  EXPECT_EQ(Read(bmp), "");
}

TEST(PictureBmp, RefusesHostileHeaders) {
  struct Case {
    const char* what;
    void (*spoil)(Bmp*);
  };
  const Case cases[] = {
      {"zero width", [](Bmp* b) { b->width = 0; }},
      {"negative width", [](Bmp* b) { b->width = -2; }},
      {"zero height", [](Bmp* b) { b->height = 0; }},
      {"most negative height", [](Bmp* b) { b->height = INT32_MIN; }},
      {"too many pixels",
       [](Bmp* b) {
         b->width = INT32_MAX;
         b->height = 3;
       }},
      {"60000 squared", [](Bmp* b) { b->width = b->height = 60000; }},
      {"unknown depth", [](Bmp* b) { b->bits = 7; }},
      {"no depth", [](Bmp* b) { b->bits = 0; }},
      {"embedded JPEG", [](Bmp* b) { b->compression = 4; }},
      {"RLE8 at 24 bits", [](Bmp* b) { b->compression = 1; }},
      {"RLE4 at 8 bits",
       [](Bmp* b) {
         b->compression = 2;
         b->bits = 8;
       }},
      {"bit fields at 24 bits",
       [](Bmp* b) {
         b->compression = 3;
         b->extra = std::string(12, '\xFF');
       }},
      {"header beyond the file", [](Bmp* b) { b->header_size = 0xFFFFFFF0; }},
      {"unknown header size", [](Bmp* b) { b->header_size = 20; }},
      {"pixels beyond the file", [](Bmp* b) { b->offset = 0xFFFFFFFF; }},
      {"pixels at the very end", [](Bmp* b) { b->offset = 54 + 16; }},
      {"palette beyond the file",
       [](Bmp* b) {
         b->bits = 8;
         b->colours_used = 256;
         b->extra = kWhite + kBlack;
       }},
      {"bit field masks missing",
       [](Bmp* b) {
         b->bits = 16;
         b->compression = 3;
         b->pixels.clear();
       }},
  };
  for (const Case& c : cases) {
    Bmp bmp;
    c.spoil(&bmp);
    EXPECT_EQ(Read(bmp), "") << c.what;
  }
  MonoBitmap bitmap;
  for (const std::string& scrap : {std::string(), std::string("BM"), std::string(17, 'B'),
                                   std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x0C", 15)}) {
    EXPECT_EQ(ReadBmp(scrap, &bitmap), rc::kPictureUnreadable);
  }
}

// A palette bitmap; `palette` holds as many entries as `colours_used` says.
Bmp Indexed(int width, int height, uint32_t bits, uint32_t compression, const std::string& palette,
            const std::string& pixels) {
  Bmp bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bits = bits;
  bmp.compression = compression;
  bmp.colours_used = uint32_t(palette.size() / 4);
  bmp.extra = palette;
  bmp.pixels = pixels;
  return bmp;
}

TEST(PictureBmp, PaletteIndexesBeyondThePaletteReadBlack) {
  Bmp bmp = Indexed(3, 1, 8, 0, kWhite + kWhite, std::string("\x00\x01\x02\x00", 4));
  EXPECT_EQ(Read(bmp), "..#\n");
  // More colours declared than the depth can index: only the first 2^bits are read.
  bmp.bits = 1;
  bmp.colours_used = 1000;
  bmp.extra = kBlack + kWhite;
  bmp.pixels = U32(0x40);  // 0 1 0
  EXPECT_EQ(Read(bmp), "#.#\n");
}

TEST(PictureBmp, BitFieldsOfAnyWidthAreScaledToEightBits) {
  Bmp bmp;
  bmp.width = 4;
  bmp.height = 1;
  bmp.bits = 32;
  bmp.compression = 3;
  // Ten bits a channel.
  bmp.extra = U32(0x3FF00000) + U32(0x000FFC00) + U32(0x000003FF);
  auto grey = [](uint32_t v) { return U32(v << 20 | v << 10 | v); };
  // Red, green, grey 505/1023 (126 of 255), grey 510/1023 (127 of 255).
  bmp.pixels = U32(0x3FF00000) + U32(0x000FFC00) + grey(505) + grey(510);
  EXPECT_EQ(Read(bmp), "#.#.\n");
}

// Run-length bitmaps of three pixels a row with the palette black, white.
Bmp Rle8(int height, const std::string& data) {
  return Indexed(3, height, 8, 1, kBlack + kWhite, data);
}

TEST(PictureBmp, RunLengthDataStaysInsideItsRowsAndUnpaintedPixelsStayWhite) {
  struct Case {
    const char* what;
    int height;
    std::string data;
    std::string art;
  };
  const std::string kEol("\0\0", 2), kEnd("\0\1", 2);
  const Case cases[] = {
      {"a run past the row's end is dropped, not wrapped", 2,
       std::string("\x05\x00", 2) + kEol + std::string("\x01\x00", 2) + kEol + kEnd, "#..\n###\n"},
      {"a delta skips pixels, which stay white although entry 0 is black", 1,
       std::string("\0\2\2\0\1\0", 6) + kEnd, "..#\n"},
      {"an early end of line leaves the rest of the row white", 2,
       std::string("\1\0", 2) + kEol + std::string("\2\0", 2) + kEol + kEnd, "##.\n#..\n"},
      {"an absolute run is padded to an even length", 2,
       std::string("\0\3\0\1\0\0", 6) + kEol + std::string("\3\0", 2) + kEol + kEnd, "###\n#.#\n"},
      {"a delta past the last row ends the picture", 2, std::string("\1\0\0\2\0\x09", 6),
       "...\n#..\n"},
      {"data may stop once every row is done", 1, std::string("\3\0", 2) + kEol, "###\n"},
      {"data that stops with rows left is truncated", 2, std::string("\3\0", 2) + kEol, ""},
      {"an absolute run longer than the data is truncated", 1, std::string("\0\x09\0\0", 4), ""},
      {"a delta without its offsets is truncated", 1, std::string("\0\2", 2), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Rle8(c.height, c.data)), c.art) << c.what;
  }
}

TEST(PictureBmp, Rle4RunsAlternateTheirTwoColours) {
  EXPECT_EQ(Read(Indexed(5, 1, 4, 2, kBlack + kWhite, std::string("\x05\x01\0\0\0\1", 6))),
            "#.#.#\n");
}

}  // namespace
