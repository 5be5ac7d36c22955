// The black test every logo encoder relies on, and the bitmap's bounds.
#include "codec/mono_bitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureMonoBitmap, BlackIsLuminanceBelow127InDoublePrecision) {
  struct Case {
    uint8_t r, g, b;
    bool black;
  };
  const Case cases[] = {
      {0, 0, 0, true},
      {255, 255, 255, false},
      {126, 126, 126, true},
      {127, 127, 127, false},
      {255, 0, 0, true},   // 76.5
      {0, 0, 255, true},   // 28.05
      {0, 255, 0, false},  // 150.45
      // Exactly 127 in decimals, but 126.99999999999999 when summed in doubles in the
      // defined order: black.
      {0, 172, 232, true},
      {1, 181, 181, true},
      // Exactly 127 in decimals and in doubles: white.
      {0, 183, 173, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    EXPECT_EQ(MonoBitmap::IsDark(c.r, c.g, c.b), c.black);
  }
}

TEST(PictureMonoBitmap, StartsWhiteAndIsWhiteOutside) {
  MonoBitmap bitmap;
  ASSERT_TRUE(bitmap.Reset(3, 2));
  EXPECT_FALSE(bitmap.IsBlack(2, 1));
  bitmap.SetColour(2, 1, 0, 0, 0);
  bitmap.SetColour(3, 0, 0, 0, 0);  // outside: ignored
  EXPECT_TRUE(bitmap.IsBlack(2, 1));
  EXPECT_FALSE(bitmap.IsBlack(0, 1));
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {3, 1}}) {
    EXPECT_FALSE(bitmap.IsBlack(x, y)) << x << "," << y;
  }
  bitmap.SetColour(2, 1, 255, 255, 255);
  EXPECT_FALSE(bitmap.IsBlack(2, 1));
}

TEST(PictureMonoBitmap, RefusesEmptyNegativeAndOversizedPictures) {
  const int64_t kMax = MonoBitmap::kMaxPixels;
  const std::pair<int64_t, int64_t> refused[] = {
      {0, 5},        {5, 0},        {-1, 5},      {5, -1},
      {kMax + 1, 1}, {1, kMax + 1}, {4097, 4096}, {int64_t{1} << 32, int64_t{1} << 32}};
  for (auto [w, h] : refused) {
    MonoBitmap bitmap;
    ASSERT_TRUE(bitmap.Reset(2, 2));
    EXPECT_FALSE(bitmap.Reset(w, h)) << w << " x " << h;
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.Height(), 0);
  }
  MonoBitmap largest;
  EXPECT_TRUE(largest.Reset(4096, 4096));
  EXPECT_EQ(largest.Width(), 4096);
}

}  // namespace
