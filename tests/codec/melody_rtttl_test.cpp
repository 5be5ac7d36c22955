/*
 * Checks both directions of the RTTTL codec: the header and its limits, single elements, and the
 * text written from a melody. The settings in the header supply the duration and octave that an
 * element leaves out, so a fault there refuses the whole tune, while an unreadable element is only
 * passed over as long as another can be read. Expected elements are key, duration and extension,
 * with key 0 for a rest.
 */
#include <gtest/gtest.h>

#include "codec/rtttl.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"

using melody_test::Element;
using melody_test::Elements;
using melody_test::MakeMelody;

TEST(Rtttl, ReadsTheTune) {
  Melody melody;
  ASSERT_EQ(rc::kOk, ParseRtttl("tune:d=4,o=5,b=63:c,e.,8g6,p", melody));
  EXPECT_EQ("tune", melody.name);
  EXPECT_EQ(63, melody.tempo);
  EXPECT_EQ(90, melody.division);
  EXPECT_EQ((std::vector<Element>{{60, 2, 0}, {64, 2, 2}, {79, 3, 0}, {0, 2, 0}}),
            Elements(melody));
}

TEST(Rtttl, ChecksTheSettings) {
  struct Case {
    const char* text;
    int result;
    int division;
  };
  // The division is 360 / d in whole numbers: 360 for d=1, 22 for 16 and 11 for 32. Tempos 25 and
  // 900 are the last ones taken.
  const Case cases[] = {
      {"x:d=3,o=5,b=63:c", rc::kCannotBuild, 0},
      {"x:d=4,o=2,b=63:c", rc::kCannotBuild, 0},
      {"x:d=4,o=10,b=63:c", rc::kCannotBuild, 0},
      {"x:d=4,o=5,b=901:c", rc::kCannotBuild, 0},
      {"x:d=4,o=5,b=24:c", rc::kCannotBuild, 0},
      {"x:d=4,o=5,b=25:c", rc::kOk, 90},
      {"x:d=4,o=5,b=900:c", rc::kOk, 90},
      {"x:d=1,o=3,b=63:c", rc::kOk, 360},
      {"x:d=32,o=9,b=63:c", rc::kOk, 11},
      {"x:d= 16, o= 5, b= 100:c", rc::kOk, 22},
      {"x:o=5,b=63:c", rc::kCannotBuild, 0},             // no default duration
      {"x:d=4,b=63,o=5:c", rc::kCannotBuild, 0},         // keys out of order
      {"x:d=4,o=5:c", rc::kCannotBuild, 0},              // no tempo
      {"x d=4,o=5,b=63,c", rc::kCannotBuild, 0},         // no ':' at all
      {"x:d=4,o=5,b=63,c,e", rc::kCannotBuild, 0},       // no ':' before the notes
      {"x:d=4,o=5,b=63:", rc::kCannotBuild, 0},          // no element
      {"x:d=4,o=5,b=63:,c", rc::kCannotBuild, 0},        // an empty element ends the list
      {"x:d=4,o=5,b=63:3c,x,64d", rc::kCannotBuild, 0},  // nothing readable
  };
  for (const Case& c : cases) {
    Melody melody;
    EXPECT_EQ(c.result, ParseRtttl(c.text, melody)) << c.text;
    // The 0 in the refused rows is only a filler and is not compared.
    if (c.result == rc::kOk) {
      EXPECT_EQ(c.division, melody.division) << c.text;
    }
  }
}

