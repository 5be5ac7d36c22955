// The logo and picture formats, built from pictures in memory: byte layouts, the order pixels
// are visited in, and the sizes each format refuses.
#include <gtest/gtest.h>

#include "codec/logo_images.h"
#include "logo_test_support.h"

namespace {

using logo_test::AllBlack;
using logo_test::Art;
using logo_test::Picture;
using logo_test::Repeat;

// The header is 00, width, height, 01. 72 x 14 gives 00480E01 and 14 rows of 72 / 8 = 9 octets,
// 126 in all. A row starts on a new octet with its spare bits 0, so 9 pixels take two octets.
TEST(OtaBitmap, RowsFromTheTopLeftmostPixelInBit7) {
  struct Case {
    const char* name;
    MonoBitmap picture;
    std::string bitmap;
  } cases[] = {
      {"72 x 14 white", Picture(72, 14), "00480E01" + Repeat("00", 126)},
      {"72 x 14 black", AllBlack(72, 14), "00480E01" + Repeat("FF", 126)},
      {"9 x 1, leftmost black", Art({"#........"}),
       "00090101"
       "8000"},
      {"top left and bottom right", Art({"#..", "..#"}),
       "00030201"
       "80"
       "20"},
  };
  for (const Case& c : cases) EXPECT_EQ(logo::OtaBitmap(c.picture), c.bitmap) << c.name;
}

TEST(OtaBitmap, SidesAbove255AreRefused) {
  // Width and height have one octet each in the header. 255 pixels take 32 octets a row, and an
  // octet is two hex digits: 2 * (4 + 8160) = 16328.
  EXPECT_EQ(logo::OtaBitmap(Picture(255, 255)).size(), 2u * (4 + 32 * 255));
  EXPECT_EQ(logo::OtaBitmap(Picture(256, 1)), "");
  EXPECT_EQ(logo::OtaBitmap(Picture(1, 256)), "");
}

// The first digit of a pair goes into the low half of its octet: 460 becomes 64 and F0, with F in
// the place of a fourth digit, and network 1 is written as 01 and swapped to 10. Values outside 0
// to 999 and 0 to 99 give an empty text.
TEST(OperatorCode, MccAndMncAsSemiOctets) {
  struct Case {
    int mcc, mnc;
    std::string code;
  } cases[] = {
      {460, 0, "64F000"}, {262, 1, "62F210"}, {0, 0, "00F000"}, {999, 99, "99F999"},
      {1000, 0, ""},      {-1, 0, ""},        {460, 100, ""},   {460, -1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(logo::OperatorCode(c.mcc, c.mnc), c.code) << c.mcc << " " << c.mnc;
}

TEST(BmpFileImage, OneBitBitmapWithRowsFromTheBottom) {
  // Top left and bottom right black; rows of 4 octets, S = 12.
  MonoBitmap picture =
      Picture(10, 3, [](int x, int y) { return (x == 0 && y == 0) || (x == 9 && y == 2); });
  // Numbers are little-endian: 4A000000 is 74, which is 62 octets of headers and palette plus S.
  // Palette entry 1 is black, so a set bit is a black pixel; x = 9 is bit 6 of its row's second
  // octet, hence 00400000.
  EXPECT_EQ(logo::BmpFileImage(picture),
            "424D"
            "4A000000"
            "0000"
            "0000"
            "3E000000"  // file header, 74 octets
            "28000000"
            "0A000000"
            "03000000"
            "0100"
            "0100"
            "00000000"  // 10 x 3, 1 bit
            "0C000000"
            "00000000"
            "00000000"
            "00000000"
            "00000000"  // S = 12
            "FFFFFF00"
            "00000000"  // white, black
            "00400000"
            "00000000"
            "80000000");  // bottom row first
}

TEST(BmpFileImage, RowsEndOnA32BitBoundary) {
  std::string image = logo::BmpFileImage(AllBlack(33, 2));
  // Position 68 in the hex text is octet 34, and 124 is octet 62, where the pixels begin. 33
  // pixels need 5 octets, filled with zeros to 8.
  EXPECT_EQ(image.substr(68, 8), "10000000");  // biSizeImage: 2 rows of 8 octets
  EXPECT_EQ(image.substr(124), Repeat("FFFFFFFF"
                                      "80000000",
                                      2));
}

// The two leading octets keep the true width and height, although blank columns fill the data up
// to eight: 2 and 6 in the first case, 1 and 7 in the second.
TEST(AlcatelBitmap, ColumnsFromTheLeftEachFromTheBottomRow) {
  struct Case {
    const char* name;
    MonoBitmap picture;
    std::string bitmap;
  } cases[] = {
      // Bottom left is the first bit of column 0, top right the third of column 1.
      {"2 x 3", Art({".#", "..", "#."}),
       "0203"
       "8000"
       "2000" +
           Repeat("0000", 6)},
      // 17 rows take two 16-bit words a column; columns up to a multiple of 8.
      {"1 x 17 black", AllBlack(1, 17),
       "0111"
       "FFFF8000" +
           Repeat("00000000", 7)},
  };
  for (const Case& c : cases) EXPECT_EQ(logo::AlcatelBitmap(c.picture), c.bitmap) << c.name;
  EXPECT_EQ(logo::AlcatelBitmap(Picture(256, 1)), "");
  EXPECT_EQ(logo::AlcatelBitmap(Picture(1, 256)), "");
}

// The cut to 15 characters comes after the folder and ".bmp" are gone; made earlier, it would
// leave only jklmnopqrst of the last name.
TEST(AlcatelName, FileNameWithoutBmpDotsAndAtSigns) {
  struct Case {
    std::string file, name;
  } cases[] = {
      {"C:\\Pics\\my.logo.bmp", "mylogo"},
      {"/home/pat/pics/my.logo.bmp", "mylogo"},
      {"logo.png", "logopng"},
      {"LOGO.BMP", "LOGOBMP"},  // only the lower-case "bmp" goes
      {"a@b.gif", "abgif"},
      {"C:\\abcdefghijklmnopqrst.bmp", "fghijklmnopqrst"},  // the last 15 characters
  };
  for (const Case& c : cases) EXPECT_EQ(logo::AlcatelName(c.file), c.name) << c.file;
}

// The second octet is the length of what follows: 21 is 33, one position octet and 32 of pixels;
// 81 is 129, with 128 of pixels. Element 12 also carries width and height, so 72 x 14 gives 3 +
// 126 = 129, again 81.
TEST(EmsPicture, OneElementForSmallLargeAndVariablePictures) {
  struct Case {
    const char* name;
    MonoBitmap picture;
    std::string elements;
  } cases[] = {
      {"16 x 16 white", Picture(16, 16), "112100" + Repeat("00", 32)},
      {"16 x 16 black", AllBlack(16, 16), "112100" + Repeat("FF", 32)},
      {"16 x 16 top left", Picture(16, 16, [](int x, int y) { return x == 0 && y == 0; }),
       "112100"
       "80" +
           Repeat("00", 31)},
      {"32 x 32 white", Picture(32, 32), "108100" + Repeat("00", 128)},
      {"32 x 32 black", AllBlack(32, 32), "108100" + Repeat("FF", 128)},
      // Variable pictures give their width in octets of eight pixels.
      {"72 x 14", Picture(72, 14),
       "1281"
       "00"
       "09"
       "0E" +
           Repeat("00", 126)},
      {"8 x 2, top row black", Art({"########", "........"}),
       "1205"
       "00"
       "01"
       "02"
       "FF"
       "00"},
      {"9 x 1, rightmost black", Art({"........#"}),
       "1205"
       "00"
       "02"
       "01"
       "0080"},
      {"128 octets", AllBlack(64, 16),
       "1283"
       "00"
       "08"
       "10" +
           Repeat("FF", 128)},
  };
  for (const Case& c : cases) {
    std::vector<logo::EmsPiece> pieces = logo::EmsPicture(c.picture);
    ASSERT_EQ(pieces.size(), 1u) << c.name;
    EXPECT_EQ(pieces[0].elements, c.elements) << c.name;
    EXPECT_EQ(pieces[0].text, "") << c.name;
  }
}

TEST(EmsPicture, LargerPicturesInTilesByRowsFromTheTop) {
  // 64 x 64: top row of tiles first, left to right; a carriage return ends the first row.
  MonoBitmap picture = Picture(64, 64, [](int x, int y) {
    // Within their tiles these are the first pixel of tiles 1 and 2 and the last pixel of tile 3;
    // tile 0 stays blank.
    return (x == 32 && y == 0) || (x == 0 && y == 32) || (x == 63 && y == 63);
  });
  std::vector<logo::EmsPiece> pieces = logo::EmsPicture(picture);
  ASSERT_EQ(pieces.size(), 4u);
  const std::string blank = "108100" + Repeat("00", 128);
  const std::string top_left_dot =
      "108100"
      "80" +
      Repeat("00", 127);
  EXPECT_EQ(pieces[0].elements, blank);
  EXPECT_EQ(pieces[1].elements, top_left_dot);
  EXPECT_EQ(pieces[2].elements, top_left_dot);
  EXPECT_EQ(pieces[3].elements, "108100" + Repeat("00", 127) + "01");
  // Only a row of tiles with another below it ends in a return, so the last piece has no text.
  const char* texts[] = {"", "0D", "", ""};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pieces[i].text, texts[i]) << i;
}

TEST(EmsPicture, TilesBeyondThePictureAreWhite) {
  // 65 x 33: three tiles across, two down; only column 64 and row 32 reach the outer tiles.
  std::vector<logo::EmsPiece> pieces = logo::EmsPicture(AllBlack(65, 33));
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[0].elements, "108100" + Repeat("FF", 128));
  // Tile 2 covers columns 64 to 95, so each of its 32 rows has just the first pixel black.
  EXPECT_EQ(pieces[2].elements, "108100" + Repeat("80000000", 32));
  // Tile 3 starts the second row of tiles: its first line is picture row 32, and the other 31
  // lines, 124 octets, lie below the picture.
  EXPECT_EQ(pieces[3].elements,
            "108100"
            "FFFFFFFF" +
                Repeat("00", 124));
  EXPECT_EQ(pieces[5].elements,
            "108100"
            "80000000" +
                Repeat("00", 124));
  const char* texts[] = {"", "", "0D", "", "", ""};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pieces[i].text, texts[i]) << i;
}

// Tiles are counted after rounding up: 2048 / 32 = 64 and 8 x 8 = 64 pass, while 2049 needs 65 and
// 256 x 257 needs 8 x 9 = 72. Past the limit no piece comes back, not a cropped picture.
TEST(EmsPicture, AtMost64Tiles) {
  EXPECT_EQ(logo::EmsPicture(Picture(2048, 1)).size(), 64u);
  EXPECT_EQ(logo::EmsPicture(Picture(256, 256)).size(), 64u);
  EXPECT_TRUE(logo::EmsPicture(Picture(2049, 1)).empty());
  EXPECT_TRUE(logo::EmsPicture(Picture(256, 257)).empty());
}

}  // namespace
