#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "codec/local_text.h"
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "base/result_codes.h"

namespace {

// A text request as the driver makes it, from local text in a code page, and the message built
// from it.
struct TextRequest {
  SubmitRequest request;
  std::string text;
  int code_page = 1252;
  SubmitMessage built;

  int Build() {
    request.text = LocalCharacters(text, code_page);
    return BuildCodeMessage(request, built);
  }
  int Parts() const { return static_cast<int>(built.pdus.size()); }
  const std::vector<std::string>& pdus() const { return built.pdus; }
};

const char kNumber[] = "+491701234567";

// The request every builder test starts from: to kNumber, in Windows-1252.
TextRequest Request(int code, const std::string& text, int need_report = 1, int validity = 10080) {
  TextRequest codec;
  codec.request.destination = kNumber;
  codec.text = text;
  codec.request.code = code;
  codec.request.need_report = need_report;
  codec.request.validity = validity;
  return codec;
}

// Octet n of a PDU built for +491701234567 with a validity period: 1 is the first octet, 12
// TP-DCS, 13 TP-VP, 14 TP-UDL, the user data from 15 on (18 is a concatenation reference).
std::string Octet(const std::string& pdu, int n) { return pdu.substr(2 * n, 2); }
std::string UserData(const std::string& pdu) { return pdu.substr(30); }

int TpduLength(const std::string& pdu) { return static_cast<int>(pdu.size() / 2) - 1; }

TEST(BuildTextPdus, HelloWithEachReportAndValidity) {
  struct Case {
    int need_report;
    int validity;
    std::string pdu;
    int tpdu_length;
  } cases[] = {
      {1, 10080, "0031000C919471103254760000AD05C8329BFD06", 19},
      {0, 10080, "0011000C919471103254760000AD05C8329BFD06", 19},
      {1, 0, "0021000C91947110325476000005C8329BFD06", 18},
      {0, 0, "0001000C91947110325476000005C8329BFD06", 18},
  };
  for (const Case& c : cases) {
    TextRequest codec = Request(1, "Hello", c.need_report, c.validity);
    ASSERT_EQ(codec.Build(), rc::kOk);
    ASSERT_EQ(codec.Parts(), 1);
    EXPECT_EQ(codec.pdus()[0], c.pdu);
    EXPECT_EQ(TpduLength(codec.pdus()[0]), c.tpdu_length);
  }
}

TEST(BuildTextPdus, NationalNumber) {
  TextRequest codec = Request(1, "Hello", 0, 0);
  codec.request.destination = "0123456789";
  ASSERT_EQ(codec.Build(), rc::kOk);
  EXPECT_EQ(codec.pdus()[0],
            "0001000A8110325476980000"
            "05C8329BFD06");
}

TEST(BuildTextPdus, DataCodingSchemeFollowsCodeAndAlphabet) {
  struct Case {
    int code;
    std::string text;
    std::string dcs;
  } cases[] = {
      {1, "Hello", "00"},   {5, "Hello", "00"}, {1, "a{b}", "00"},  {1, "L35&x", "04"},
      {3, "Hello", "10"},   {3, "a{b}", "10"},  {3, "L35&x", "14"}, {4, "Hi", "08"},
      {1, "Est\xE1", "08"}, {3, "\xE1", "18"},  {5, "\xF5", "08"},
  };
  for (const Case& c : cases) {
    TextRequest codec = Request(c.code, c.text);
    ASSERT_EQ(codec.Build(), rc::kOk) << c.text;
    EXPECT_EQ(Octet(codec.pdus()[0], 12), c.dcs) << c.code << " " << c.text;
  }
}

TEST(BuildTextPdus, UserDataInEachAlphabet) {
  struct Case {
    int code;
    std::string text;
    std::string udl_and_data;
  } cases[] = {
      {4, "Hi", "080001004800690001"},
      {4, "a^b", "06006100010062"},   // already marked: kept, every ^ becomes U+0001
      {1, "a{b}", "06E10D4ABC4901"},  // "{" and "}" as escapes: six septets
      {1, "5\xA4", "023512"},         // ¤ is 0x24, not the 0x10 of Delta
      {1, "\xFF", "0200FF"},          // ÿ has no code: UCS2, not a lone escape
      {1, "L35&", "044C333526"},
      {1, "caf\xE9", "04E3B0B900"},  // UDL counts septets
  };
  for (const Case& c : cases) {
    TextRequest codec = Request(c.code, c.text);
    ASSERT_EQ(codec.Build(), rc::kOk) << c.text;
    EXPECT_EQ(codec.pdus()[0].substr(28), c.udl_and_data) << c.text;
  }
}

TEST(BuildTextPdus, Utf8TextIsSentByCharacters) {
  TextRequest codec = Request(1, "caf\xC3\xA9");
  codec.code_page = 65001;
  ASSERT_EQ(codec.Build(), rc::kOk);
  EXPECT_EQ(codec.pdus()[0].substr(24), "00AD04E3B0B900");

  TextRequest cyrillic = Request(1, "\xD0\x96\xD0\xB0");  // Жа
  cyrillic.code_page = 65001;
  ASSERT_EQ(cyrillic.Build(), rc::kOk);
  EXPECT_EQ(cyrillic.pdus()[0].substr(24), "08AD0404160430");
}

TEST(BuildTextPdus, SplitsAfter160SeptetsAndReportsOnTheLastPart) {
  TextRequest one = Request(1, std::string(160, 'A'));
  ASSERT_EQ(one.Build(), rc::kOk);
  ASSERT_EQ(one.Parts(), 1);
  EXPECT_EQ(Octet(one.pdus()[0], 1), "31");
  EXPECT_EQ(Octet(one.pdus()[0], 14), "A0");
  EXPECT_EQ(UserData(one.pdus()[0]).size(), 280u);

  TextRequest two = Request(1, std::string(161, 'A'));
  ASSERT_EQ(two.Build(), rc::kOk);
  ASSERT_EQ(two.Parts(), 2);
  EXPECT_EQ(Octet(two.pdus()[0], 1), "11");  // no status report for the first part
  EXPECT_EQ(Octet(two.pdus()[0], 14), "A0");
  EXPECT_EQ(UserData(two.pdus()[0]), UserData(one.pdus()[0]));
  EXPECT_EQ(Octet(two.pdus()[1], 1), "31");
  EXPECT_EQ(Octet(two.pdus()[1], 14), "01");
  EXPECT_EQ(UserData(two.pdus()[1]), "41");
}

TEST(BuildTextPdus, SplitsUcs2After70Characters) {
  TextRequest codec = Request(1, std::string(71, '\xE1'));  // á
  ASSERT_EQ(codec.Build(), rc::kOk);
  ASSERT_EQ(codec.Parts(), 2);
  EXPECT_EQ(Octet(codec.pdus()[0], 14), "8C");
  EXPECT_EQ(Octet(codec.pdus()[1], 14), "02");
  EXPECT_EQ(UserData(codec.pdus()[1]), "00E1");
}

TEST(BuildTextPdus, CharactersOutsideTheAlphabetSendTheTextAsUcs2) {
  struct Case {
    int code_page;
    std::string text;
    std::string user_data;
  } cases[] = {
      {1252, "Est\xE1", "00450073007400E1"},  // á
      {65001, "Est\xC3\xA1", "00450073007400E1"},
      {65001, "\xC5\x91\xC5\x82", "01510142"},  // ő ł
      {65001, "\xC2\xB5", "00B5"},              // µ: no GSM code, not the look-alike Φ
      {1250, "\xF5", "0151"},                   // ő in Central European
  };
  for (const Case& c : cases) {
    TextRequest codec = Request(1, c.text, 0, 0);
    codec.code_page = c.code_page;
    ASSERT_EQ(codec.Build(), rc::kOk) << c.text;
    ASSERT_EQ(codec.Parts(), 1);
    EXPECT_EQ(codec.pdus()[0].substr(24, 2), "08") << c.text;
    const int udl = static_cast<int>(c.user_data.size() / 2);
    EXPECT_EQ(codec.pdus()[0].substr(26), CSmsCodec::HexOctet(udl) + c.user_data) << c.text;
  }
}

TEST(BuildTextPdus, NoPartEndsInsideAnEscapeOrASurrogatePair) {
  // 159 septets and an escape: the escape moves to the second part with its character.
  TextRequest escape = Request(1, std::string(159, 'a') + "{");
  ASSERT_EQ(escape.Build(), rc::kOk);
  ASSERT_EQ(escape.Parts(), 2);
  EXPECT_EQ(Octet(escape.pdus()[0], 14), "9F");
  EXPECT_EQ(Octet(escape.pdus()[1], 14), "02");
  EXPECT_EQ(UserData(escape.pdus()[1]), "1B14");

  // 69 units and an emoji: the pair moves to the second part whole.
  std::string text;
  for (int i = 0; i < 69; ++i) text += "\xC3\xA1";
  TextRequest emoji = Request(1, text + "\xF0\x9F\x98\x80");
  emoji.code_page = 65001;
  ASSERT_EQ(emoji.Build(), rc::kOk);
  ASSERT_EQ(emoji.Parts(), 2);
  EXPECT_EQ(Octet(emoji.pdus()[0], 14), "8A");
  EXPECT_EQ(UserData(emoji.pdus()[1]), "D83DDE00");
}

TEST(BuildTextPdus, SixtyFourPartsAtMost) {
  TextRequest fits = Request(1, std::string(64 * 160, 'A'));
  ASSERT_EQ(fits.Build(), rc::kOk);
  EXPECT_EQ(fits.Parts(), 64);

  TextRequest too_long = Request(1, std::string(64 * 160 + 1, 'A'));
  EXPECT_EQ(too_long.Build(), rc::kCannotBuild);
}

TEST(BuildTextPdus, EmptyTextGivesAnEmptyList) {
  TextRequest codec = Request(1, "");
  EXPECT_EQ(codec.Build(), rc::kOk);
  EXPECT_EQ(codec.Parts(), 0);
}

TEST(BuildSubmitHeader, RefusesDestinationsATpDaCannotCarry) {
  for (const char* destination : {"", "+", "+49 170 1234567", "0170-1234567", "123\x1A", "12\r",
                                  "*1A0#", "123456789012345678901"}) {
    TextRequest codec = Request(1, "Hello");
    codec.request.destination = destination;
    EXPECT_EQ(codec.Build(), rc::kCannotBuild) << destination;
    EXPECT_EQ(codec.built.header, "") << destination;
    EXPECT_EQ(codec.Parts(), 0);
  }
  TextRequest twenty = Request(1, "Hello");
  twenty.request.destination = "12345678901234567890";
  EXPECT_EQ(twenty.Build(), rc::kOk);
  TextRequest service = Request(1, "Hello");
  service.request.destination = "*100#";
  EXPECT_EQ(service.Build(), rc::kOk);
}

TEST(BuildSubmitHeader, RelativeValidityPeriod) {
  struct Case {
    int minutes;
    std::string vp;
  } cases[] = {
      {5, "00"},      {10, "01"},      {719, "8E"},   {720, "8F"},   {1439, "A6"},
      {1440, "A7"},   {10080, "AD"},   {43199, "C3"}, {43200, "C4"}, {302399, "DD"},
      {302400, "FF"}, {1000000, "FF"}, {1, "00"},
  };
  std::string header;
  for (const Case& c : cases) {
    ASSERT_EQ(BuildSubmitHeaderText(kNumber, false, c.minutes, false, 0x00, header), rc::kOk);
    EXPECT_EQ(header, "0011000C919471103254760000" + c.vp) << c.minutes;
  }
  ASSERT_EQ(BuildSubmitHeaderText(kNumber, false, -5, false, 0x00, header), rc::kOk);
  EXPECT_EQ(header, "0001000C919471103254760000");
}

TEST(BuildSubmitHeader, UsesAGivenDcsAndSetsUdhi) {
  std::string header;
  ASSERT_EQ(BuildSubmitHeaderText(kNumber, false, 0, true, 0xF5, header), rc::kOk);
  EXPECT_EQ(header, "0041000C9194711032547600F5");
}

// Reading user data as the standard describes it, independently of the codec: septet k starts at
// bit fill + 7k of the octets, least significant bit first, and each code is looked up in the
// alphabet written out from the standard's table (0x1B escapes to the extension table).
const std::u16string kGsmAlphabet =
    u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞ\x1B"
    u"ÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
    u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";

std::u16string ReadSeptets(const std::string& hex, int fill_bits, std::size_t count) {
  std::vector<int> bits;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    const int octet = std::stoi(hex.substr(at, 2), nullptr, 16);
    for (int b = 0; b < 8; ++b) bits.push_back(octet >> b & 1);
  }
  for (int b = 0; b < fill_bits; ++b) EXPECT_EQ(bits.at(b), 0) << "fill bits are zero";
  const std::u16string extension_keys = u"\f^{}\\[~]|€";
  const int extension_codes[] = {0x0A, 0x14, 0x28, 0x29, 0x2F, 0x3C, 0x3D, 0x3E, 0x40, 0x65};
  std::u16string text;
  bool escaped = false;
  for (std::size_t k = 0; k < count; ++k) {
    int code = 0;
    for (int b = 0; b < 7; ++b) code |= bits.at(fill_bits + 7 * k + b) << b;
    if (escaped) {
      const int* found = std::find(std::begin(extension_codes), std::end(extension_codes), code);
      EXPECT_NE(found, std::end(extension_codes)) << "escape to code " << code;
      if (found != std::end(extension_codes))
        text += extension_keys[found - std::begin(extension_codes)];
      escaped = false;
    } else if (code == 0x1B) {
      escaped = true;
    } else {
      text += kGsmAlphabet.at(code);
    }
  }
  EXPECT_FALSE(escaped) << "the text ends in an escape";
  return text;
}

