// The phone's own PDU code against worked examples of 23.040 PDUs.
#include <gtest/gtest.h>

#include "tools/phonesim/pdu.h"

namespace {

using phonesim::ParsePdu;
using phonesim::Tpdu;
using phonesim::TpduType;

TEST(PhonePdu, ReadsASubmitWithAndWithoutValidity) {
  Tpdu pdu;
  std::string why;
  ASSERT_TRUE(ParsePdu("0031000C919471103254760000AD05C8329BFD06", &pdu, &why)) << why;
  EXPECT_EQ(pdu.type, TpduType::kSubmit);
  EXPECT_EQ(pdu.address, "+491701234567");
  EXPECT_EQ(pdu.address_type, 0x91);
  EXPECT_TRUE(pdu.status_report_requested());
  EXPECT_EQ(pdu.validity, "\xAD");
  EXPECT_EQ(pdu.tpdu_octets, 19);
  EXPECT_EQ(phonesim::MessageText(pdu), "Hello");

  ASSERT_TRUE(ParsePdu("0001000C91947110325476000005C8329BFD06", &pdu, &why)) << why;
  EXPECT_FALSE(pdu.status_report_requested());
  EXPECT_EQ(pdu.tpdu_octets, 18);
  EXPECT_EQ(phonesim::MessageText(pdu), "Hello");
}

TEST(PhonePdu, RefusesMalformedPdus) {
  struct Case {
    const char* hex;
    const char* what;
  };
  const Case cases[] = {
      {"0031000C919471103254760000AD05C8329BFD", "user data one octet short"},
      {"0031000C919471103254760000AD05C8329BFD0600", "one octet too many"},
      {"0031000C919471103254760000AD", "ends before the user data length"},
      {"0031000C919471103254760000ADA1C8329BFD06", "7-bit length beyond 160"},
      {"0033000C919471103254760000AD05C8329BFD06", "reserved message type"},
      {"0031000C91947110325476000", "odd number of digits"},
      {"0031000C9194711032547G0000AD05C8329BFD06", "not hexadecimal"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    Tpdu pdu;
    std::string why;
    EXPECT_FALSE(ParsePdu(c.hex, &pdu, &why)) << c.what;
  }
}

TEST(PhonePdu, BuildsTheDeliverAndStatusReportOfTheExamples) {
  const std::string timestamp("\x42\x11\x21\x31\x00\x00\x40", 7);
  EXPECT_EQ(phonesim::BuildDeliver("+49170101234", "+491701234567", 0, 0, timestamp, 5,
                                   "\xC8\x32\x9B\xFD\x06", false, false),
            "07919471101032F4040C9194711032547600004211213100004005C8329BFD06");
  EXPECT_EQ(phonesim::BuildStatusReport("", 0x2A, "+491701234567", 0x91, timestamp,
                                        std::string("\x42\x11\x21\x31\x05\x00\x40", 7), 0),
            "00062A0C91947110325476421121310000404211213105004000");

  Tpdu report;
  std::string why;
  ASSERT_TRUE(ParsePdu("00062A0C91947110325476421121310000404211213105004000", &report, &why));
  EXPECT_EQ(report.type, TpduType::kStatusReport);
  EXPECT_EQ(report.reference, 0x2A);
  EXPECT_EQ(report.address, "+491701234567");
  EXPECT_EQ(report.status, 0);
}

TEST(PhonePdu, ReadsConcatenatedSevenBitText) {
  // Header 05 00 03 ref 02 01, one fill bit, then "Hi" as septets.
  Tpdu pdu;
  std::string why;
  ASSERT_TRUE(
      ParsePdu("0044"
               "0C91947110325476"
               "0000"
               "42112131000040"
               "09"
               "0500030A0201"
               "9069",
               &pdu, &why))
      << why;
  EXPECT_EQ(phonesim::MessageText(pdu), "Hi");
}

}  // namespace
