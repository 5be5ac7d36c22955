// Loading picture files: every format and variant shows its test card, the extension alone picks
// the reader, and broken files are refused without leaving a picture behind.
#include "codec/picture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/result_codes.h"
#include "tests/support/test_data.h"
#include "tests/codec/picture_art.h"

namespace {

// The card every lossless fixture shows (tests/support/make_pictures.py): '#' black.
const char kCard[] =
    "...#####...#####...##\n"
    "#####################\n"
    "####...#####...#####.\n"
    "##.#..#####.#..#.####\n"
    "#.###.#..##..##..#.##\n"
    "########....########.\n"
    ".#.###.##.##.##..#.##\n"
    ".######.##.##.##.####\n"
    "...#.#########.....#.\n"
    "####.#.#.#.#.#.######\n"
    "#####....######....##\n"
    "##.##..##.##..##.###.\n"
    "#.###.###.###.###.###\n";

// The JPEG card: 64 x 48 in cells of 16 x 16.
const char* const kCells[] = {"#.#.", ".#.#", ".##."};

std::string Fixture(const std::string& name) {
  return testing_support::TestDataPath("pictures/" + name);
}

std::string CellsArt() {
  std::string art;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) art += kCells[y / 16][x / 16];
    art += '\n';
  }
  return art;
}

TEST(PictureLoad, EveryLosslessVariantShowsTheCard) {
  const char* const names[] = {"bmp1.bmp",
                               "bmp1_white_first.bmp",
                               "bmp4.bmp",
                               "bmp8.bmp",
                               "bmp8_core.bmp",
                               "bmp16.bmp",
                               "bmp16_565.bmp",
                               "bmp24.bmp",
                               "bmp24_top_down.bmp",
                               "bmp32.bmp",
                               "bmp32_v5.bmp",
                               "bmp8_rle.bmp",
                               "bmp4_rle.bmp",
                               "png_palette.png",
                               "png_grey.png",
                               "png_grey1.png",
                               "png_rgb.png",
                               "png_rgba.png",
                               "png_rgb16.png",
                               "png_grey_alpha16.png",
                               "png_interlaced.png",
                               "gif.gif",
                               "gif_transparent.gif",
                               "gif_interlaced_local.gif"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    MonoBitmap bitmap;
    ASSERT_EQ(LoadPicture(Fixture(name), &bitmap), rc::kOk);
    EXPECT_EQ(bitmap.Width(), 21);
    EXPECT_EQ(bitmap.Height(), 13);
    EXPECT_EQ(Art(bitmap), kCard);
  }
}

TEST(PictureLoad, JpegsShowTheirCells) {
  for (const char* name : {"jpeg_baseline.jpg", "jpeg_progressive.jpg", "jpeg_grey.jpg"}) {
    SCOPED_TRACE(name);
    MonoBitmap bitmap;
    ASSERT_EQ(LoadPicture(Fixture(name), &bitmap), rc::kOk);
    EXPECT_EQ(Art(bitmap), CellsArt());
  }
}

TEST(PictureLoad, BrokenFilesAreRefusedAndLeaveNoPicture) {
  const char* const names[] = {"broken_empty.bmp",     "broken_not_a_bitmap.bmp",
                               "broken_truncated.bmp", "broken_truncated_rle.bmp",
                               "broken_huge.bmp",      "broken_truncated.png",
                               "broken_truncated.jpg", "broken_truncated.gif",
                               "broken_png_named.gif", "no_such_file.bmp"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    MonoBitmap bitmap;
    ASSERT_EQ(LoadPicture(Fixture("bmp24.bmp"), &bitmap), rc::kOk);
    EXPECT_EQ(LoadPicture(Fixture(name), &bitmap), rc::kPictureUnreadable);
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.Height(), 0);
  }
}

// Copies of fixtures under other names, in a folder of their own.
class RenamedPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/pwpicXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    for (const std::string& path : made_) unlink(path.c_str());
    rmdir(dir_.c_str());
  }
  std::string Copy(const std::string& fixture, const std::string& name) {
    std::ifstream in(Fixture(fixture), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(data.empty()) << fixture;
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << data;
    made_.push_back(path);
    return path;
  }
  std::string dir_;
  std::vector<std::string> made_;
};

TEST_F(RenamedPicture, TheExtensionAloneChoosesTheReaderWithoutRegardToCase) {
  struct Case {
    const char* fixture;
    const char* name;
    int result;
  };
  const Case cases[] = {
      {"bmp1.bmp", "LOGO.Bmp", rc::kOk},
      {"png_rgb.png", "logo.PnG", rc::kOk},
      {"gif.gif", "logo.GIF", rc::kOk},
      {"jpeg_baseline.jpg", "logo.jPg", rc::kOk},
      {"jpeg_baseline.jpg", "logo.JPEG", rc::kOk},
      {"jpeg_baseline.jpg", "logo.jpg.old", rc::kPictureUnreadable},
      {"bmp24.bmp", "logo", rc::kPictureUnreadable},
      {"bmp24.bmp", "logo.", rc::kPictureUnreadable},
      {"bmp24.bmp", "logo.xpm", rc::kPictureUnreadable},
      {"bmp24.bmp", "logo.dib", rc::kPictureUnreadable},
      // Content that is not what the name says.
      {"png_rgb.png", "logo.bmp", rc::kPictureUnreadable},
      {"bmp24.bmp", "logo.png", rc::kPictureUnreadable},
      {"gif.gif", "logo.jpg", rc::kPictureUnreadable},
      {"jpeg_baseline.jpg", "logo.gif", rc::kPictureUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MonoBitmap bitmap;
    EXPECT_EQ(LoadPicture(Copy(c.fixture, c.name), &bitmap), c.result);
    EXPECT_EQ(bitmap.IsEmpty(), c.result != rc::kOk);
  }
}

TEST_F(RenamedPicture, AFolderIsNotAPicture) {
  std::string folder = dir_ + "/logo.bmp";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  MonoBitmap bitmap;
  EXPECT_EQ(LoadPicture(folder, &bitmap), rc::kPictureUnreadable);
  rmdir(folder.c_str());
}

}  // namespace
