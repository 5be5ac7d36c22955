#include <gtest/gtest.h>

#include "codec/motorola_melody.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"

using melody_test::Element;
using melody_test::Elements;
using melody_test::MakeMelody;

TEST(MotorolaMelody, ReadsTheText) {
  Melody melody;
  ASSERT_EQ(rc::kOk, ParseMotorolaMelody("L35&3 C4E4G4C+5", melody));
  EXPECT_EQ("Ringtone", melody.name);
  EXPECT_EQ(120, melody.tempo);
  EXPECT_EQ(90, melody.division);
  EXPECT_EQ((std::vector<Element>{{60, 2, 0}, {64, 2, 0}, {67, 2, 0}, {72, 1, 0}}),
            Elements(melody));
}

TEST(MotorolaMelody, ReadsTempoDigitsOneToFour) {
  const std::pair<const char*, int> cases[] = {
      {"L35&1C4", 40},
      {"L35&2C4", 80},
      {"l35&4 c4", 160},
      {"L35&0C4", rc::kCannotBuild},
      {"L35&5C4", rc::kCannotBuild},
      {"L35&", rc::kCannotBuild},
      {"L36&3C4", rc::kCannotBuild},
      {"L35&3XYZ", rc::kCannotBuild},  // no element
  };
  for (const auto& c : cases) {
    Melody melody;
    int result = ParseMotorolaMelody(c.first, melody);
    if (c.second > 0) {
      ASSERT_EQ(rc::kOk, result) << c.first;
      EXPECT_EQ(c.second, melody.tempo) << c.first;
    } else {
      EXPECT_EQ(c.second, result) << c.first;
    }
  }
}

TEST(MotorolaMelody, ReadsModifiersAndSkipsBrokenElements) {
  Melody melody;
  // "C7" has no duration digit, "CD4" leaves its D to be read, a run of sharps beyond the MIDI
  // range is dropped, and the checksum tail is not melody.
  ASSERT_EQ(rc::kOk, ParseMotorolaMelody(
                         "L35&3 C-4 D#+3 R6 H1 C7 CD4 E############################################"
                         "###############################4 F-+2&&75",
                         melody));
  EXPECT_EQ(
      (std::vector<Element>{{48, 2, 0}, {75, 3, 0}, {0, 0, 0}, {71, 5, 0}, {62, 2, 0}, {77, 4, 0}}),
      Elements(melody));
}

TEST(MotorolaMelody, WritesAgainstTheAverageOctave) {
  struct Case {
    Melody melody;
    const char* text;
  };
  const Case cases[] = {
      {MakeMelody("", 120, 90, {{60, 2, 0}, {64, 2, 0}, {67, 2, 0}}), "L35&3 C4E4G4"},
      // One step down or up, however far: 48 and 36 both write '-'.
      {MakeMelody("", 63, 90,
                  {{72, 2, 0},
                   {72, 2, 0},
                   {72, 2, 0},
                   {72, 2, 0},
                   {72, 2, 0},
                   {72, 2, 0},
                   {60, 2, 0},
                   {48, 2, 0},
                   {37, 0, 0}}),
       "L35&1 C+4C+4C+4C+4C+4C+4C4C-4C#-6"},
      // Extensions become rests of a half and a quarter of the note, where such rests exist.
      {MakeMelody("", 160, 90, {{60, 2, 2}, {60, 2, 1}, {60, 2, 3}, {60, 5, 2}, {0, 3, 0}}),
       "L35&4 C4R3C4R2C4R3R2C1R3"},
      {MakeMelody("", 200, 90, {{0, 2, 0}}), "L35&5 R4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatMotorolaMelody(c.melody));
}