TEST(Rtttl, ReadsEachElement) {
  struct Case {
    const char* element;
    Element expected;
  };
  // A key is 12 times the octave plus the step: "1g3" is 36 + 7 = 43 and "32a9" is 108 + 9 = 117.
  // The sharp may cross the octave, as in "16b#", 71 + 1 = 72.
  const Case cases[] = {
      {"8c#6.", {61, 3, 2}},  // the dot hides the octave digit: default octave 5
      {"8c#.6", {73, 3, 2}}, {"16b#", {72, 4, 0}}, {"h", {71, 2, 0}},  {"32a9", {117, 5, 0}},
      {"1g3", {43, 0, 0}},   {"4c..", {60, 2, 1}}, {"2p.", {0, 1, 2}}, {"8p0", {0, 3, 0}},
      {"D", {62, 2, 0}},     {"c2", {60, 2, 0}},  // 2 is no octave: the default stays
  };
  for (const Case& c : cases) {
    Melody melody;
    ASSERT_EQ(rc::kOk, ParseRtttl(std::string("x:d=4,o=5,b=63:") + c.element, melody)) << c.element;
    EXPECT_EQ(std::vector<Element>{c.expected}, Elements(melody)) << c.element;
  }
}

// 3 and 64 are no durations and x and z no notes, so those four elements drop out without ending
// the list.
TEST(Rtttl, SkipsWhatIsNoNoteAndTakesBlanksAround) {
  Melody melody;
  ASSERT_EQ(rc::kOk, ParseRtttl("x:d=8,o=5,b=63:c, 3c,x,64d, e ,8z,\r\n p\r\n", melody));
  EXPECT_EQ((std::vector<Element>{{60, 3, 0}, {64, 3, 0}, {0, 3, 0}}), Elements(melody));
}

TEST(Rtttl, StopsAtTheMelodyCapacity) {
  std::string text = "x:d=4,o=5,b=63:";
  for (int i = 0; i < 3000; ++i) text += "c,";
  Melody melody;
  ASSERT_EQ(rc::kOk, ParseRtttl(text, melody));
  // A tune that is too long is cut at the capacity and still counts as read.
  EXPECT_EQ(Melody::kMaxElements, melody.count());
}

TEST(Rtttl, HeaderKeepsMissingSettingsApart) {
  RtttlHeader header;
  ASSERT_TRUE(ParseRtttlHeader("Name:o=6:c", header));
  EXPECT_EQ("Name", header.name);
  EXPECT_EQ(-1, header.duration);
  EXPECT_EQ(6, header.octave);
  EXPECT_EQ(-1, header.tempo);
  // `notes` is the offset of the first element, here 9, just after the second ':'.
  EXPECT_EQ(std::string("Name:o=6:").size(), header.notes);
  EXPECT_FALSE(ParseRtttlHeader("no colon", header));
}

TEST(Rtttl, WritesElementsAgainstTheMiddleOctave) {
  struct Case {
    Melody melody;
    const char* text;
  };
  // Notes in the default octave carry no digit, so of 60, 62 and 72 only the last gets its 6. Dots
  // go before the octave digit, "4c..7", because the reader misses a digit that stands in front of
  // them. In the third case a half note adds 8p and an eighth 32p, but a sixteenth would need a
  // 64th rest, so it keeps the dot alone.
  const Case cases[] = {
      {MakeMelody("tune", 120, 90, {{60, 2, 0}, {62, 2, 0}, {72, 2, 0}, {0, 3, 0}}),
       "tune:d=4,o=5,b=120:4c,4d,4c6,8p0"},
      {MakeMelody("dots", 63, 90, {{60, 2, 1}, {61, 3, 2}, {84, 2, 1}, {49, 2, 2}}),
       "dots:d=4,o=5,b=63:4c..,8c#.,4c..7,4c#.4"},
      // 1.667 is a dot and a rest of a quarter of the note, when that rest exists.
      {MakeMelody("x", 100, 90, {{69, 1, 3}, {69, 3, 3}, {69, 4, 3}}),
       "x:d=4,o=5,b=100:2a.,8p,8a.,32p,16a."},
      {MakeMelody("rests", 100, 90, {{0, 2, 0}, {0, 0, 0}}), "rests:d=4,o=5,b=100:4p0,1p0"},
      // A ':' from a MIDI track name would cut the name short and shift the settings.
      {MakeMelody("a:d=32", 100, 90, {{60, 2, 0}}), "ad=32:d=4,o=5,b=100:4c"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatRtttl(c.melody));
}