std::u16string ReadUcs2(const std::string& hex) {
  std::u16string text;
  for (std::size_t at = 0; at + 3 < hex.size(); at += 4)
    text += static_cast<char16_t>(std::stoi(hex.substr(at, 4), nullptr, 16));
  return text;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

// A long text to +491701234567, report on, seven days, with the concatenation reference given.
SubmitRequest LongRequest(const std::u16string& text, int reference = 0x2A) {
  SubmitRequest request;
  request.destination = "+491701234567";
  request.text = text;
  request.code = 2;
  request.reference = reference;
  return request;
}

// Checks every part of a concatenated long text against the standard's layout and returns the
// text the parts carry, joined. `units` gets the text units of each part.
std::u16string ReadLongText(const SubmitMessage& message, std::vector<std::size_t>& units) {
  std::u16string joined;
  const std::size_t parts = message.pdus.size();
  for (std::size_t i = 0; i < parts; ++i) {
    const std::string& pdu = message.pdus[i];
    SCOPED_TRACE("part " + std::to_string(i + 1));
    EXPECT_EQ(Octet(pdu, 1), i + 1 == parts ? "71" : "51");  // TP-UDHI, TP-SRR on the last
    EXPECT_EQ(Octet(pdu, 15) + Octet(pdu, 16) + Octet(pdu, 17), "050003");
    EXPECT_EQ(CSmsCodec::ReadOctet(pdu, 18), 0x2A);
    EXPECT_EQ(CSmsCodec::ReadOctet(pdu, 19), static_cast<int>(parts));
    EXPECT_EQ(CSmsCodec::ReadOctet(pdu, 20), static_cast<int>(i + 1));
    const int udl = CSmsCodec::ReadOctet(pdu, 14);
    const std::string data = pdu.substr(42);
    if (Octet(pdu, 12) == "00") {
      // The header and one fill bit take seven septets of TP-UDL.
      std::u16string text = ReadSeptets(data, 1, static_cast<std::size_t>(udl - 7));
      EXPECT_LE(udl - 7, 153);
      EXPECT_EQ(data.size(), static_cast<std::size_t>((udl * 7 + 7) / 8 - 6) * 2);
      units.push_back(static_cast<std::size_t>(udl - 7));
      joined += text;
    } else {
      EXPECT_EQ(Octet(pdu, 12), "08");
      EXPECT_EQ(data.size(), static_cast<std::size_t>(udl - 6) * 2);
      std::u16string text = ReadUcs2(data);
      EXPECT_LE(text.size(), 67u);
      EXPECT_FALSE(!text.empty() && IsHighSurrogate(text.back())) << "a pair cut in two";
      units.push_back(text.size());
      joined += text;
    }
  }
  return joined;
}

TEST(LongText, SevenBitPartsOf153Septets) {
  struct Case {
    std::size_t characters;
    std::vector<std::size_t> parts;  // septets of each part; none: one plain message
  } cases[] = {
      {153, {}}, {154, {}}, {160, {}}, {161, {153, 8}}, {306, {153, 153}}, {307, {153, 153, 1}},
  };
  std::u16string alphabet;
  for (char16_t c = u'A'; c <= u'Z'; ++c) alphabet += c;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.characters);
    std::u16string text;
    while (text.size() < c.characters) text += alphabet[text.size() % alphabet.size()];
    SubmitMessage message;
    ASSERT_EQ(BuildLongTextMessage(LongRequest(text), message), rc::kOk);
    if (c.parts.empty()) {
      ASSERT_EQ(message.pdus.size(), 1u);
      EXPECT_EQ(Octet(message.pdus[0], 1), "31");  // no TP-UDHI
      EXPECT_EQ(Octet(message.pdus[0], 12), "00");
      EXPECT_EQ(CSmsCodec::ReadOctet(message.pdus[0], 14), static_cast<int>(c.characters));
      EXPECT_EQ(ReadSeptets(UserData(message.pdus[0]), 0, c.characters), text);
      continue;
    }
    std::vector<std::size_t> units;
    EXPECT_EQ(ReadLongText(message, units), text);
    EXPECT_EQ(units, c.parts);
  }
}

