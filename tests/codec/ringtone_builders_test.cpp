#include <gtest/gtest.h>

#include <string>

#include "codec/ringtone_builders.h"
#include "codec/sms_codec.h"
#include "link/result_codes.h"
#include "melody_test_support.h"

using melody_test::ScratchDir;
using melody_test::WriteFile;

namespace {

const char kShortImelody[] = "BEGIN:IMELODY\r\nMELODY:c2\r\nEND:IMELODY\r\n";

// An iMelody text of exactly `size` bytes.
std::string ImelodyOfSize(std::size_t size) {
  std::string text = kShortImelody;
  text.insert(text.find("c2"), size - text.size(), 'r');
  return text;
}

}  // namespace

TEST(MotorolaRingtoneText, SendsTheTextWithItsChecksum) {
  const std::pair<const char*, const char*> cases[] = {
      {"L35&3C4E4G4", "L35&3 C4E4G4&&75"},
      {"L35&3 C4E4G4&&12", "L35&3 C4E4G4&&75"},  // an old checksum is replaced
      {"l35&3 c4\r\ne4 g4\n", "L35&3 C4E4G4&&75"},
      {"L35&3G-5", "L35&3 G-5&&5?"},  // halves of 10 to 15 are ':' to '?'
      {"L35&2J", "L35&2 J&&4:"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(rc::kOk, MotorolaRingtoneText(c.first, text)) << c.first;
    EXPECT_EQ(c.second, text) << c.first;
  }
}

TEST(MotorolaRingtoneText, RefusesATextWithoutSignatureOrElements) {
  for (const char* ringtone : {"C4E4G4", "L35", "L35&3", "L35&3 &&75", "l35&3\r\n"}) {
    std::string text = "stale";
    EXPECT_EQ(rc::kCannotBuild, MotorolaRingtoneText(ringtone, text)) << ringtone;
    EXPECT_EQ("", text) << ringtone;
  }
}

TEST(EmsSoundElement, CarriesTheWholeImelodyText) {
  std::string element;
  ASSERT_EQ(rc::kOk, EmsSoundElement(kShortImelody, element));
  EXPECT_EQ("0C2800"
            "424547494E3A494D454C4F44590D0A4D454C4F44593A63320D0A454E443A494D454C4F44590D0A",
            element);
}

TEST(EmsSoundElement, TakesOnlyACompleteImelodyThatFitsOneMessage) {
  const std::pair<std::string, int> cases[] = {
      {"begin:imelody\r\nMELODY:c2\r\nEND:IMELODY\r\n", rc::kCannotBuild},
      {"BEGIN:IMELODY\r\nNOTES:c2\r\nEND:IMELODY\r\n", rc::kCannotBuild},
      {"BEGIN:IMELODY\r\nEND:IMELODY\r\nMELODY:c2\r\n", rc::kCannotBuild},
      {"MELODY:c2\r\nBEGIN:IMELODY\r\nEND:IMELODY\r\n", rc::kCannotBuild},
      {"BEGIN:IMELODY\r\nMELODY:c2\r\n", rc::kCannotBuild},
      // With the header length, identifier, length and position octets: 140 octets.
      {ImelodyOfSize(136), rc::kOk},
      {ImelodyOfSize(137), rc::kCannotBuild},
  };
  for (const auto& c : cases) {
    std::string element = "stale";
    EXPECT_EQ(c.second, EmsSoundElement(c.first, element)) << c.first;
    if (c.second == rc::kOk) {
      EXPECT_EQ("0C8900", element.substr(0, 6));
      EXPECT_EQ(2u * 139, element.size());
    } else {
      EXPECT_EQ("", element) << c.first;
    }
  }
}

TEST(ReadMidiObject, TakesEveryByteOfTheFile) {
  ScratchDir dir;
  WriteFile(dir.File("tune.mid"), std::string("MThd\0\0\0\x06\xFF", 9));
  std::string data;
  ASSERT_EQ(rc::kOk, ReadMidiObject(dir.File("tune.mid"), data));
  EXPECT_EQ("4D546864000000" "06FF", data);
}

TEST(ReadMidiObject, RefusesMissingEmptyAndOversizedFiles) {
  ScratchDir dir;
  WriteFile(dir.File("empty.mid"), "");
  WriteFile(dir.File("largest.mid"), std::string(CSmsCodec::kMaxParts * 140, 'x'));
  WriteFile(dir.File("huge.mid"), std::string(CSmsCodec::kMaxParts * 140 + 1, 'x'));
  const std::pair<std::string, int> cases[] = {
      {dir.File("missing.mid"), rc::kPictureUnreadable},
      {dir.File("empty.mid"), rc::kCannotBuild},
      {dir.File("largest.mid"), rc::kOk},
      {dir.File("huge.mid"), rc::kCannotBuild},
  };
  for (const auto& c : cases) {
    std::string data = "stale";
    EXPECT_EQ(c.second, ReadMidiObject(c.first, data)) << c.first;
    EXPECT_EQ(c.second == rc::kOk ? 2u * CSmsCodec::kMaxParts * 140 : 0u, data.size()) << c.first;
  }
}
