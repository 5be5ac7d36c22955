#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/nokia_ringtone.h"
#include "base/result_codes.h"
#include "logo_test_support.h"

namespace {

// Reads a ringing tone back, field by field, so a case can name the instructions it expects
// instead of spelling out bits.
struct RingingTone {
  std::string name;
  int tempo_index = -1;
  std::vector<std::string> instructions;  // "S<scale>" or "N<note>/<duration>/<specifier>"
  std::string fault;                      // what did not read as a ringing tone
};

class BitReader {
 public:
  explicit BitReader(const std::string& hex) {
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      octets_.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  int Read(int bits) {
    int value = 0;
    for (int i = 0; i < bits; ++i, ++at_) {
      if (at_ >= 8 * octets_.size()) return -1;
      value = value << 1 | ((octets_[at_ / 8] >> (7 - at_ % 8)) & 1);
    }
    return value;
  }
  bool RestIsFillerAndCommandEnd() {
    std::size_t end = (at_ + 7) / 8 * 8;
    while (at_ < end)
      if (Read(1) != 0) return false;
    return at_ / 8 + 1 == octets_.size() && Read(8) == 0;
  }

 private:
  std::vector<unsigned char> octets_;
  std::size_t at_ = 0;
};

RingingTone Decode(const std::string& hex) {
  RingingTone tone;
  BitReader bits(hex);
  if (bits.Read(8) != 0x02 || bits.Read(8) != 0x4A || bits.Read(7) != 0x1D || bits.Read(3) != 1)
    return tone.fault = "command header", tone;
  int name_length = bits.Read(4);
  for (int i = 0; i < name_length; ++i) tone.name += static_cast<char>(bits.Read(8));
  if (bits.Read(8) != 1 || bits.Read(3) != 0 || bits.Read(2) != 0 || bits.Read(4) != 0)
    return tone.fault = "pattern header", tone;
  int count = bits.Read(8);
  if (bits.Read(3) != 4) return tone.fault = "tempo instruction", tone;
  tone.tempo_index = bits.Read(5);
  for (int i = 1; i < count; ++i) {
    int id = bits.Read(3);
    if (id == 2) {
      tone.instructions.push_back("S" + std::to_string(bits.Read(2)));
    } else if (id == 1) {
      int note = bits.Read(4);
      int duration = bits.Read(3);
      int specifier = bits.Read(2);
      tone.instructions.push_back("N" + std::to_string(note) + "/" + std::to_string(duration) +
                                  "/" + std::to_string(specifier));
    } else {
      return tone.fault = "instruction " + std::to_string(i), tone;
    }
  }
  if (!bits.RestIsFillerAndCommandEnd()) tone.fault = "filler or command end";
  return tone;
}

RingingTone Encode(const std::string& rtttl) {
  std::string octets;
  EXPECT_EQ(rc::kOk, EncodeNokiaRingingTone(rtttl, octets)) << rtttl;
  RingingTone tone = Decode(octets);
  EXPECT_EQ("", tone.fault) << rtttl << " -> " << octets;
  return tone;
}

using Instructions = std::vector<std::string>;

}  // namespace

TEST(NokiaRingtone, EncodesTheReferenceTones) {
  const std::pair<const char*, const char*> cases[] = {
      {"A:d=4,o=5,b=63:c", "024A3A450404000710922800"},
      {"Tune:d=4,o=5,b=120:c,8g.,a6", "024A3A5151D5B99404000D1C922830D51A4000"},
  };
  for (const auto& c : cases) {
    std::string octets = "stale";
    EXPECT_EQ(rc::kOk, EncodeNokiaRingingTone(c.first, octets)) << c.first;
    EXPECT_EQ(c.second, octets) << c.first;
  }
}

TEST(NokiaRingtone, WritesScaleAndNoteInstructions) {
  const std::pair<const char*, Instructions> cases[] = {
      // Only the last character is the octave digit, and only 4 to 8 count.
      {"4c9", {"S1", "N1/2/0"}},
      {"4c8", {"S0", "N1/2/0"}},
      {"8c6.", {"S1", "N1/3/1"}},
      {"8c.6", {"S2", "N1/3/1"}},
      {"c..", {"S1", "N1/2/2"}},
      // Durations round up to the next note length; shorter than 1/32 plays as 1/32.
      {"1c,2c,16c,32c,3c,64c", {"S1", "N1/0/0", "N1/1/0", "N1/4/0", "N1/5/0", "N1/2/0", "N1/5/0"}},
      // One scale instruction per change of octave.
      {"c,d5,e,f6,g6,a",
       {"S1", "N1/2/0", "N3/2/0", "N5/2/0", "S2", "N6/2/0", "N8/2/0", "S1", "N10/2/0"}},
      {"c#,h,b", {"S1", "N2/2/0", "N12/2/0", "N12/2/0"}},
      // B sharp is the C of the next octave; a sharp does not make a pause sound.
      {"b#,c", {"S2", "N1/2/0", "S1", "N1/2/0"}},
      {"p#,8p,x,c", {"S1", "N0/2/0", "N0/3/0", "N0/2/0", "N1/2/0"}},
      // Blanks around elements are not part of them.
      {" c , 8d ", {"S1", "N1/2/0", "N3/3/0"}},
  };
  for (const auto& c : cases) {
    std::string text = std::string("T:d=4,o=5,b=63:") + c.first;
    EXPECT_EQ(c.second, Encode(text).instructions) << text;
  }
}

TEST(NokiaRingtone, SettingsOutOfRangeKeepTheDefaults) {
  struct Case {
    const char* settings;
    int tempo_index;
    Instructions instructions;
  };
  const Case cases[] = {
      {"d=8,o=6,b=120", 14, {"S2", "N1/3/0"}},
      {"d=3,o=9,b=63", 8, {"S1", "N1/2/0"}},
      {"d=32,o=4,b=25", 0, {"S0", "N1/5/0"}},
      {"b=900", 31, {"S1", "N1/2/0"}},
      {"d=4,o=5,b=1000", 31, {"S1", "N1/2/0"}},
      {"d=4,o=5", 8, {"S1", "N1/2/0"}},  // without a tempo: RTTTL's 63
  };
  for (const Case& c : cases) {
    std::string text = std::string("T:") + c.settings + ":c";
    RingingTone tone = Encode(text);
    EXPECT_EQ(c.tempo_index, tone.tempo_index) << text;
    EXPECT_EQ(c.instructions, tone.instructions) << text;
  }
}

TEST(NokiaRingtone, CarriesAtMostFifteenNameCharacters) {
  EXPECT_EQ("ABCDEFGHIJKLMNO", Encode("ABCDEFGHIJKLMNOPQRST:d=4,o=5,b=63:c").name);
  EXPECT_EQ("", Encode(":d=4,o=5,b=63:c").name);
}

TEST(NokiaRingtone, RefusesWhatItCannotCarry) {
  auto notes = [](int n) {
    std::string text = "Long:d=4,o=5,b=63:";
    for (int i = 0; i < n; ++i) text += i ? ",c" : "c";
    return text;
  };
  const std::pair<std::string, int> cases[] = {
      {"no colon at all", rc::kCannotBuild},
      {"T:d=4,o=5,b=63,c", rc::kCannotBuild},   // no ':' before the notes
      {"T:d=4,o=5,b=63:", rc::kCannotBuild},    // no note
      {"T:d=4,o=5,b=63:,c", rc::kCannotBuild},  // an empty element ends the list
      {notes(253), rc::kOk},  // with its scale instruction, 254: the most a pattern counts
      {notes(254), rc::kCannotBuild},
  };
  for (const auto& c : cases) {
    std::string octets = "stale";
    EXPECT_EQ(c.second, EncodeNokiaRingingTone(c.first, octets)) << c.first.substr(0, 40);
    if (c.second != rc::kOk) {
      EXPECT_EQ("", octets) << c.first.substr(0, 40);
    }
  }
  std::string octets;
  ASSERT_EQ(rc::kOk, EncodeNokiaRingingTone(notes(253), octets));
  EXPECT_EQ(254u, Decode(octets).instructions.size());
}

TEST(NokiaRingtone, GoesToTheRingtonePortThroughTheDispatcher) {
  // Samsung phones take the Nokia ringtone: Code 2051 builds the same message.
  for (int code : {2001, 2051}) {
    logo_test::SmartRequest codec = logo_test::LogoRequest(code, "");
    codec.ringtone = "A:d=4,o=5,b=63:c";
    ASSERT_EQ(rc::kOk, codec.EncodeRingtone()) << code;
    ASSERT_EQ(1, codec.Parts()) << code;
    EXPECT_EQ(logo_test::SmartHeader("71") +
                  "13"
                  "06050415810000"
                  "024A3A450404000710922800",
              codec.pdus()[0])
        << code;
  }
}

TEST(NokiaRingtone, TheDispatcherRefusesAToneItCannotEncode) {
  std::string long_tone = "Long:d=4,o=5,b=63:c";
  for (int i = 0; i < 254; ++i) long_tone += ",c";
  for (const std::string& ringtone : {std::string("T:d=4,o=5,b=63:"), long_tone}) {
    logo_test::SmartRequest codec = logo_test::LogoRequest(2001, "");
    codec.ringtone = ringtone;
    EXPECT_EQ(rc::kCannotBuild, codec.EncodeRingtone()) << ringtone.substr(0, 20);
    EXPECT_EQ(0, codec.Parts()) << ringtone.substr(0, 20);
  }
}
