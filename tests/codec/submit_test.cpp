#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "codec/sms_codec.h"
#include "link/result_codes.h"

namespace {

// The request every builder test starts from: Hello to +491701234567 as text, Windows-1252.
CSmsCodec Request(int code, const std::string& text, int need_report = 1, int validity = 10080) {
  CSmsCodec codec;
  codec.destination = "+491701234567";
  codec.text = text;
  codec.code = code;
  codec.need_report = need_report;
  codec.validity = validity;
  codec.encode_code_page = 1252;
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
    CSmsCodec codec = Request(1, "Hello", c.need_report, c.validity);
    ASSERT_EQ(codec.BuildTextPdus(), rc::kOk);
    ASSERT_EQ(codec.part_count, 1);
    EXPECT_EQ(codec.pdus[0], c.pdu);
    EXPECT_EQ(TpduLength(codec.pdus[0]), c.tpdu_length);
    EXPECT_EQ(codec.need_report, c.need_report);  // the request keeps its own value
  }
}

TEST(BuildTextPdus, NationalNumber) {
  CSmsCodec codec = Request(1, "Hello", 0, 0);
  codec.destination = "0123456789";
  ASSERT_EQ(codec.BuildTextPdus(), rc::kOk);
  EXPECT_EQ(codec.pdus[0], "0001000A8110325476980000" "05C8329BFD06");
}

TEST(BuildTextPdus, DataCodingSchemeFollowsCodeAndAlphabet) {
  struct Case {
    int code;
    std::string text;
    std::string dcs;
  } cases[] = {
      {1, "Hello", "00"},     {5, "Hello", "00"},     {1, "a{b}", "08"},
      {1, "L35&x", "04"},     {3, "Hello", "10"},     {3, "a{b}", "18"},
      {3, "L35&x", "14"},     {4, "Hi", "08"},
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Request(c.code, c.text);
    ASSERT_EQ(codec.BuildTextPdus(), rc::kOk) << c.text;
    EXPECT_EQ(Octet(codec.pdus[0], 12), c.dcs) << c.code << " " << c.text;
  }
}

TEST(BuildTextPdus, UserDataInEachAlphabet) {
  struct Case {
    int code;
    std::string text;
    std::string text_after;  // the request's text once built
    std::string udl_and_data;
  } cases[] = {
      {4, "Hi", "^Hi^", "080001004800690001"},
      {4, "a^b", "a^b", "06006100010062"},   // already marked: kept, every ^ becomes U+0001
      {1, "a{", "a{", "040061007B"},
      {1, "L35&", "L35&", "044C333526"},
      {1, "caf\xE9", "caf\xE9", "04E3B0B900"},  // UDL counts septets
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Request(c.code, c.text);
    ASSERT_EQ(codec.BuildTextPdus(), rc::kOk) << c.text;
    EXPECT_EQ(codec.text, c.text_after);
    EXPECT_EQ(codec.pdus[0].substr(28), c.udl_and_data) << c.text;
  }
}

TEST(BuildTextPdus, Utf8TextIsSentByCharacters) {
  CSmsCodec codec = Request(1, "caf\xC3\xA9");
  codec.encode_code_page = 65001;
  ASSERT_EQ(codec.BuildTextPdus(), rc::kOk);
  EXPECT_EQ(codec.pdus[0].substr(24), "00AD04E3B0B900");

  CSmsCodec cyrillic = Request(1, "\xD0\x96\xD0\xB0");  // Жа
  cyrillic.encode_code_page = 65001;
  ASSERT_EQ(cyrillic.BuildTextPdus(), rc::kOk);
  EXPECT_EQ(cyrillic.pdus[0].substr(24), "08AD0404160430");
}

TEST(BuildTextPdus, SplitsAfter160SeptetsAndReportsOnTheLastPart) {
  CSmsCodec one = Request(1, std::string(160, 'A'));
  ASSERT_EQ(one.BuildTextPdus(), rc::kOk);
  ASSERT_EQ(one.part_count, 1);
  EXPECT_EQ(Octet(one.pdus[0], 1), "31");
  EXPECT_EQ(Octet(one.pdus[0], 14), "A0");
  EXPECT_EQ(UserData(one.pdus[0]).size(), 280u);

  CSmsCodec two = Request(1, std::string(161, 'A'));
  ASSERT_EQ(two.BuildTextPdus(), rc::kOk);
  ASSERT_EQ(two.part_count, 2);
  EXPECT_EQ(Octet(two.pdus[0], 1), "11");  // no status report for the first part
  EXPECT_EQ(Octet(two.pdus[0], 14), "A0");
  EXPECT_EQ(UserData(two.pdus[0]), UserData(one.pdus[0]));
  EXPECT_EQ(Octet(two.pdus[1], 1), "31");
  EXPECT_EQ(Octet(two.pdus[1], 14), "01");
  EXPECT_EQ(UserData(two.pdus[1]), "41");
}