TEST(LongText, PublishedExamplesAndALastPartByteForByte) {
  // "hellohello", the packing example of the standard, as one message.
  SubmitMessage hello;
  ASSERT_EQ(BuildLongTextMessage(LongRequest(u"hellohello"), hello), rc::kOk);
  EXPECT_EQ(hello.pdus.at(0), "0031000C919471103254760000AD0AE8329BFD4697D9EC37");
  // Behind the header one fill bit, then "Hello" from bit 49.
  SubmitMessage three;
  ASSERT_EQ(BuildLongTextMessage(LongRequest(std::u16string(306, u'a') + u"Hello"), three),
            rc::kOk);
  ASSERT_EQ(three.pdus.size(), 3u);
  EXPECT_EQ(three.pdus[2], "0071000C919471103254760000AD0C0500032A0303906536FB0D");
}

TEST(LongText, ExtensionCharactersStayWholeAtPartEdges) {
  struct Case {
    std::u16string text;
    std::vector<std::size_t> parts;
  } cases[] = {
      // The escape would be septet 153: it opens the second part.
      {std::u16string(152, u'a') + u"€b" + std::u16string(10, u'c'), {152, 13}},
      // Escape and character are septets 152 and 153.
      {std::u16string(151, u'a') + u"€" + std::u16string(10, u'b'), {153, 10}},
      {std::u16string(152, u'a') + u"{[~]}|\\^" + std::u16string(150, u'x'), {152, 153, 13}},
  };
  for (const Case& c : cases) {
    SubmitMessage message;
    ASSERT_EQ(BuildLongTextMessage(LongRequest(c.text), message), rc::kOk);
    std::vector<std::size_t> units;
    EXPECT_EQ(ReadLongText(message, units), c.text);
    EXPECT_EQ(units, c.parts);
  }
}

