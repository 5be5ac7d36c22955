/*
 * Checks how CMobile downloads Siemens ringtones and logos, from two sides. SiemensPhoneTest runs
 * the calls against a simulated phone and examines the object that ends up stored, while
 * DownloadTest runs them against scripted answers and compares the exact commands and their times.
 * Both rest on one exchange: an opening command with part number 0, then for a part an "AT", the
 * announcement "k of n" and, after the prompt, the data as hex digits. A ringtone goes to "mid" at
 * the caller's place, a logo to "bmp" at place 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "codec/melody_convert.h"
#include "codec/mono_bitmap.h"
#include "codec/picture.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/simulated_phone.h"

namespace {

using melody_test::ReadFile;
using melody_test::TestData;
using testing_support::FakeSystem;
using testing_support::ScriptedPhone;
using testing_support::SimulatedPhone;
using Commands = std::vector<std::string>;

// Follows a part's hex digits to end the input that the phone's prompt opened.
const std::string kCtrlZ = "\x1A";

// A MIDI object of 250 octets: three parts of at most 100.
std::string MidiObject() {
  // The explicit length 14 keeps the zero octets of the header, which would otherwise end the
  // string after MThd. The loop adds 236 octets stepping by 7, so parts sent in the wrong order or
  // cut at the wrong octet would not compare equal.
  std::string bytes = std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
  for (int i = 0; bytes.size() < 250; ++i) bytes += static_cast<char>(i * 7);
  return bytes;
}

bool SamePixels(const MonoBitmap& a, const MonoBitmap& b) {
  // Sizes are compared first, so the loop never asks b for a pixel outside its area.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.IsBlack(x, y) != b.IsBlack(x, y)) return false;
  return true;
}

// The Siemens profile of the phone model keeps every object it is given.
class SiemensPhoneTest : public ::testing::Test {
 protected:
  SiemensPhoneTest() : phone_(system_, "siemens") {
    mobile_.ConnectionMode = 1;
    // ASSERT cannot be used in a constructor, so a failed connection is reported here and the test
    // body still runs.
    EXPECT_EQ(mobile_.Connect(), 1);
  }
  std::string WriteFile(const std::string& name, const std::string& content) {
    melody_test::WriteFile(folder_.File(name), content);
    return folder_.File(name);
  }

  // Declared first because phone_ and mobile_ are both built from it; members are destroyed in
  // reverse order, so it outlives them too.
  FakeSystem system_;
  SimulatedPhone phone_;
  CMobile mobile_{system_.services()};
  melody_test::ScratchDir folder_;
};

TEST_F(SiemensPhoneTest, ARingtoneIsStoredAtItsPlaceByteForByte) {
  const std::string midi = MidiObject();
  EXPECT_EQ(mobile_.RingtoneSave(WriteFile("tone.mid", midi), 2, 2011), 1) << mobile_.last_error;
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  const phonesim::SiemensObject stored = phone_.model().Siemens("mid", 2);
  EXPECT_EQ(stored.data, midi);
  // 250 octets make parts of 100, 100 and 50.
  EXPECT_EQ(stored.parts, 3);
  EXPECT_EQ(stored.total, 3);
  EXPECT_TRUE(phone_.model().SubmittedPdus().empty());  // no message was involved
}

TEST_F(SiemensPhoneTest, ALogoIsStoredAsABitmapOfThePicture) {
  for (const char* name : {"pictures/bmp1.bmp", "pictures/png_rgb.png"}) {
    const std::string picture = TestData(name);
    ASSERT_EQ(mobile_.LogoSave(picture, 1011), 1) << name << " " << mobile_.last_error;
    const std::string stored = phone_.model().Siemens("bmp", 0).data;
    // A whole 1-bit bitmap file whose header gives its own size, showing the same picture.
    ASSERT_GT(stored.size(), 62u) << name;
    EXPECT_EQ(stored.substr(0, 2), "BM");
    // The size is stored low byte first. Two of its bytes are enough for files below 65536 octets,
    // and the casts stop a byte above 0x7F from turning negative.
    EXPECT_EQ(static_cast<unsigned char>(stored[2]) | static_cast<unsigned char>(stored[3]) << 8,
              static_cast<int>(stored.size()));
    MonoBitmap original, read_back;
    ASSERT_EQ(LoadPicture(picture, &original), rc::kOk);
    ASSERT_EQ(LoadPicture(WriteFile("stored.bmp", stored), &read_back), rc::kOk) << name;
    EXPECT_TRUE(SamePixels(original, read_back)) << name;
  }
}

TEST_F(SiemensPhoneTest, LogoResetErasesTheLogoWithTheOpeningCommandAlone) {
  ASSERT_EQ(mobile_.LogoSave(TestData("pictures/bmp1.bmp"), 1011), 1);
  ASSERT_FALSE(phone_.model().Siemens("bmp", 0).data.empty());
  // Drops the commands of the save, so the comparison below sees those of LogoReset alone.
  phone_.model().ClearTranscript();
  EXPECT_EQ(mobile_.LogoReset(1011), 1);
  EXPECT_EQ(phone_.Commands(), Commands{"AT^SBNW=\"bmp\",0,0\r"});
  EXPECT_TRUE(phone_.model().Siemens("bmp", 0).data.empty());
}

// The conversion's MIDI file is a private one that goes with it: a file of the user's own
// named Ringtone.mid in the current folder stays as it is, and nothing is left behind.
TEST_F(SiemensPhoneTest, ARingtoneTextIsStoredAsTheMidiFileItConvertsTo) {
  const std::string tune = "Tune:d=4,o=5,b=120:c,e,g,8c6,4p,2g";
  // The conversion works on this copy, so tune still holds the ringtone text for RingtoneSave
  // whatever the call does to its argument.
  std::string expected = tune;
  int kind = 2011;
  ASSERT_EQ(ConvertRingtone(expected, kind, folder_.File("expected.mid")), rc::kOk);
  const std::string own = WriteFile("Ringtone.mid", "my own file");
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(folder_.path());
  const char* tmpdir = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the text getenv returned. Afterwards the old
  // pointer only tells whether the variable was set at all.
  const std::string saved_tmpdir = tmpdir ? tmpdir : "";
  const std::string temporary = folder_.File("tmp");
  std::filesystem::create_directory(temporary);
  setenv("TMPDIR", temporary.c_str(), 1);
  const int result = mobile_.RingtoneSave(tune, 0, 2011);
  // The environment and the current folder belong to the whole process, so both are put back
  // before the results are checked and later tests are not affected.
  if (tmpdir)
    setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  else
    unsetenv("TMPDIR");
  std::filesystem::current_path(previous);
  EXPECT_EQ(result, 1) << mobile_.last_error;
  EXPECT_EQ(phone_.model().Siemens("mid", 0).data, ReadFile(folder_.File("expected.mid")));
  EXPECT_EQ(ReadFile(own), "my own file");
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// Exact exchanges against scripted answers.
class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() {
    // The short script needs known retry settings: the delay of 2 and the 3 tries fix the waits
    // and command counts expected below.
    phone_.Attach(mobile_);
    mobile_.SMSSendDelayTime = 2;
    mobile_.SMSSendTimeout = 40;
    mobile_.SMSSendTryTimes = 3;
    midi_ = folder_.File("tone.mid");
    melody_test::WriteFile(midi_, MidiObject());
    hex_ = CSmsCodec::EncodeOctets(MidiObject());
  }
  static std::string Part(int k) { return "AT^SBNW=\"mid\",2," + std::to_string(k) + ",3\r"; }
  // Two hex digits stand for an octet, so 100 octets take 200 digits. Part 3 starts at digit 400
  // of 500 and substr returns just the 100 that remain, which are 50 octets.
  std::string Data(int k) const { return hex_.substr(200 * (k - 1), 200) + kCtrlZ; }
  void PromptFor(int k) { phone_.On(Part(k), {"> "}); }

  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
  melody_test::ScratchDir folder_;
  std::string midi_, hex_;
};

TEST_F(DownloadTest, ARingtoneOfThreePartsGoesPartByPartAfterTheOpeningCommand) {
  for (int k = 1; k <= 3; ++k) PromptFor(k);
  EXPECT_EQ(mobile_.RingtoneSave(midi_, 2, 2011), 1);
  // Ten commands in all: the opening one, then three for each of the three parts.
  Commands expected = {"AT^SBNW=\"mid\",2,0\r"};
  for (int k = 1; k <= 3; ++k)
    for (const std::string& c : {std::string("AT\r"), Part(k), Data(k)}) expected.push_back(c);
  EXPECT_EQ(phone_.commands, expected);
  // No spacing between parts: only the spacing between attempts of one part is waited for.
  EXPECT_LT(phone_.command_times.back() - phone_.command_times.front(), 1000u);
}

TEST_F(DownloadTest, APartRefusedEveryTimeEndsTheDownload) {
  PromptFor(1);
  PromptFor(2);
  PromptFor(3);
  // This single scripted refusal serves all three tries, as does the one prompt given for part 2.
  phone_.On(Data(2), {"+CME ERROR: 20"});
  EXPECT_EQ(mobile_.RingtoneSave(midi_, 2, 2011), -1);
  EXPECT_EQ(mobile_.last_error, rc::kMemoryFull);
  // A retry repeats the whole part, from "AT" through the announcement to the data, but neither
  // the opening command nor part 1. That makes 4 + 3 * 3 = 13 commands.
  const Commands tries = {"AT\r", Part(2), Data(2)};
  Commands expected = {"AT^SBNW=\"mid\",2,0\r", "AT\r", Part(1), Data(1)};
  for (int t = 0; t < 3; ++t) expected.insert(expected.end(), tries.begin(), tries.end());
  EXPECT_EQ(phone_.commands, expected);  // the third part is never announced
}

TEST_F(DownloadTest, ARetryWaitsTheDelayPlusTheAttemptNumberInSeconds) {
  phone_.On(Part(1), {"ERROR", "ERROR", "> "});
  PromptFor(2);
  PromptFor(3);
  EXPECT_EQ(mobile_.RingtoneSave(midi_, 2, 2011), 1);
  // Opening, then attempt 0: AT, part; attempt 1: AT, part; attempt 2: AT, part, data.
  const std::vector<uint32_t>& at = phone_.command_times;
  // Indexes 3 and 5 are the "AT" of attempts 1 and 2, and 4 and 6 their announcements. The wait
  // therefore lies between the two commands of an attempt, not before its "AT".
  ASSERT_GE(at.size(), 8u);
  EXPECT_EQ(phone_.commands[4], Part(1));
  EXPECT_EQ(phone_.commands[6], Part(1));
  EXPECT_GE(at[4] - at[3], 3000u);  // 2 s + attempt 1
  EXPECT_LT(at[4] - at[3], 3100u);
  EXPECT_GE(at[6] - at[5], 4000u);  // 2 s + attempt 2
  EXPECT_LT(at[6] - at[5], 4100u);
}

TEST_F(DownloadTest, FailuresAndRefusals) {
  struct Case {
    const char* what;
    std::function<int()> call;
    int error;
    Commands commands;
  } cases[] = {
      {"LogoReset of a kind that is not the Siemens logo",
       [&] { return mobile_.LogoReset(1001); },
       rc::kNotAllowed,
       {}},
      {"RingtoneSave of a Nokia ringtone",
       [&] { return mobile_.RingtoneSave("Tune:d=4,o=5,b=120:c", 1, 2001); },
       rc::kNotAllowed,
       {}},
      {"LogoSave of a Nokia logo",
       [&] { return mobile_.LogoSave(TestData("pictures/bmp1.bmp"), 1001); },
       rc::kNotAllowed,
       {}},
      {"RingtoneSave without a ringtone",
       [&] { return mobile_.RingtoneSave("", 1, 2011); },
       rc::kBadArgument,
       {}},
      {"LogoSave without a file", [&] { return mobile_.LogoSave("", 1011); }, rc::kBadArgument, {}},
      {"LogoSave of a file that is no picture",
       [&] { return mobile_.LogoSave(TestData("pictures/broken_empty.bmp"), 1011); },
       rc::kPictureUnreadable,
       {}},
      {"no attempt allowed (the place is not erased)",
       [&] {
         // The opening command alone is enough to erase a place, as with LogoReset, so a try count
         // of 0 must be caught before that command goes out.
         mobile_.SMSSendTryTimes = 0;
         return mobile_.RingtoneSave(midi_, 2, 2011);
       },
       rc::kBadArgument,
       {}},
  };
  for (Case& c : cases) {
    phone_.commands.clear();
    // Undoes the 0 that the last case sets, and the line after it plants a value that an untouched
    // last_error would show.
    mobile_.SMSSendTryTimes = 3;
    mobile_.last_error = 1;
    EXPECT_EQ(c.call(), -1) << c.what;
    EXPECT_EQ(mobile_.last_error, c.error) << c.what;
    EXPECT_EQ(phone_.commands, c.commands) << c.what;
  }
}

TEST_F(DownloadTest, ARefusedOpeningCommandSendsNoPart) {
  // The opening command is not retried: one refusal ends the save, and the refusal's code decides
  // last_error.
  phone_.On("AT^SBNW=\"bmp\",0,0\r", {"+CME ERROR: 23"});
  EXPECT_EQ(mobile_.LogoSave(TestData("pictures/bmp1.bmp"), 1011), -1);
  EXPECT_EQ(mobile_.last_error, rc::kMemoryFailure);
  EXPECT_EQ(phone_.commands, Commands{"AT^SBNW=\"bmp\",0,0\r"});
}

TEST_F(DownloadTest, APhoneThatStopsAnsweringLeavesAFailure) {
  // The opening command is still answered, so the silence starts at the first part. Its "AT" is
  // tried three times and the part is never announced.
  phone_.On("AT\r", {""});
  EXPECT_EQ(mobile_.RingtoneSave(midi_, 2, 2011), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoAnswer);
  EXPECT_EQ(phone_.commands, (Commands{"AT^SBNW=\"mid\",2,0\r", "AT\r", "AT\r", "AT\r"}));
}

TEST_F(DownloadTest, EveryOperationWaitsForARunningOne) {
  // Stands for an operation in progress; the calls must give up at once without touching the line.
  mobile_.busy = 1;
  const std::function<int()> calls[] = {
      [&] { return mobile_.RingtoneSave(midi_, 2, 2011); },
      [&] { return mobile_.LogoSave(TestData("pictures/bmp1.bmp"), 1011); },
      [&] { return mobile_.LogoReset(1011); },
  };
  for (const auto& call : calls) {
    EXPECT_EQ(call(), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBusy);
  }
  EXPECT_TRUE(phone_.commands.empty());
}

}  // namespace
