#include <gtest/gtest.h>

#include <filesystem>

#include "codec/midi_file.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"

using melody_test::Bytes;
using melody_test::Hex;
using melody_test::MakeMelody;
using melody_test::ScratchDir;

TEST(MidiWrite, WritesOneQuarterNoteByteForByte) {
  ScratchDir dir;
  std::string path = dir.File("a.mid");
  ASSERT_EQ(rc::kOk, WriteMidiFile(path, MakeMelody("a", 120, 90, {{60, 2, 0}})));
  EXPECT_EQ(Hex(Bytes("4D 54 68 64 00 00 00 06 00 00 00 01 00 5A"
                      "4D 54 72 6B 00 00 00 2A"
                      "00 FF 03 01 61  00 FF 51 03 07 A1 20  00 C0 0B  00 B0 07 7F  00 B0 5B 40"
                      "00 B0 5D 40  00 B0 0A 40  00 90  3C 7F 5A 3C 00 00  FF 2F 00")),
            Hex(melody_test::ReadFile(path)));
}

TEST(MidiWrite, WritesRestsAndExtendedLengths) {
  struct Case {
    Melody melody;
    const char* tail;  // the elements and the end of track
  };
  const Case cases[] = {
      // 90 * 1.5 = 135 ticks
      {MakeMelody("", 120, 90, {{60, 2, 2}}), "3C 7F 81 07 3C 00 00 FF 2F 00"},
      // 384 * 1.667 = 640.128, truncated
      {MakeMelody("", 120, 96, {{60, 0, 3}}), "3C 7F 85 00 3C 00 00 FF 2F 00"},
      // 45 * 1.25 = 56.25; a rest is key 4A at velocity 0
      {MakeMelody("", 120, 90, {{0, 3, 1}, {127, 5, 0}}),
       "4A 00 38 4A 00 00  7F 7F 0B 7F 00 00 FF 2F 00"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    ASSERT_EQ(rc::kOk, EncodeMidi(c.melody, bytes));
    std::string tail = Bytes(c.tail);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Hex(tail), Hex(bytes.substr(bytes.size() - tail.size())));
  }
}

TEST(MidiWrite, RefusesUnusableMelodiesWithoutCreatingAFile) {
  const Melody cases[] = {
      MakeMelody("", 24, 90, {{60, 2, 0}}), MakeMelody("", 901, 90, {{60, 2, 0}}),
      MakeMelody("", 120, 0, {{60, 2, 0}}), MakeMelody("", 120, 10240, {{60, 2, 0}}),
      MakeMelody("", 120, 90, {}),          MakeMelody("", 120, 90, {{128, 2, 0}}),
  };
  ScratchDir dir;
  for (const Melody& melody : cases) {
    std::string path = dir.File("refused.mid");
    EXPECT_EQ(rc::kCannotBuild, WriteMidiFile(path, melody));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_EQ(rc::kOk, WriteMidiFile(dir.File("edge.mid"), MakeMelody("", 25, 10239, {{1, 0, 3}})));
  EXPECT_EQ(rc::kOk, WriteMidiFile(dir.File("edge.mid"), MakeMelody("", 900, 1, {{60, 5, 0}})));
}

TEST(MidiWrite, ReportsAFileThatCannotBeCreated) {
  ScratchDir dir;
  Melody melody = MakeMelody("a", 120, 90, {{60, 2, 0}});
  EXPECT_EQ(rc::kMidiNotCreated, WriteMidiFile(dir.File("missing/a.mid"), melody));
  EXPECT_EQ(rc::kMidiNotCreated, WriteMidiFile(dir.path(), melody));  // a folder
}

TEST(MidiWrite, LongNameLengthIsAVariableLengthQuantity) {
  std::string bytes;
  ASSERT_EQ(rc::kOk, EncodeMidi(MakeMelody(std::string(200, 'n'), 120, 90, {{60, 2, 0}}), bytes));
  // 200 is 81 48 as a variable-length quantity; one byte C8 would read as a status.
  EXPECT_EQ(Hex(Bytes("00 FF 03 81 48 6E")), Hex(bytes.substr(22, 6)));
  Melody back;
  ASSERT_EQ(rc::kOk, DecodeMidi(bytes, back));
  EXPECT_EQ(std::string(16, 'n'), back.name);
  EXPECT_EQ(1, back.count());
}