TEST(LongText, Ucs2PartsOf67UnitsNeverCutAnEmoji) {
  const std::u16string emoji = u"\U0001F600";
  for (std::size_t before = 60; before <= 140; ++before) {
    SCOPED_TRACE(before);
    const std::u16string text = std::u16string(before, u'á') + emoji + std::u16string(20, u'é');
    SubmitMessage message;
    ASSERT_EQ(BuildLongTextMessage(LongRequest(text), message), rc::kOk);
    std::vector<std::size_t> units;
    EXPECT_EQ(ReadLongText(message, units), text);
    // Only the part the pair would straddle is one unit shorter.
    const std::size_t straddling = before % 67 == 66 ? before / 67 : units.size();
    for (std::size_t i = 0; i + 1 < units.size(); ++i)
      EXPECT_EQ(units[i], i == straddling ? 66u : 67u) << i;
  }
}

TEST(LongText, TextsThatFitOneMessageHaveNoHeader) {
  SubmitMessage seventy;
  ASSERT_EQ(BuildLongTextMessage(LongRequest(std::u16string(70, u'á')), seventy), rc::kOk);
  ASSERT_EQ(seventy.pdus.size(), 1u);
  EXPECT_EQ(Octet(seventy.pdus[0], 1), "31");
  EXPECT_EQ(Octet(seventy.pdus[0], 12), "08");
  EXPECT_EQ(Octet(seventy.pdus[0], 14), "8C");
  SubmitMessage seventy_one;
  ASSERT_EQ(BuildLongTextMessage(LongRequest(std::u16string(71, u'á')), seventy_one), rc::kOk);
  EXPECT_EQ(seventy_one.pdus.size(), 2u);
}

