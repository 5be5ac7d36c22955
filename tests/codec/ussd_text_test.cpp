// USSD strings: the coding groups, the packed request form, and answers given as hex.
#include "codec/ussd_text.h"

#include <gtest/gtest.h>

namespace {

using ussd::Coding;

TEST(UssdText, TheCodingSchemeNamesTheAlphabet) {
  const struct {
    int dcs;
    Coding coding;
  } cases[] = {
      {0x0F, Coding::kGsm7}, {0x00, Coding::kGsm7},     {0x10, Coding::kGsm7},
      {0x11, Coding::kUcs2}, {0x40, Coding::kGsm7},     {0x44, Coding::kEightBit},
      {0x48, Coding::kUcs2}, {0x60, Coding::kGsm7},     {0x98, Coding::kUcs2},
      {0xF0, Coding::kGsm7}, {0xF4, Coding::kEightBit}, {0x30, Coding::kGsm7},
      {-1, Coding::kGsm7},   {300, Coding::kGsm7},
  };
  for (const auto& c : cases) EXPECT_EQ(ussd::CodingOf(c.dcs), c.coding) << c.dcs;
}

TEST(UssdText, RequestsPackIntoSeptets) {
  EXPECT_EQ(ussd::PackedRequest(u"*100#"), "AA180C3602");
  // Seven characters leave seven spare bits: a CR pads them, not zeros that read as "@".
  const auto seven = ussd::PackedRequest(u"*123*1#");
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->size(), 14u);
  EXPECT_EQ(seven->substr(12), "1A");
  EXPECT_EQ(ussd::DecodeHexString(*seven, Coding::kGsm7, true), u"*123*1#");
  EXPECT_FALSE(ussd::PackedRequest(u"\u4E2D")) << "no GSM code";
}

TEST(UssdText, AnswersGivenAsHex) {
  const struct {
    const char* str;
    Coding coding;
    bool packed;
    std::optional<std::u16string> text;
  } cases[] = {
      {"E8329BFD4697D9EC37", Coding::kGsm7, false, u"hellohello"},
      {"004B0050004E", Coding::kUcs2, false, u"KPN"},
      {"041F04400438043204350442", Coding::kUcs2, false, u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"48656C6C6F", Coding::kEightBit, false, u"Hello"},
      // Text in the phone's character set is not hex, or only digits: left to the caller.
      {"Balance 5.00 EUR", Coding::kGsm7, false, std::nullopt},
      {"1234", Coding::kGsm7, false, std::nullopt},
      {"31D98C06", Coding::kGsm7, true, u"1234"},
      {"004B005", Coding::kUcs2, false, std::nullopt},
      {"004B00", Coding::kUcs2, false, std::nullopt},
      {"", Coding::kGsm7, true, std::nullopt},
      // Seven octets whose spare bits are zeros: no "@" at the end.
      {"31D98C56B3DD00", Coding::kGsm7, true, u"1234567"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ussd::DecodeHexString(c.str, c.coding, c.packed), c.text) << c.str;
}

}  // namespace