TEST(BuildTextPdus, SplitsUcs2After70Characters) {
  CSmsCodec codec = Request(1, std::string(71, '~'));
  ASSERT_EQ(codec.BuildTextPdus(), rc::kOk);
  ASSERT_EQ(codec.part_count, 2);
  EXPECT_EQ(Octet(codec.pdus[0], 14), "8C");
  EXPECT_EQ(Octet(codec.pdus[1], 14), "02");
  EXPECT_EQ(UserData(codec.pdus[1]), "007E");
}

TEST(BuildTextPdus, SixtyFourPartsAtMost) {
  CSmsCodec fits = Request(1, std::string(64 * 160, 'A'));
  ASSERT_EQ(fits.BuildTextPdus(), rc::kOk);
  EXPECT_EQ(fits.part_count, 64);

  CSmsCodec too_long = Request(1, std::string(64 * 160 + 1, 'A'));
  EXPECT_EQ(too_long.BuildTextPdus(), rc::kCannotBuild);
}

TEST(BuildTextPdus, EmptyTextGivesAnEmptyList) {
  CSmsCodec codec = Request(1, "");
  codec.part_count = 5;
  EXPECT_EQ(codec.BuildTextPdus(), rc::kOk);
  EXPECT_EQ(codec.part_count, 0);
}

TEST(BuildSubmitHeader, RefusesDestinationsATpDaCannotCarry) {
  for (const char* destination :
       {"", "+", "+49 170 1234567", "0170-1234567", "123\x1A", "12\r", "*1A0#",
        "123456789012345678901"}) {
    CSmsCodec codec = Request(1, "Hello");
    codec.destination = destination;
    codec.part_count = 1;
    codec.pdus[0] = "earlier";
    EXPECT_EQ(codec.BuildTextPdus(), rc::kCannotBuild) << destination;
    EXPECT_EQ(codec.header, "") << destination;
    EXPECT_EQ(codec.part_count, 1);
    EXPECT_EQ(codec.pdus[0], "earlier");
  }
  CSmsCodec twenty = Request(1, "Hello");
  twenty.destination = "12345678901234567890";
  EXPECT_EQ(twenty.BuildTextPdus(), rc::kOk);
  CSmsCodec service = Request(1, "Hello");
  service.destination = "*100#";
  EXPECT_EQ(service.BuildTextPdus(), rc::kOk);
}

TEST(BuildSubmitHeader, RelativeValidityPeriod) {
  struct Case {
    int minutes;
    std::string vp;
  } cases[] = {
      {5, "00"},      {10, "01"},      {719, "8E"},   {720, "8F"},    {1439, "A6"},
      {1440, "A7"},   {10080, "AD"},   {43199, "C3"}, {43200, "C4"},  {302399, "DD"},
      {302400, "FF"}, {1000000, "FF"}, {1, "00"},
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Request(1, "Hello", 0, c.minutes);
    ASSERT_EQ(codec.BuildSubmitHeader(), rc::kOk);
    EXPECT_EQ(codec.header, "0011000C919471103254760000" + c.vp) << c.minutes;
  }
  CSmsCodec negative = Request(1, "Hello", 0, -5);
  ASSERT_EQ(negative.BuildSubmitHeader(), rc::kOk);
  EXPECT_EQ(negative.header, "0001000C919471103254760000");
}

TEST(BuildSubmitHeader, UsesAGivenDcsAndSetsUdhi) {
  CSmsCodec codec = Request(1, "a{", 0, 0);
  codec.dcs = 0xF5;
  codec.udhi = 1;
  ASSERT_EQ(codec.BuildSubmitHeader(), rc::kOk);
  EXPECT_EQ(codec.header, "0041000C9194711032547600F5");
}

// A long text of Code 2 in 8-bit data: `octets` bytes of text.
CSmsCodec LongText(std::size_t octets) { return Request(2, std::string(octets, 'x')); }

