// National language tables: received texts read with the tables their header names, texts
// sent in the encoding that takes the fewest parts, and every language's round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/gsm7_alphabet.h"
#include "codec/gsm7_languages.h"
#include "codec/received_message.h"
#include "codec/submit_message.h"

namespace {

// SMS-DELIVER from +491701234567, 12 Nov 2024 13:00:00 +01:00, with TP-UDHI, TP-DCS 00.
const std::string kDeliverHead =
    "00"
    "44"
    "0C91947110325476"
    "00"
    "00"
    "42112131000040";

// TP-UDL and TP-UD of a 7-bit text behind a user data header (`header`: hex, its length
// octet included), laid out bit by bit: the header's octets, zero fill bits up to a septet
// boundary, then each code's seven bits, least significant first.
std::string SeptetUserData(const std::string& header, const std::vector<int>& codes) {
  std::vector<int> bits;
  for (std::size_t k = 0; k + 1 < header.size(); k += 2) {
    const int octet = std::stoi(header.substr(k, 2), nullptr, 16);
    for (int b = 0; b < 8; ++b) bits.push_back(octet >> b & 1);
  }
  while (bits.size() % 7) bits.push_back(0);
  for (int code : codes)
    for (int b = 0; b < 7; ++b) bits.push_back(code >> b & 1);
  const std::size_t septets = bits.size() / 7;
  while (bits.size() % 8) bits.push_back(0);
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex{kHex[septets >> 4], kHex[septets & 15]};
  for (std::size_t k = 0; k < bits.size(); k += 8) {
    int octet = 0;
    for (int b = 0; b < 8; ++b) octet |= bits[k + b] << b;
    hex += kHex[octet >> 4];
    hex += kHex[octet & 15];
  }
  return hex;
}

TEST(NationalLanguageTables, TheSendersDefaultAlphabetIsTheGeneratedOne) {
  const gsm7::LanguageTables& generated = gsm7::kLanguageTables[0];
  for (int code = 0; code < 128; ++code)
    EXPECT_EQ(gsm7::kDefaultAlphabet[code], generated.locking[code]) << code;
  int extension_characters = 0;
  for (int code = 0; code < 128; ++code) extension_characters += generated.single[code] != 0;
  EXPECT_EQ(extension_characters, 10);
  for (const gsm7::Extension& e : gsm7::kExtensions)
    EXPECT_EQ(generated.single[e.code], e.character) << int{e.code};
}

TEST(NationalLanguageTables, LanguagesByTagNameOrNone) {
  EXPECT_EQ(gsm7::LanguageNamed("tr"), 1);
  EXPECT_EQ(gsm7::LanguageNamed("TURKISH"), 1);
  EXPECT_EQ(gsm7::LanguageNamed("es"), 2);
  EXPECT_EQ(gsm7::LanguageNamed("hi"), 6);
  EXPECT_EQ(gsm7::LanguageNamed("Urdu"), 13);
  EXPECT_EQ(gsm7::LanguageNamed("t"), 0);
  EXPECT_EQ(gsm7::LanguageNamed("turkishx"), 0);
  EXPECT_EQ(gsm7::LanguageNamed(""), 0);
  // Spanish has no locking table: the default alphabet serves.
  EXPECT_EQ(gsm7::TablesFor(2, 0).basic, gsm7::kLanguageTables[0].locking);
}

// The codes below were looked up by hand in the standard's tables, not made by this codec.
TEST(ReceivedNationalText, ReadWithTheTablesTheHeaderNames) {
  struct Case {
    const char* what;
    std::string header;
    std::vector<int> codes;
    std::u16string text;
    int locking, single, unknown;
  };
  const int kEsc = 0x1B;
  // clang-format off
  const Case cases[] = {
      // Turkish locking: 49 I, 1D ş, 07 ı, 6B k; single: 65 €; 07 is not in the single shift
      // table and so reads from the locking table. Seven header octets: no fill bits.
      {"Turkish locking and single", "06250101240101",
       {0x49, 0x1D, 0x07, 0x6B, 0x20, kEsc, 0x65, kEsc, 0x07}, u"I\u015F\u0131k \u20AC\u0131", 1,
       1, -1},
      // Turkish single only: 73 ş, 69 ı behind the escape; 07 unescaped is the default ì. Four
      // header octets: three fill bits.
      {"Turkish single", "03240101", {0x49, kEsc, 0x73, kEsc, 0x69, 0x6B, 0x07},
       u"I\u015F\u0131k\u00EC", 0, 1, -1},
      // Hindi locking: 2F न, 27 त, 29 "(" (the table mirrors the parentheses).
      {"Hindi locking", "03250106", {0x2F, 0x27, 0x20, 0x29}, u"\u0928\u0924 (", 6, 0, -1},
      // Spanish has no locking table: the default alphabet; its single shift: 09 ç, 61 á.
      {"Spanish", "06250102240102", {0x07, kEsc, 0x09, kEsc, 0x61}, u"\u00EC\u00E7\u00E1", 2, 2,
       -1},
      // Concatenation and locking shift: nine header octets, five fill bits.
      {"part of a long Turkish text", "080003_2A0201_250101", {0x1D, 0x0C}, u"\u015F\u011F", 1,
       0, -1},
      // Identifiers no table is known for: the default tables, and a note.
      {"unknown single", "0324010E", {0x07, kEsc, 0x65}, u"\u00EC\u20AC", 0, 0, 14},
      {"unknown locking", "03250100", {0x07}, u"\u00EC", 0, 0, 0},
      {"element of a wrong length", "0424020101", {0x07}, u"\u00EC", 0, 0, -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string header = c.header;
    header.erase(std::remove(header.begin(), header.end(), '_'), header.end());
    const ReceivedMessage m =
        ParseReceivedMessage(kDeliverHead + SeptetUserData(header, c.codes), 0);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.locking_language, c.locking);
    EXPECT_EQ(m.single_language, c.single);
    EXPECT_EQ(m.unknown_language, c.unknown);
  }
}

TEST(ReceivedNationalText, ElementsDoNotChangeAUcs2Text) {
  // "ş" as UCS2 behind a Turkish locking shift element.
  const ReceivedMessage m = ParseReceivedMessage(
      "0044"
      "0C91947110325476"
      "0008"
      "42112131000040"
      "06"
      "03250101015F",
      0);
  EXPECT_EQ(m.text, u"\u015F");
}

// A built message read back: what each of its PDUs names, and the text they carry together.
struct Read {
  std::string encoding;  // "UCS2", or "L<locking> S<single>"
  std::size_t parts = 0;
  std::u16string text;
};

Read BuildAndRead(const std::u16string& text, int language, int code) {
  SubmitRequest request;
  request.destination = "+491701234567";
  request.text = text;
  request.code = code;
  request.language = language;
  request.need_report = 0;
  request.reference = 0x2A;
  SubmitMessage message;
  const int result =
      code == 2 ? BuildLongTextMessage(request, message) : BuildTextMessage(request, message);
  EXPECT_EQ(result, 1);
  Read read;
  read.parts = message.pdus.size();
  for (std::size_t i = 0; i < message.pdus.size(); ++i) {
    // Status 3: read as the SMS-SUBMIT it is.
    const ReceivedMessage m = ParseReceivedMessage(message.pdus[i], 3);
    const std::string encoding = m.dcs == 0x08 ? "UCS2"
                                               : "L" + std::to_string(m.locking_language) + " S" +
                                                     std::to_string(m.single_language);
    if (i == 0) read.encoding = encoding;
    EXPECT_EQ(encoding, read.encoding) << "every part names the same tables";
    if (code == 2 && read.parts > 1) {
      EXPECT_EQ(m.part, static_cast<int>(i + 1));
      EXPECT_EQ(m.parts, static_cast<int>(read.parts));
    }
    read.text += m.text;
  }
  return read;
}

std::u16string Repeated(const std::u16string& piece, std::size_t times) {
  std::u16string text;
  for (std::size_t k = 0; k < times; ++k) text += piece;
  return text;
}

TEST(NationalLanguageSending, TheEncodingWithTheFewestParts) {
  const std::u16string sh = u"\u015F";  // ş: Turkish single and locking
  const std::u16string turkish = Repeated(u"I\u015F\u0131k ", 30);  // 150 characters
  const std::u16string hindi = Repeated(u"\u0928\u092E\u0938\u094D\u0924\u0947 ", 15);
  struct Case {
    const char* what;
    std::u16string text;
    int language, code;
    const char* encoding;
    std::size_t parts;
  };
  const Case cases[] = {
      {"default alphabet", u"Hello", 1, 2, "L0 S0", 1},
      {"160 default characters fill one part", std::u16string(160, u'a'), -1, 2, "L0 S0", 1},
      {"161 go to two", std::u16string(161, u'a'), -1, 2, "L0 S0", 2},
      // One part either way: UCS2 needs no header octets.
      {"a short Turkish text", u"I\u015F\u0131k", 1, 2, "UCS2", 1},
      {"150 Turkish characters: 1 part, not 3", turkish, 1, 2, "L1 S1", 1},
      {"the same without the tables", turkish, 0, 2, "UCS2", 3},
      {"the language found for it", turkish, -1, 2, "L1 S1", 1},
      // Behind the four header octets of a single shift 155 septets fit; the locking shift's
      // seven leave 152.
      {"155 septets with the single shift", sh + std::u16string(153, u'a'), 1, 2, "L0 S1", 1},
      // 156: two parts either way (149 septets behind the single shift and the concatenation,
      // 146 behind both shifts): the fewer header octets win.
      {"156 septets", sh + std::u16string(154, u'a'), 1, 2, "L0 S1", 2},
      {"independent parts of 155", sh + std::u16string(153, u'a'), 1, 1, "L0 S1", 1},
      {"independent parts without the tables", sh + std::u16string(153, u'a'), 0, 1, "UCS2", 3},
      {"independent parts of 157 septets", sh + std::u16string(155, u'a'), 1, 1, "L0 S1", 2},
      // The euro sign takes the escape in the default alphabet, not in the Turkish locking table.
      {"euro signs", std::u16string(160, u'\u20AC'), 1, 2, "L1 S1", 2},
      {"Hindi found for a Hindi text", hindi, -1, 2, "L6 S6", 1},
      {"no table holds it", u"\u4F60\u597D", -1, 2, "UCS2", 1},
      {"an unknown language is none", turkish, 14, 2, "UCS2", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = BuildAndRead(c.text, c.language, c.code);
    EXPECT_EQ(read.encoding, c.encoding);
    EXPECT_EQ(read.parts, c.parts);
    EXPECT_EQ(read.text, c.text);
  }
}

// Every character of a language's tables, and a few of its words, there and back.
TEST(NationalLanguageSending, EveryLanguageRoundTrips) {
  const std::u16string words[gsm7::kLanguageCount + 1] = {
      u"",
      u"\u0130stanbul'da \u015Fi\u015Fli \u0131\u015F\u0131k, \u00C7a\u011Flayan \u20AC",
      u"\u00BFQu\u00E9 pas\u00F3? \u00C1ngel, Ma\u00F1ana a las ocho, coraz\u00F3n",
      u"A\u00E7\u00E3o, cora\u00E7\u00E3o e p\u00E3o: \u00C9 f\u00E1cil, voc\u00EA",
      u"\u0986\u09AE\u09BF \u09AD\u09BE\u09B2\u09CB",                                // Bengali
      u"\u0A95\u0AC7\u0AAE \u0A9B\u0ACB",                                            // Gujarati
      u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E",  // Hindi
      u"\u0CA8\u0CAE\u0CB8\u0CCD\u0C95\u0CBE\u0CB0",                                 // Kannada
      u"\u0D28\u0D2E\u0D38\u0D4D\u0D15\u0D3E\u0D30\u0D02",                           // Malayalam
      u"\u0B28\u0B2E\u0B38\u0B4D\u0B15\u0B3E\u0B30",                                 // Oriya
      u"\u0A38\u0A24 \u0A38\u0A4D\u0A30\u0A40 \u0A05\u0A15\u0A3E\u0A32",             // Punjabi
      u"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD",                                 // Tamil
      u"\u0C28\u0C2E\u0C38\u0C4D\u0C15\u0C3E\u0C30\u0C02",                           // Telugu
      u"\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627",                          // Urdu
  };
  for (int n = 1; n <= gsm7::kLanguageCount; ++n) {
    const gsm7::LanguageTables& tables = gsm7::kLanguageTables[n];
    SCOPED_TRACE(tables.name);
    // Spanish has no locking table: its texts are in the default alphabet.
    const char16_t* basic = gsm7::TablesFor(n, n).basic;
    std::u16string every;
    for (int code = 0; code < 128; ++code) {
      if (basic[code] && code != 0x1B) every += basic[code];
      if (tables.single[code]) every += tables.single[code];
    }
    for (int code : {1, 2}) {
      const Read all = BuildAndRead(every, n, code);
      EXPECT_EQ(all.text, every);
      // The language's tables, with or without its locking shift (Turkish letters are all in
      // its single shift table too, and fewer header octets win a tie).
      const std::string id = std::to_string(n);
      EXPECT_TRUE(all.encoding == "L" + id + " S" + id || all.encoding == "L0 S" + id)
          << all.encoding;
      EXPECT_EQ(BuildAndRead(words[n], n, code).text, words[n]) << code;
      EXPECT_EQ(BuildAndRead(Repeated(words[n], 8), -1, code).text, Repeated(words[n], 8));
    }
  }
}

}  // namespace
