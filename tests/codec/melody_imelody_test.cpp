/*
 * Checks the iMelody reader and writer against lists of elements, each a key, a duration and an
 * extension. Key 0 is a rest, durations run from 0 for a whole note to 5 for a thirty-second, and
 * extensions 1, 2 and 3 stand for "..", "." and ";". Two helpers wrap a bare melody line in the
 * markers that the reader insists on.
 */
#include <gtest/gtest.h>

#include "codec/imelody.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"

using melody_test::Element;
using melody_test::Elements;
using melody_test::MakeMelody;

namespace {

// `beat` is a whole line with its own line end; left empty, the text has no BEAT line.
std::string IMelody(const std::string& melody, const std::string& beat = "") {
  return "BEGIN:IMELODY\r\nVERSION:1.2\r\nFORMAT:CLASS1.0\r\n" + beat + "MELODY:" + melody +
         "\r\nEND:IMELODY\r\n";
}

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value.
std::vector<Element> Read(const std::string& melody_line) {
  Melody melody;
  EXPECT_EQ(rc::kOk, ParseImelody(IMelody(melody_line), melody)) << melody_line;
  return Elements(melody);
}

}  // namespace

TEST(Imelody, ReadsNotesOctavesAndExtensions) {
  Melody melody;
  ASSERT_EQ(rc::kOk, ParseImelody("BEGIN:IMELODY\r\nVERSION:1.2\r\nNAME:Ode\r\nBEAT:120\r\n"
                                  "MELODY:c2 #d3. *5&e1.. r4; *3h0\r\nEND:IMELODY\r\n",
                                  melody));
  EXPECT_EQ("Ode", melody.name);
  EXPECT_EQ(120, melody.tempo);
  EXPECT_EQ(120, melody.division);
  // Octave 4 holds until a '*', so c is 48 and #d 51. "*5&e" is 64 - 1 = 63, and "*3h" is 36 + 11
  // = 47, h being B.
  EXPECT_EQ((std::vector<Element>{{48, 2, 0}, {51, 3, 2}, {63, 1, 1}, {0, 4, 3}, {47, 0, 0}}),
            Elements(melody));
}

TEST(Imelody, TakesTheBeatOnlyInRange) {
  // 26 and 899 are the outermost tempos taken; a beat outside them is no error but gives the
  // default, 96.
  const std::pair<const char*, int> cases[] = {
      {"BEAT:120\r\n", 120}, {"BEAT:26\r\n", 26}, {"BEAT:899\r\n", 899},
      {"BEAT:900\r\n", 96},  {"BEAT:25\r\n", 96}, {"", 96},
  };
  for (const auto& c : cases) {
    Melody melody;
    ASSERT_EQ(rc::kOk, ParseImelody(IMelody("c2", c.first), melody)) << c.first;
    EXPECT_EQ(c.second, melody.tempo) << c.first;
  }
}

TEST(Imelody, RefusesTextsWithoutItsMarkersOrNotes) {
  const char* const cases[] = {
      "VERSION:1.2\r\nMELODY:c2\r\nEND:IMELODY\r\n",
      "BEGIN:IMELODY\r\nBEAT:100\r\nc2\r\nEND:IMELODY\r\n",
      "BEGIN:IMELODY\r\nMELODY:c2\r\n",
      "BEGIN:IMELODY\r\nMELODY:ledonvibeoff\r\nEND:IMELODY\r\n",
  };
  for (const char* text : cases) {
    Melody melody;
    EXPECT_EQ(rc::kCannotBuild, ParseImelody(text, melody)) << text;
  }
}

TEST(Imelody, NoteWithoutItsDurationIsAQuarter) {
  EXPECT_EQ((std::vector<Element>{{48, 2, 0}, {50, 3, 0}, {0, 2, 2}, {52, 2, 0}}), Read("cd3r.e"));
}

// The words contain note letters, such as e and d in "ledon" or b, a and c in "backoff", and must
// be skipped whole.
TEST(Imelody, SwitchingCommandsAreNoNotes) {
  EXPECT_EQ((std::vector<Element>{{48, 2, 0}, {50, 2, 0}}),
            Read("ledonc2vibeonbackoffd2ledoffvibeoffbackonV+(@2)"));
}

TEST(Imelody, KeepsNotesInsideTheMidiRange) {
  // In octave 0, c and &c would be keys 0 and -1: they keep their time as rests.
  EXPECT_EQ((std::vector<Element>{{0, 2, 0}, {0, 2, 0}, {1, 2, 0}, {119, 2, 0}}),
            Read("*0c2&c2#c2*9b2"));
  // An octave is one digit; '*' without one changes nothing.
  EXPECT_EQ((std::vector<Element>{{60, 2, 0}, {60, 2, 0}, {72, 1, 0}}), Read("*5c2*c2*6c1"));
}

TEST(Imelody, NameLineMayEndWithALineFeed) {
  Melody melody;
  ASSERT_EQ(rc::kOk,
            ParseImelody("BEGIN:IMELODY\nNAME:Unix\nBEAT:140\nMELODY:e2\nEND:IMELODY\n", melody));
  EXPECT_EQ("Unix", melody.name);
  EXPECT_EQ(140, melody.tempo);
  EXPECT_EQ((std::vector<Element>{{52, 2, 0}}), Elements(melody));
}

TEST(Imelody, WritesOctaveChangesOnlyForNotes) {
  Melody melody = MakeMelody(
      "", 100, 90, {{57, 2, 0}, {60, 2, 0}, {0, 3, 0}, {61, 1, 1}, {70, 4, 2}, {47, 5, 3}});
  // The writer also starts from octave 4: 57 needs no prefix, 60 needs "*5", the rest leaves the
  // octave alone, and 47 needs "*3".
  EXPECT_EQ(
      "BEGIN:IMELODY\r\nVERSION:1.2\r\nFORMAT:CLASS1.0\r\nBEAT:100\r\n"
      "MELODY:a2*5c2r3#c1..#a4.*3b5;\r\nEND:IMELODY\r\n",
      FormatImelody(melody));
}