TEST(LongText, UnicodeTextsFromTheCodePageAreTextNotBytes) {
  // "café" in UTF-8 goes out as four septets, not as the bytes 63 61 66 C3 A9.
  TextRequest cafe = Request(2, "caf\xC3\xA9");
  cafe.code_page = 65001;
  ASSERT_EQ(cafe.Build(), rc::kOk);
  ASSERT_EQ(cafe.Parts(), 1);
  EXPECT_EQ(cafe.pdus()[0].substr(24), "00AD04E3B0B900");
  EXPECT_EQ(cafe.built.dcs, 0x00);
  EXPECT_FALSE(cafe.built.udhi);
  // The class bits of autoshow never reach a long text.
  TextRequest greek = Request(2, "\xCE\x94");  // Δ, in the alphabet at 0x10
  greek.code_page = 65001;
  ASSERT_EQ(greek.Build(), rc::kOk);
  EXPECT_EQ(greek.pdus()[0].substr(24), "00AD0110");
}

TEST(LongText, MoreThan64PartsIsRefused) {
  struct Case {
    std::u16string fits;
  } cases[] = {{std::u16string(64 * 153, u'x')}, {std::u16string(64 * 67, u'á')}};
  for (const Case& c : cases) {
    SubmitMessage message;
    ASSERT_EQ(BuildLongTextMessage(LongRequest(c.fits), message), rc::kOk);
    EXPECT_EQ(message.pdus.size(), 64u);
    EXPECT_EQ(BuildLongTextMessage(LongRequest(c.fits + c.fits.substr(0, 1)), message),
              rc::kCannotBuild);
  }
  TextRequest codec = Request(2, std::string(64 * 153 + 1, 'x'));
  EXPECT_EQ(codec.Build(), rc::kCannotBuild);
  EXPECT_EQ(codec.Parts(), 0) << "a refused text gives no PDUs";
}

