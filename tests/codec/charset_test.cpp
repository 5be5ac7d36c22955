#include <gtest/gtest.h>

#include <string>

#include "codec/sms_codec.h"

namespace {

constexpr int kWindows1252 = 1252;
constexpr int kUtf8 = 65001;

// The conversions of one code page.
struct CodePage {
  int number;
  int ClassifyText(const std::string& text) const { return CSmsCodec::ClassifyText(text, number); }
  std::string EncodeGsm7(const std::string& t) const { return CSmsCodec::EncodeGsm7(t, number); }
  std::string DecodeGsm7(const std::string& h) const { return CSmsCodec::DecodeGsm7(h, number); }
  std::string EncodeUcs2(const std::string& t) const { return CSmsCodec::EncodeUcs2(t, number); }
  std::string DecodeUcs2(const std::string& h) const { return CSmsCodec::DecodeUcs2(h, number); }
};

CodePage CodecFor(int code_page) { return CodePage{code_page}; }

TEST(Gsm7, EncodesAndDecodesTextsInEachCodePage) {
  struct Case {
    int code_page;
    std::string text;
    std::string hex;
  } cases[] = {
      {kWindows1252, "Hello", "C8329BFD06"},
      {kWindows1252, "hellohello", "E8329BFD4697D9EC37"},
      {kWindows1252, "ABCDEFGH", "41E19058341E91"},  // eight characters in seven octets
      {kWindows1252, "caf\xE9", "E3B0B900"},         // é is code 0x05
      {kWindows1252, "\xA3\xA4 ", "010808"},         // £ is 0x01, ¤ is 0x10 (lowest positions)
      {kUtf8, "caf\xC3\xA9", "E3B0B900"},            // UTF-8 text: characters, not bytes
      {kUtf8, "\xC2\xA3\xC2\xA4 ", "010808"},
      {0, "caf\xC3\xA9", "E3B0B900"},  // natively the ANSI code page is UTF-8
      {kWindows1252, "", ""},
  };
  for (const Case& c : cases) {
    CodePage codec = CodecFor(c.code_page);
    EXPECT_EQ(codec.EncodeGsm7(c.text), c.hex) << c.text;
    // Code 0x10 is the Greek capital delta, which is what it decodes to.
    if (c.hex != "010808") {
      EXPECT_EQ(codec.DecodeGsm7(c.hex), c.text) << c.hex;
    }
  }
}

TEST(Gsm7, CharactersTheAlphabetLacksBecomeOneSpaceEach) {
  struct Case {
    int code_page;
    std::string text;
  } cases[] = {
      {kWindows1252, "\xE1"},       // á
      {kWindows1252, "\x80"},       // € in Windows-1252
      {kUtf8, "\xC3\xA1"},          // á as two UTF-8 bytes: one character
      {kUtf8, "\xE2\x82\xAC"},      // €
      {kUtf8, "\xF0\x9F\x98\x80"},  // a character outside the basic plane
  };
  CodePage space = CodecFor(kWindows1252);
  for (const Case& c : cases) {
    CodePage codec = CodecFor(c.code_page);
    EXPECT_EQ(codec.EncodeGsm7(c.text), space.EncodeGsm7(" ")) << c.text;
  }
}

TEST(Gsm7, DecodesEveryCodeThroughTheAlphabetTable) {
  // Codes 0 to 127 packed in order. The escape (1B) takes the next code to the extension
  // table, which has nothing for 1C, so Æ shows.
  const std::string all_codes =
      "8080604028180E888462C168381E90886442A9582E988C66C3E9783EA09068442A994EA8946AC56AB95EB0986C"
      "46ABD96EB89C6EC7EBF97EC0A070482C1A8FC8A472C96C3A9FD0A8744AAD5AAFD8AC76CBED7ABFE0B0784C2E9B"
      "CFE8B47ACD6EBBDFF0B87C4EAFDBEFF8BC7ECFEFFBFF";
  const std::string table =
      "@\xC2\xA3$\xC2\xA5\xC3\xA8\xC3\xA9\xC3\xB9\xC3\xAC\xC3\xB2\xC3\x87\x0A\xC3\x98"
      "\xC3\xB8\x0D\xC3\x85\xC3\xA5\xCE\x94_\xCE\xA6\xCE\x93\xCE\x9B\xCE\xA9\xCE\xA0"
      "\xCE\xA8\xCE\xA3\xCE\x98\xCE\x9E\xC3\x86\xC3\xA6\xC3\x9F\xC3\x89 !\x22#\xC2\xA4%"
      "&'()*+,-./0123456789:;<=>?\xC2\xA1"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC3\x84\xC3\x96"
      "\xC3\x91\xC3\x9C\xC2\xA7\xC2\xBF"
      "abcdefghijklmnopqrstuvwxyz\xC3\xA4\xC3\xB6"
      "\xC3\xB1\xC3\xBC\xC3\xA0";
  EXPECT_EQ(CodecFor(kUtf8).DecodeGsm7(all_codes), table);
  // Greek capitals that Windows-1252 lacks show as its default character.
  EXPECT_EQ(CodecFor(kWindows1252).DecodeGsm7("10"), "?");
  EXPECT_EQ(CodecFor(kUtf8).DecodeGsm7("9B32"), "\xE2\x82\xAC");  // escape, 65: the euro sign
}

TEST(Gsm7, HasNoWorkingLimit) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  CodePage codec = CodecFor(kWindows1252);
  std::string hex = codec.EncodeGsm7(text);
  EXPECT_EQ(hex.size(), 2u * 1750);
  EXPECT_EQ(codec.DecodeGsm7(hex), text);
}