TEST(LongText, ThreeHundredOctetsInThreeConcatenatedParts) {
  CSmsCodec codec = LongText(300);
  ASSERT_EQ(codec.BuildEmsPdus(), rc::kOk);
  ASSERT_EQ(codec.part_count, 3);
  const std::string reference = Octet(codec.pdus[0], 18);
  struct Part {
    std::string first_octet, udl, sequence;
    std::size_t octets;
  } parts[] = {{"51", "8C", "01", 134}, {"51", "8C", "02", 134}, {"71", "26", "03", 32}};
  for (int i = 0; i < 3; ++i) {
    const std::string& pdu = codec.pdus[i];
    EXPECT_EQ(Octet(pdu, 1), parts[i].first_octet) << i;
    EXPECT_EQ(Octet(pdu, 12), "04") << i;
    EXPECT_EQ(Octet(pdu, 14), parts[i].udl) << i;
    EXPECT_EQ(UserData(pdu), "050003" + reference + "03" + parts[i].sequence +
                                 CSmsCodec::EncodeOctets(std::string(parts[i].octets, 'x')))
        << i;
  }
}

TEST(LongText, UpTo140OctetsIsOnePlainMessage) {
  CSmsCodec codec = LongText(140);
  ASSERT_EQ(codec.BuildEmsPdus(), rc::kOk);
  ASSERT_EQ(codec.part_count, 1);
  EXPECT_EQ(Octet(codec.pdus[0], 1), "31");  // no TP-UDHI
  EXPECT_EQ(Octet(codec.pdus[0], 14), "8C");
  EXPECT_EQ(UserData(codec.pdus[0]), CSmsCodec::EncodeOctets(std::string(140, 'x')));
}

TEST(LongText, Ucs2PartsCarry67Characters) {
  CSmsCodec codec = Request(2, std::string(71, '~'));
  ASSERT_EQ(codec.BuildEmsPdus(), rc::kOk);
  ASSERT_EQ(codec.part_count, 2);
  EXPECT_EQ(Octet(codec.pdus[0], 12), "08");
  EXPECT_EQ(Octet(codec.pdus[0], 14), "8C");
  EXPECT_EQ(Octet(codec.pdus[1], 14), "0E");  // four characters and the six header octets
  EXPECT_EQ(UserData(codec.pdus[1]).substr(12), "007E007E007E007E");
}

TEST(LongText, ClassBitsAreNeverSet) {
  CSmsCodec codec = LongText(10);
  codec.dcs = 0x10;
  ASSERT_EQ(codec.BuildEmsPdus(), rc::kOk);
  EXPECT_EQ(Octet(codec.pdus[0], 12), "04");
}

TEST(LongText, MoreThan64PartsIsRefused) {
  CSmsCodec fits = LongText(64 * 134);
  ASSERT_EQ(fits.BuildEmsPdus(), rc::kOk);
  EXPECT_EQ(fits.part_count, 64);
  CSmsCodec too_long = LongText(64 * 134 + 1);
  EXPECT_EQ(too_long.BuildEmsPdus(), rc::kCannotBuild);
}

TEST(LongText, EveryMessageTakesTheNextReference) {
  CSmsCodec first = LongText(200);
  CSmsCodec second = LongText(200);
  ASSERT_EQ(first.BuildEmsPdus(), rc::kOk);
  ASSERT_EQ(second.BuildEmsPdus(), rc::kOk);
  int a = CSmsCodec::ReadOctet(first.pdus[1], 18);
  int b = CSmsCodec::ReadOctet(second.pdus[0], 18);
  EXPECT_EQ(b, (a + 1) % 256);
  EXPECT_EQ(CSmsCodec::ReadOctet(first.pdus[0], 18), a);
}

TEST(LongText, TheFirstMessageOfTheProcessUsesReference18) {
  // A fresh process: the reference is process-wide.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CSmsCodec codec = LongText(200);
        codec.BuildEmsPdus();
        std::exit(CSmsCodec::ReadOctet(codec.pdus[0], 18));
      },
      ::testing::ExitedWithCode(0x12), "");
}

TEST(BuildEmsPdus, RefusesKindsItDoesNotBuild) {
  CSmsCodec codec = Request(1, "Hello");
  EXPECT_EQ(codec.BuildEmsPdus(), rc::kCannotBuild);
}

}  // namespace
