/*
 * Drives ConvertRingtone with RTTTL, iMelody, Motorola text and MIDI file names, and checks what
 * it leaves in its two in-out arguments, the ringtone and the kind. A ringtone already in the form
 * its kind needs passes through untouched; another is read and rewritten, with a MIDI file in the
 * test's scratch folder as the step between. For Siemens that file is itself the outcome, and the
 * ringtone becomes its name. After a failure the caller must find its ringtone as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "codec/melody_convert.h"
#include "codec/midi_file.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"

using melody_test::Element;
using melody_test::Elements;
using melody_test::ScratchDir;
using melody_test::TestData;
using namespace ringtone_kind;

namespace {

const char kRtttl[] = "tune:d=4,o=5,b=63:c,e.,8g6,p";
const char kImelody[] =
    "BEGIN:IMELODY\r\nVERSION:1.2\r\nBEAT:120\r\nMELODY:c2e2.*5g3r2\r\nEND:IMELODY\r\n";

class ConvertRingtoneTest : public ::testing::Test {
 protected:
  // Converts `ringtone` for `kind` through the scratch folder's intermediate file.
  int Convert(std::string& ringtone, int& kind) {
    return ConvertRingtone(ringtone, kind, midi_file);
  }

  // Must stay above midi_file: members are initialised in the order of declaration, and midi_file
  // asks dir for its name.
  ScratchDir dir;
  std::string midi_file = dir.File("Ringtone.mid");
};

}  // namespace

// The test makes no Intro.MID, so a file name for Siemens has to pass without the file, and with
// its ending in capitals.
TEST_F(ConvertRingtoneTest, LeavesTheEncodersOwnFormAlone) {
  const std::pair<std::string, int> cases[] = {
      {kRtttl, kNokia},
      {"C:\\Tunes\\Intro.MID", kSiemens},
      {kImelody, kAlcatel},
      {kImelody, kEms},
      {"L35&3 C4E4G4", kMotorola},
      {"L35&3 C4 o=5", kMotorola},  // "L35&" is tried before "o="
  };
  for (const auto& c : cases) {
    std::string ringtone = c.first;
    int kind = c.second;
    EXPECT_EQ(rc::kOk, Convert(ringtone, kind)) << c.first;
    EXPECT_EQ(c.first, ringtone);
    EXPECT_EQ(c.second, kind);
  }
  // Nothing needed converting, so no row may have left an intermediate file behind.
  EXPECT_FALSE(std::filesystem::exists(midi_file));
}

TEST_F(ConvertRingtoneTest, ImelodyForMotorolaGoesOutAsEms) {
  std::string ringtone = kImelody;
  int kind = kMotorola;
  ASSERT_EQ(rc::kOk, Convert(ringtone, kind));
  EXPECT_EQ(kImelody, ringtone);
  EXPECT_EQ(kEms, kind);
}

TEST_F(ConvertRingtoneTest, ConvertsBetweenTheTexts) {
  struct Case {
    const char* ringtone;
    int kind;
    const char* converted;
  };
  // In the fourth row "L35&" decides the reader, so the tempo is 120 from the digit 3, not 63 from
  // "b=63". In the fifth, 63 is written as the digit 1, and the dot of "e." turns into the rest
  // R3, half as long as E4.
  const Case cases[] = {
      {kRtttl, kEms,
       "BEGIN:IMELODY\r\nVERSION:1.2\r\nFORMAT:CLASS1.0\r\nBEAT:63\r\n"
       "MELODY:*5c2e2.*6g3r2\r\nEND:IMELODY\r\n"},
      {kImelody, kNokia, "ringtone:d=4,o=4,b=120:4c,4e.,8g5,4p0"},
      {"L35&3 C4E4G4", kAlcatel,
       "BEGIN:IMELODY\r\nVERSION:1.2\r\nFORMAT:CLASS1.0\r\nBEAT:120\r\n"
       "MELODY:*5c2e2g2\r\nEND:IMELODY\r\n"},
      {"L35&3 C4E4G4 d=4,o=5,b=63:", kNokia, "Ringtone:d=4,o=5,b=120:4c,4e,4g"},
      {kRtttl, kMotorola, "L35&1 C4E4R3G+3R4"},
      // Rests only: no average pitch, so the default octave is RTTTL's 5.
      {"BEGIN:IMELODY\r\nMELODY:r2r3\r\nEND:IMELODY\r\n", kNokia, "ringtone:d=4,o=5,b=96:4p0,8p0"},
  };
  for (const Case& c : cases) {
    std::string ringtone = c.ringtone;
    int kind = c.kind;
    EXPECT_EQ(rc::kOk, Convert(ringtone, kind)) << c.ringtone;
    EXPECT_EQ(c.converted, ringtone) << c.ringtone;
    EXPECT_EQ(c.kind, kind);
  }
}

TEST_F(ConvertRingtoneTest, ReadsAMidiFileForTheTextEncoders) {
  std::string file = TestData("midi/meta_between_notes.mid");
  std::string ringtone = file;
  int kind = kNokia;
  ASSERT_EQ(rc::kOk, Convert(ringtone, kind));
  EXPECT_EQ("Meta:d=4,o=5,b=60:4c,8p0,4d", ringtone);

  // Convert has replaced the file name with RTTTL text, so the name must be set again.
  ringtone = file;
  kind = kAlcatel;
  ASSERT_EQ(rc::kOk, Convert(ringtone, kind));
  EXPECT_EQ(
      "BEGIN:IMELODY\r\nVERSION:1.2\r\nFORMAT:CLASS1.0\r\nBEAT:60\r\n"
      "MELODY:*5c2r3d2\r\nEND:IMELODY\r\n",
      ringtone);
}

TEST_F(ConvertRingtoneTest, TextsForSiemensBecomeTheIntermediateFile) {
  std::string ringtone = kRtttl;
  int kind = kSiemens;
  ASSERT_EQ(rc::kOk, Convert(ringtone, kind));
  EXPECT_EQ(midi_file, ringtone);
  Melody melody;
  // Reading the file back shows that the dot of "e." and the closing rest survive the way through
  // MIDI.
  ASSERT_EQ(rc::kOk, ReadMidiFile(midi_file, melody));
  EXPECT_EQ((std::vector<Element>{{60, 2, 0}, {64, 2, 2}, {79, 3, 0}, {0, 2, 0}}),
            Elements(melody));
}

TEST_F(ConvertRingtoneTest, FailuresKeepTheRingtoneAndKind) {
  struct Case {
    const char* ringtone;
    int kind;
    int result;
  };
  const Case cases[] = {
      {"", kNokia, rc::kCannotBuild},
      {"just some words", kEms, rc::kCannotBuild},
      {kRtttl, 2051, rc::kCannotBuild},              // not a resolved kind
      {"x:d=3,o=5,b=63:c", kEms, rc::kCannotBuild},  // the reader refuses it
      {"L35&9 C4", kEms, rc::kCannotBuild},
      {"BEGIN:IMELODY\r\nMELODY:c2\r\n", kNokia, rc::kCannotBuild},
      {"missing.mid", kNokia, rc::kPictureUnreadable},  // cannot be opened
  };
  for (const Case& c : cases) {
    std::string ringtone = c.ringtone;
    int kind = c.kind;
    EXPECT_EQ(c.result, Convert(ringtone, kind)) << c.ringtone;
    EXPECT_EQ(c.ringtone, ringtone);
    EXPECT_EQ(c.kind, kind);
  }
  // The intermediate file cannot be created.
  std::string ringtone = kRtttl;
  // RTTTL to iMelody is text to text, yet it fails when the intermediate file has nowhere to go:
  // this conversion depends on that file too.
  int kind = kEms;
  EXPECT_EQ(rc::kMidiNotCreated, ConvertRingtone(ringtone, kind, dir.File("no/such/dir.mid")));
  EXPECT_EQ(kRtttl, ringtone);
}