TEST(ClassifyText, ChoosesTheAlphabetATextNeeds) {
  struct Case {
    int code_page;
    std::string text;
    int alphabet;
  } cases[] = {
      {kWindows1252, "Hello", CSmsCodec::TEXT_GSM7},
      {kWindows1252, "caf\xE9", CSmsCodec::TEXT_GSM7},
      {kWindows1252, "a\xE1", CSmsCodec::TEXT_GSM7},  // á is not in the table: sent as a space
      {kWindows1252, "a{b", CSmsCodec::TEXT_UCS2},
      {kWindows1252, "2^3", CSmsCodec::TEXT_UCS2},
      {kWindows1252, "x|y", CSmsCodec::TEXT_UCS2},
      {kWindows1252, "L35&^x", CSmsCodec::TEXT_8BIT},
      {kWindows1252, "tune L35", CSmsCodec::TEXT_8BIT},
      {kWindows1252, "price 5\x80", CSmsCodec::TEXT_UCS2},  // € is the last character
      {kUtf8, "caf\xC3\xA9", CSmsCodec::TEXT_GSM7},
      {kUtf8, "\xD0\x9F\xD1\x80\xD0\xB8", CSmsCodec::TEXT_UCS2},  // Cyrillic
      {kUtf8, "", CSmsCodec::TEXT_GSM7},
  };
  for (const Case& c : cases) {
    CodePage codec = CodecFor(c.code_page);
    EXPECT_EQ(codec.ClassifyText(c.text), c.alphabet) << c.text;
  }
}

TEST(Ucs2, EncodesUtf16UnitsHighByteFirst) {
  struct Case {
    int code_page;
    std::string text;
    std::string hex;
  } cases[] = {
      {kWindows1252, "AB", "00410042"},
      {kWindows1252, "\x80\xE9", "20AC00E9"},
      {kUtf8, "\xD0\x96", "0416"},
      {kUtf8, "\xF0\x9F\x98\x80", "D83DDE00"},  // a surrogate pair
      {1251, "\xC6", "0416"},
      {kWindows1252, "", ""},
  };
  for (const Case& c : cases) {
    CodePage codec = CodecFor(c.code_page);
    EXPECT_EQ(codec.EncodeUcs2(c.text), c.hex) << c.text;
    EXPECT_EQ(codec.DecodeUcs2(c.hex), c.text) << c.hex;
  }
}

