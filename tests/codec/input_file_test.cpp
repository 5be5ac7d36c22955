// Reading the files a builder takes as input, and writing the MIDI file back: every octet
// arrives, the size limit is exact, and what cannot be read says so.
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "codec/input_file.h"
#include "codec/midi_file.h"
#include "tests/support/melody_test_support.h"

using melody_test::MakeMelody;
using melody_test::ReadFile;
using melody_test::ScratchDir;
using melody_test::WriteFile;

namespace {

// Every octet value, many times over: more than one read of the file.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  return bytes;
}

TEST(ReadInputFile, TakesEveryOctetUpToTheLimit) {
  ScratchDir dir;
  const std::string large = Pattern(300000);
  WriteFile(dir.File("large.bin"), large);
  WriteFile(dir.File("empty.bin"), "");
  struct Case {
    std::string path;
    std::size_t limit;
    int result;
    std::string bytes;
  } cases[] = {
      {dir.File("large.bin"), large.size(), rc::kOk, large},
      {dir.File("large.bin"), large.size() - 1, rc::kCannotBuild, ""},
      {dir.File("empty.bin"), 0, rc::kOk, ""},
      {dir.File("missing.bin"), 100, rc::kPictureUnreadable, ""},
      {dir.path(), 100, rc::kPictureUnreadable, ""},  // a folder
  };
  for (const Case& c : cases) {
    std::string bytes = "stale";
    EXPECT_EQ(c.result, ReadInputFile(c.path, c.limit, &bytes)) << c.path << " " << c.limit;
    EXPECT_TRUE(bytes == c.bytes) << c.path << " " << c.limit << ": " << bytes.size();
  }
}

TEST(WriteMidiFile, ReplacesALongerFileWhole) {
  ScratchDir dir;
  const std::string path = dir.File("tune.mid");
  WriteFile(path, Pattern(100000));
  const Melody melody = MakeMelody("a", 120, 90, {{60, 2, 0}});
  ASSERT_EQ(rc::kOk, WriteMidiFile(path, melody));
  std::string expected;
  ASSERT_EQ(rc::kOk, EncodeMidi(melody, expected));
  EXPECT_TRUE(ReadFile(path) == expected) << ReadFile(path).size();
}

}  // namespace
