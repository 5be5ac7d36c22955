#include <gtest/gtest.h>

#include <string>

#include "codec/sms_codec.h"
#include "link/result_codes.h"

namespace {

// SMS-DELIVER from +491701234567 through the centre +4917010101234, 12 Nov 2024 13:00:00.
const std::string kDeliverHead = "07919471101032F4" "04" "0C91947110325476" "00";
const std::string kStamp = "42112131000040";

// A DELIVER with this first octet, TP-DCS and TP-UDL + user data.
std::string Deliver(const std::string& first, const std::string& dcs, const std::string& ud) {
  return "07919471101032F4" + first + "0C91947110325476" "00" + dcs + kStamp + ud;
}

CSmsCodec Parsed(const std::string& pdu, int status = 0, int code_page = 1252) {
  CSmsCodec codec;
  codec.decode_code_page = code_page;
  codec.received.pdu = pdu;
  codec.received.status = status;
  codec.received.index = 7;
  EXPECT_EQ(codec.ParseReceivedPdu(), rc::kOk) << pdu;
  return codec;
}

TEST(ParseReceivedPdu, Messages) {
  struct Case {
    std::string pdu;
    int status;
    std::string phone, time, text;
    int code;
  } cases[] = {
      {Deliver("04", "00", "05C8329BFD06"), 0, "+491701234567", "241112130000", "Hello", 1},
      {Deliver("04", "00", "05C8329BFD06"), 1, "+491701234567", "241112130000", "Hello", 1},
      {Deliver("04", "10", "05C8329BFD06"), 0, "+491701234567", "241112130000", "Hello", 3},
      {Deliver("04", "08", "080001004800690001"), 0, "+491701234567", "241112130000", "^Hi^", 4},
      {Deliver("04", "08", "0400480069"), 0, "+491701234567", "241112130000", "Hi", 1},
      {Deliver("04", "18", "0400480069"), 0, "+491701234567", "241112130000", "Hi", 3},
      {Deliver("04", "04", "03414243"), 0, "+491701234567", "241112130000", "ABC", 5},
      {Deliver("04", "F5", "03414243"), 0, "+491701234567", "241112130000", "ABC", 5},
      // 8-bit data marked as 7-bit: the 8-bit reading holds more plain text.
      {Deliver("04", "00", "03414243"), 0, "+491701234567", "241112130000", "ABC", 5},
      // A stored SUBMIT, with and without a relative validity period.
      {"0011000C919471103254760000AD05C8329BFD06", 2, "+491701234567", "000101000000", "Hello", 1},
      {"0001000C91947110325476000005C8329BFD06", 3, "+491701234567", "000101000000", "Hello", 1},
      // Absolute and enhanced validity periods are seven octets.
      {"0019000C91947110325476000042112131000040" "05C8329BFD06", 2, "+491701234567",
       "000101000000", "Hello", 1},
      {"0009000C91947110325476000001000000000000" "05C8329BFD06", 2, "+491701234567",
       "000101000000", "Hello", 1},
      // A national sender and a service centre field of length 0.
      {"00" "04" "0A8110325476980000" + kStamp + "05C8329BFD06", 0, "0123456789",
       "241112130000", "Hello", 1},
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(c.pdu, c.status);
    EXPECT_EQ(codec.received.phone, c.phone) << c.pdu;
    EXPECT_EQ(codec.received.time, c.time) << c.pdu;
    EXPECT_EQ(codec.received.text, c.text) << c.pdu;
    EXPECT_EQ(codec.received.code, c.code) << c.pdu;
    EXPECT_EQ(codec.received.index, 7) << c.pdu;
  }
}

TEST(ParseReceivedPdu, KeepsTheTpDcsAndUserDataInTheWorkFields) {
  CSmsCodec codec = Parsed(Deliver("04", "10", "05C8329BFD06"));
  EXPECT_EQ(codec.dcs, 0x10);
  EXPECT_EQ(codec.user_data, "C8329BFD06");
}

TEST(ParseReceivedPdu, StatusReports) {
  const std::string report = "00" "06" "2A" "0C91947110325476" "42112131000040" "42112131050040";
  struct Case {
    std::string status;
    std::string text;
    int delivered;
  } cases[] = {
      {"00", "241112135000 Delivered ", 1},
      {"45", "241112135000 Rejected ", 0},
      {"", "241112135000 Rejected ", 0},  // cut off before TP-ST: not known to be delivered
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(report + c.status);
    EXPECT_EQ(codec.received.code, 6);
    EXPECT_EQ(codec.received.index, 42);
    EXPECT_EQ(codec.received.phone, "+491701234567");
    EXPECT_EQ(codec.received.time, "241112130000");
    EXPECT_EQ(codec.received.text, c.text);
    EXPECT_EQ(codec.received.delivered, c.delivered);
  }
}

TEST(ParseReceivedPdu, UserDataHeaderIsDroppedWhenTpUdhiSaysSo) {
  struct Case {
    std::string pdu;
    int code_page;
    std::string text;
  } cases[] = {
      {Deliver("44", "04", "09050003120201414243"), 1252, "ABC"},
      {Deliver("44", "08", "0A05000312020100410042"), 1252, "AB"},
      // 7-bit: the text starts after the header's fill bit; TP-UDL counts the header's septets.
      {Deliver("44", "00", "0C0500032A0201906536FB0D"), 1252, "Hello"},
      // Without TP-UDHI nothing is a header, whatever the data begins with.
      {Deliver("04", "04", "06050003120201"), 1252, std::string("\x05\x00\x03\x12\x02\x01", 6)},
      {Deliver("04", "08", "0404100411"), 65001, "\xD0\x90\xD0\x91"},  // АБ
      // A header longer than the data leaves no text.
      {Deliver("44", "04", "0209FF"), 1252, ""},
      {Deliver("44", "00", "0209FF"), 1252, ""},
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(c.pdu, 0, c.code_page);
    EXPECT_EQ(codec.received.text, c.text) << c.pdu;
  }
}

TEST(ParseReceivedPdu, DecodesIntoTheDecodeCodePage) {
  const std::string pdu = Deliver("04", "00", "04E3B0B900");  // café
  EXPECT_EQ(Parsed(pdu, 0, 1252).received.text, "caf\xE9");
  EXPECT_EQ(Parsed(pdu, 0, 65001).received.text, "caf\xC3\xA9");
}

TEST(ParseReceivedPdu, TooShortAPduIsRefused) {
  CSmsCodec codec;
  codec.received.phone = "old";
  codec.received.text = "old";
  codec.received.time = "old";
  codec.received.code = 1;
  codec.received.pdu = "07";
  EXPECT_EQ(codec.ParseReceivedPdu(), rc::kBadPdu);
  EXPECT_EQ(codec.received.phone, "");
  EXPECT_EQ(codec.received.text, "");
  EXPECT_EQ(codec.received.time, "");
  EXPECT_EQ(codec.received.code, 0);
}

TEST(ParseReceivedPdu, TruncatedPdusGiveEmptyFields) {
  struct Case {
    std::string pdu;
    std::string phone, time, text;
  } cases[] = {
      {kDeliverHead, "+491701234567", "", ""},
      {kDeliverHead + "00" + kStamp, "+491701234567", "241112130000", ""},
      {kDeliverHead + "00" + kStamp + "05C832", "+491701234567", "241112130000", "He"},
      {kDeliverHead + "00" + "42112", "+491701234567", "24112", ""},
      {"07919471101032F4040C919471", "+4917", "", ""},
      {"FF04", "", "", ""},
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(c.pdu);
    EXPECT_EQ(codec.received.phone, c.phone) << c.pdu;
    EXPECT_EQ(codec.received.time, c.time) << c.pdu;
    EXPECT_EQ(codec.received.text, c.text) << c.pdu;
  }
}

TEST(ParseReceivedPdu, GarbledPdusParseWithoutReadingPastTheText) {
  // Under the sanitizers any read outside the text fails this test.
  const std::string deliver = Deliver("44", "00", "0C0500032A0201906536FB0D");
  for (std::size_t length = 4; length <= deliver.size(); ++length) Parsed(deliver.substr(0, length));
  for (const std::string& pdu : {std::string("ZZZZZZZZ"), std::string("0791947110103"),
                                 std::string("00FFFFFFFFFFFFFFFFFFFF"),
                                 std::string("07919471101032F4440C91947110325476000842")}) {
    Parsed(pdu, 0);
    Parsed(pdu, 2);
  }
}

}  // namespace