TEST(Ucs2, DecodingEndsAtUnitZeroAndKeepsToWholeUnits) {
  CodePage codec = CodecFor(kWindows1252);
  EXPECT_EQ(codec.DecodeUcs2("004100000042"), "A");
  EXPECT_EQ(codec.DecodeUcs2("0041004"), "A");              // a broken last unit is left out
  EXPECT_EQ(codec.DecodeUcs2("0041XY42"), "AB");            // an octet that is not hex reads as 0
  EXPECT_EQ(codec.DecodeUcs2("0416"), "?");                 // Ж: Windows-1252 lacks it
  EXPECT_EQ(CodecFor(kUtf8).DecodeUcs2("D83D0041"), "?A");  // an unpaired surrogate
}

TEST(Ucs2, HasNoWorkingLimit) {
  std::string text(1000, 'x');
  CodePage codec = CodecFor(kWindows1252);
  EXPECT_EQ(codec.DecodeUcs2(codec.EncodeUcs2(text)), text);
}

TEST(Ucs2, AnUnknownCodePageGivesEmptyText) {
  CodePage codec = CodecFor(99999);
  EXPECT_EQ(codec.EncodeUcs2("abc"), "");
  EXPECT_EQ(codec.ClassifyText("a\xE9"), CSmsCodec::TEXT_GSM7);
  EXPECT_EQ(codec.EncodeGsm7("\xE9"), "05");  // bytes read as Windows-1252
}

TEST(HexText, OctetsAndBytes) {
  EXPECT_EQ(CSmsCodec::EncodeOctets(std::string("\x00\x0A\xFF", 3)), "000AFF");
  EXPECT_EQ(CSmsCodec::DecodeOctets("000aFF"), std::string("\x00\x0A\xFF", 3));
  EXPECT_EQ(CSmsCodec::DecodeOctets("41G2423"), std::string("A\0B", 3));  // bad pair, lone digit
  const unsigned char bytes[] = {0x05, 0xA0};
  EXPECT_EQ(CSmsCodec::HexOfBytes(bytes, 2), "05A0");
  EXPECT_EQ(CSmsCodec::HexOctet(10), "0A");
  EXPECT_EQ(CSmsCodec::HexOctet(0x1FF), "FF");
}

TEST(HexText, ReadsStayInsideTheText) {
  const std::string pdu = "0A1B2";
  EXPECT_EQ(CSmsCodec::ReadOctet(pdu, 0), 0x0A);
  EXPECT_EQ(CSmsCodec::ReadOctet(pdu, 1), 0x1B);
  EXPECT_EQ(CSmsCodec::ReadOctet(pdu, 2), 0);  // lone digit
  EXPECT_EQ(CSmsCodec::ReadOctet(pdu, 400), 0);
  EXPECT_EQ(CSmsCodec::ReadOctet(pdu, -1), 0);
  EXPECT_EQ(CSmsCodec::ReadOctet("Z1", 0), 0);
}

TEST(HexText, SwapsSemiOctetPairs) {
  EXPECT_EQ(CSmsCodec::SwapSemiOctets("4211213100"), "2411121300");
  EXPECT_EQ(CSmsCodec::SwapSemiOctets("12345"), "21435");
  EXPECT_EQ(CSmsCodec::SwapSemiOctets(""), "");
}

TEST(Address, EncodesNumbersAsSemiOctets) {
  struct Case {
    std::string number;
    int type;
    int length;
    std::string digits;
  } cases[] = {
      {"+4912345", 0x91, 7, "942143F5"},
      {"0123", 0x81, 4, "1032"},
      {"+491701234567", 0x91, 12, "947110325476"},
      {"0123456789", 0x81, 10, "1032547698"},
      {"*100#", 0x81, 5, "1A00FB"},  // "*" and "#" are the semi-octets A and B
  };
  for (const Case& c : cases) {
    CSmsCodec::Address address = CSmsCodec::EncodeAddress(c.number);
    EXPECT_EQ(address.type, c.type) << c.number;
    EXPECT_EQ(address.length, c.length) << c.number;
    EXPECT_EQ(address.digits, c.digits) << c.number;
  }
}

}  // namespace