TEST(LongText, EveryMessageTakesTheNextReference) {
  TextRequest first = Request(2, std::string(200, 'x'));
  TextRequest second = Request(2, std::string(200, 'x'));
  ASSERT_EQ(first.Build(), rc::kOk);
  ASSERT_EQ(second.Build(), rc::kOk);
  int a = CSmsCodec::ReadOctet(first.pdus()[1], 18);
  int b = CSmsCodec::ReadOctet(second.pdus()[0], 18);
  EXPECT_EQ(b, (a + 1) % 256);
  EXPECT_EQ(CSmsCodec::ReadOctet(first.pdus()[0], 18), a);
}

TEST(LongText, TheFirstMessageOfTheProcessUsesReference18) {
  // A fresh process: the reference is process-wide.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TextRequest codec = Request(2, std::string(200, 'x'));
        codec.Build();
        std::exit(CSmsCodec::ReadOctet(codec.pdus()[0], 18));
      },
      ::testing::ExitedWithCode(0x12), "");
}

TEST(BuildCodeMessage, RefusesCodesOfNoText) {
  for (int code : {0, 6, 2031}) {
    TextRequest codec = Request(code, "Hello");
    EXPECT_EQ(codec.Build(), rc::kCannotBuild) << code;
    EXPECT_EQ(codec.Parts(), 0) << code;
  }
}

}  // namespace
