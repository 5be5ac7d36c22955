#include <gtest/gtest.h>

#include <string>

#include "codec/ringtone_builders.h"
#include "codec/smart_encoders.h"
#include "codec/sms_codec.h"
#include "base/result_codes.h"
#include "logo_test_support.h"
#include "tests/support/melody_test_support.h"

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
  EXPECT_EQ(
      "0C2800"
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
  EXPECT_EQ(
      "4D546864000000"
      "06FF",
      data);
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

// ---- Through the ringtone dispatcher

namespace {

using logo_test::LogoRequest;
using logo_test::Octet;
using logo_test::SmartHeader;
using logo_test::SmartRequest;
using logo_test::UserData;

SmartRequest RingtoneRequest(int code, const std::string& ringtone) {
  SmartRequest codec = LogoRequest(code, "");
  codec.ringtone = ringtone;
  return codec;
}

}  // namespace

TEST(SiemensRingtone, SendsTheMidiFileAsAnObjectOfTypeMidi) {
  ScratchDir dir;
  const std::string midi = std::string("MThd\0\0\0\x06\0\0\0\x01\0\x5A", 14);
  WriteFile(dir.File("tune.MID"), midi);
  SmartRequest codec = RingtoneRequest(2011, dir.File("tune.MID"));
  ASSERT_EQ(rc::kOk, codec.EncodeRingtone());
  ASSERT_EQ(1, codec.Parts());
  // 140 octets: the header of 22, the type "Midi" of 4, the name "tune.mid" of 8 and 106 of
  // data, the file's 14 padded with zeros.
  std::string reference = UserData(codec.pdus()[0]).substr(16, 8);
  EXPECT_EQ(SmartHeader("31") +
                "8C"
                "2F2F53454F01"
                "6A00" +
                reference +
                "0100"
                "0100"
                "0E000000"
                "04"
                "4D696469"
                "08"
                "74756E652E6D6964" +
                CSmsCodec::EncodeOctets(midi) + logo_test::Repeat("00", 92),
            codec.pdus()[0]);
}

TEST(SiemensRingtone, StoresTheMidiFileInRawChunks) {
  ScratchDir dir;
  std::string midi(250, '\x7F');
  WriteFile(dir.File("long.mid"), midi);
  SmartRequest codec = RingtoneRequest(2011, dir.File("long.mid"));
  codec.options.store = true;
  codec.options.destination = "";
  ASSERT_EQ(rc::kOk, codec.EncodeRingtone());
  ASSERT_EQ(3, codec.Parts());
  EXPECT_EQ(CSmsCodec::EncodeOctets(midi.substr(200)), codec.pdus()[2]);
  // The object the chunks carry is named after the file.
  SmartSource source;
  source.content = CSmsCodec::EncodeOctets(midi);  // as hex text
  source.name = dir.File("long.mid");
  SmartPayload payload;
  ASSERT_EQ(rc::kOk, EncodeSiemensRingtone(source, payload));
  EXPECT_EQ("Midi", payload.object_type);
  EXPECT_EQ("long.mid", payload.object_name);
}

TEST(SiemensRingtone, AnUnreadableMidiFileReachesTheCallerAsItself) {
  ScratchDir dir;
  SmartRequest codec = RingtoneRequest(2011, dir.File("missing.mid"));
  EXPECT_EQ(rc::kPictureUnreadable, codec.EncodeRingtone());
  EXPECT_EQ(0, codec.Parts());
}

TEST(AlcatelRingtone, SendsTheImelodyTextAsAnUntitledObject) {
  SmartRequest codec = RingtoneRequest(2021, kShortImelody);
  ASSERT_EQ(rc::kOk, codec.EncodeRingtone());
  ASSERT_EQ(1, codec.Parts());
  // The object element: no title, 39 octets of object.
  EXPECT_EQ(SmartHeader("71") +
                "2C"
                "04"
                "80020027" +
                CSmsCodec::EncodeOctets(kShortImelody),
            codec.pdus()[0]);
}

TEST(MotorolaRingtone, SendsTheChecksummedTextAsOneTextMessage) {
  SmartRequest codec = RingtoneRequest(2031, "L35&3C4E4G4");
  ASSERT_EQ(rc::kOk, codec.EncodeRingtone());
  ASSERT_EQ(1, codec.Parts());
  EXPECT_EQ(2031, codec.built.kind);
  // Motorola texts travel as 8-bit data, in a message without user data header.
  EXPECT_EQ("31", Octet(codec.pdus()[0], 1));
  EXPECT_EQ("04", Octet(codec.pdus()[0], 12));
  EXPECT_EQ("10", Octet(codec.pdus()[0], 14));
  EXPECT_EQ(CSmsCodec::EncodeOctets("L35&3 C4E4G4&&75"), UserData(codec.pdus()[0]));
}

TEST(MotorolaRingtone, ATextLongerThanOneMessageIsRefused) {
  std::string notes;
  for (int i = 0; i < 66; ++i) notes += "C4";  // 6 + 132 + 4 = 142 octets
  SmartRequest codec = RingtoneRequest(2031, "L35&3" + notes);
  EXPECT_EQ(rc::kCannotBuild, codec.EncodeRingtone());
  EXPECT_EQ(0, codec.Parts());
  codec = RingtoneRequest(2031, "L35&3" + notes.substr(2));
  EXPECT_EQ(rc::kOk, codec.EncodeRingtone());
  EXPECT_EQ(1, codec.Parts());
}

TEST(EmsRingtone, SendsTheSoundElementAsTheWholeUserDataHeader) {
  // A Motorola request with iMelody goes out as the same EMS sound.
  for (int code : {2041, 2031}) {
    SmartRequest codec = RingtoneRequest(code, kShortImelody);
    ASSERT_EQ(rc::kOk, codec.EncodeRingtone()) << code;
    ASSERT_EQ(1, codec.Parts()) << code;
    EXPECT_EQ(SmartHeader("71") +
                  "2B"
                  "2A"
                  "0C2800" +
                  CSmsCodec::EncodeOctets(kShortImelody),
              codec.pdus()[0])
        << code;
  }
}

TEST(EmsRingtone, RefusesAnImelodyTheElementCannotCarry) {
  // The conversion recognises the lower-case marker; the element needs it as written.
  for (const std::string& ringtone :
       {std::string("begin:imelody\r\nMELODY:c2\r\nEND:IMELODY\r\n"), ImelodyOfSize(137)}) {
    SmartRequest codec = RingtoneRequest(2041, ringtone);
    EXPECT_EQ(rc::kCannotBuild, codec.EncodeRingtone()) << ringtone;
    EXPECT_EQ(0, codec.Parts()) << ringtone;
  }
}
