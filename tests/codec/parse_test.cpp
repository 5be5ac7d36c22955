#include <gtest/gtest.h>

#include <string>

#include "codec/received_message.h"
#include "codec/sms_codec.h"
#include "base/result_codes.h"

namespace {

// SMS-DELIVER from +491701234567 through the centre +4917010101234, 12 Nov 2024 13:00:00 +01:00.
const std::string kDeliverHead =
    "07919471101032F4"
    "04"
    "0C91947110325476"
    "00";
const std::string kStamp = "42112131000040";

// A DELIVER with this first octet, TP-DCS and TP-UDL + user data. The user data of the rows
// below was packed by hand from the alphabet tables of the standard, not by this codec.
std::string Deliver(const std::string& first, const std::string& dcs, const std::string& ud) {
  return "07919471101032F4" + first +
         "0C91947110325476"
         "00" +
         dcs + kStamp + ud;
}

// The same from the sender address given (length, type, value).
std::string DeliverFrom(const std::string& address) {
  return "00"
         "04" +
         address +
         "00"
         "00" +
         kStamp + "05C8329BFD06";
}

CSmsCodec Parsed(const std::string& pdu, int status = 0, int code_page = 65001) {
  CSmsCodec codec;
  codec.received.pdu = pdu;
  codec.received.status = status;
  codec.received.index = 7;
  EXPECT_EQ(CSmsCodec::ParseReceivedPdu(codec.received, code_page), rc::kOk) << pdu;
  return codec;
}

TEST(ParseReceivedPdu, PublishedCaptures) {
  // Two SMS-DELIVERs as captured and published with their decoding.
  CSmsCodec hello =
      Parsed("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37");
  EXPECT_EQ(hello.received.phone, "27838890001");
  EXPECT_EQ(hello.received.time, "990329151659");
  EXPECT_EQ(hello.received.decoded.zone, 8);  // +02:00
  EXPECT_EQ(hello.received.text, "hellohello");
  EXPECT_EQ(hello.received.code, 1);
  CSmsCodec how =
      Parsed("07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07");
  EXPECT_EQ(how.received.phone, "+31641600986");
  EXPECT_EQ(how.received.time, "020826193741");
  EXPECT_EQ(how.received.text, "How are you?");
}

TEST(ParseReceivedPdu, AlphabetByCodingGroup) {
  const std::string hello = "05C8329BFD06";
  const std::string hi = "0400480069";
  struct Case {
    std::string dcs, ud;
    std::string text;  // UTF-8
    int code;
    int message_class;
  } cases[] = {
      // General data coding: bits 2-3 give the alphabet, bit 4 a message class.
      {"00", hello, "Hello", 1, -1},
      {"00", "080E87C3E170381C",
       "\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85"
       "\xC3\x85",
       1, -1},  // ÅÅÅÅÅÅÅÅ
      {"00", "0B9C8503D4613C409C8503",
       "\xC3\x86\xC3\x98\xC3\x85 \xC3\xA6\xC3\xB8\xC3\xA5 \xC3\x86\xC3\x98\xC3\x85", 1, -1},
      {"10", hello, "Hello", 3, 0},
      {"04", "03414243", "ABC", 5, -1},
      {"14", "03414243", "ABC", 3, 0},
      {"08", hi, "Hi", 1, -1},
      {"18", hi, "Hi", 3, 0},
      {"08", "080001004800690001", "^Hi^", 4, -1},  // flash marks
      {"0C", hello, "Hello", 1, -1},                // reserved alphabet: the default one
      {"20", "03414243", "ABC", 5, -1},             // compressed: the octets as they are
      {"32", "03414243", "ABC", 5, 2},
      // Automatic deletion: the same bits.
      {"40", hello, "Hello", 1, -1},
      {"44", "03414243", "ABC", 5, -1},
      {"48", hi, "Hi", 1, -1},
      {"51", hello, "Hello", 1, 1},
      // Reserved groups: the default alphabet.
      {"80", hello, "Hello", 1, -1},
      // Message waiting: C and D in the default alphabet, E in UCS2.
      {"C0", hello, "Hello", 1, -1},
      {"C8", hello, "Hello", 1, -1},  // a voice mail notice
      {"D9", hello, "Hello", 1, -1},
      {"E8", hi, "Hi", 1, -1},
      // Data coding with message class: bit 2 gives 7-bit or 8-bit.
      {"F0", hello, "Hello", 3, 0},
      {"F1", hello, "Hello", 1, 1},
      {"F5", "03414243", "ABC", 5, 1},
      {"FB", hello, "Hello", 1, 3},
      // Only class 0 is shown at once; classes 1 to 3 say where a text is kept.
      {"11", hello, "Hello", 1, 1},
      {"12", hello, "Hello", 1, 2},
      {"13", hello, "Hello", 1, 3},
      {"19", hi, "Hi", 1, 1},
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(Deliver("04", c.dcs, c.ud));
    EXPECT_EQ(codec.received.text, c.text) << c.dcs;
    EXPECT_EQ(codec.received.code, c.code) << c.dcs;
    EXPECT_EQ(codec.received.decoded.message_class, c.message_class) << c.dcs;
    EXPECT_EQ(codec.received.decoded.dcs, std::stoi(c.dcs, nullptr, 16));
  }
}

TEST(ParseReceivedPdu, ExtensionTable) {
  struct Case {
    std::string ud;
    int code_page;
    std::string text;
  } cases[] = {
      {"0A800D8A5E98D337A910", 65001, "@{t\xC3\xA9st}!"},
      {"0A800D8A5E98D337A910", 1252, "@{t\xE9st}!"},
      {"029B32", 65001, "\xE2\x82\xAC"},  // €
      {"029B32", 1252, "\x80"},
      {"029B32", 1251, "\x88"},
      {"011B", 65001, ""},  // an escape with nothing after it
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parsed(Deliver("04", "00", c.ud), 0, c.code_page).received.text, c.text) << c.ud;
}

TEST(ParseReceivedPdu, Senders) {
  struct Case {
    std::string address;
    std::string phone;
  } cases[] = {
      {"0C91947110325476", "+491701234567"},
      {"0A8110325476980000", "0123456789"},
      // Alphanumeric (type of number 101): GSM 7-bit text in the semi-octets the length counts.
      {"0ED0D637396C7EBBCB", "Vodafone"},
      {"06D0442413", "DHL"},
      {"10D0537858BE0ECFE765", "Sparkasse"},
      {"0DD14F1928E936BF01", "O2 Info"},
      // Two characters take 14 bits: the last two of four semi-octets are fill, not text.
      {"04D04F19", "O2"},
      {"04D04FD9", "O2"},  // fill bits set
      // Semi-octets A and B are the "*" and "#" of a service number.
      {"05811A00FB", "*100#"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parsed(DeliverFrom(c.address)).received.phone, c.phone) << c.address;
}

TEST(ParseReceivedPdu, TimeZones) {
  struct Case {
    std::string stamp;
    int zone;
  } cases[] = {{"42112131000040", 4},
               {"4211213100008A", -28},
               {"42112131000000", 0},
               {"42112131000023", 32}};
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(kDeliverHead + "00" + c.stamp + "05C8329BFD06");
    EXPECT_EQ(codec.received.time, "241112130000");
    EXPECT_EQ(codec.received.decoded.zone, c.zone) << c.stamp;
  }
}

TEST(ParseReceivedPdu, StoredSubmits) {
  for (const std::string pdu : {
           "0011000C919471103254760000AD05C8329BFD06",  // relative validity
           "0001000C91947110325476000005C8329BFD06",    // none
           "0019000C91947110325476000042112131000040"
           "05C8329BFD06",  // absolute
           "0009000C91947110325476000001000000000000"
           "05C8329BFD06",  // enhanced
       }) {
    CSmsCodec codec = Parsed(pdu, 2);
    EXPECT_EQ(codec.received.phone, "+491701234567") << pdu;
    EXPECT_EQ(codec.received.time, "000101000000") << pdu;
    EXPECT_EQ(codec.received.text, "Hello") << pdu;
    EXPECT_EQ(codec.received.code, 1) << pdu;
    EXPECT_EQ(codec.received.index, 7) << pdu;
  }
}

TEST(ParseReceivedPdu, StatusReportsByTpStClass) {
  const std::string report =
      "00"
      "06"
      "2A"
      "0C91947110325476"
      "42112131000040"
      "42112131050040";
  struct Case {
    std::string status;
    std::string outcome;
    int delivered;
  } cases[] = {
      {"00", "Delivered", 1},                        // delivered
      {"01", "Delivered", 1},                        // forwarded, not confirmed
      {"02", "Delivered", 1},                        // replaced
      {"1F", "Delivered", 1}, {"20", "Pending", 0},  // congestion: the centre goes on trying
      {"30", "Pending", 0},   {"3F", "Pending", 0},
      {"40", "Rejected", 0},  // given up
      {"45", "Rejected", 0},  {"65", "Rejected", 0},
      {"", "Rejected", 0},  // cut off before TP-ST: not known to be delivered
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(report + c.status);
    EXPECT_EQ(codec.received.code, 6);
    EXPECT_EQ(codec.received.index, 42);
    EXPECT_EQ(codec.received.phone, "+491701234567");
    EXPECT_EQ(codec.received.time, "241112130000");
    EXPECT_EQ(codec.received.text, "241112135000 " + c.outcome + " ") << c.status;
    EXPECT_EQ(codec.received.delivered, c.delivered) << c.status;
  }
}

TEST(ParseReceivedPdu, TheKindComesFromTheMtiNotTheStorageStatus) {
  // Some firmware stores a status report as "stored sent" (3) or "received read" (1).
  const std::string report =
      "0006"
      "2A"
      "0C91947110325476"
      "42112131000040"
      "4211213105004000";
  for (int status : {0, 1, 2, 3}) {
    CSmsCodec codec = Parsed(report, status);
    EXPECT_EQ(codec.received.code, 6) << status;
    EXPECT_EQ(codec.received.index, 42) << status;
    EXPECT_EQ(codec.received.time, "241112130000") << status;
    EXPECT_EQ(codec.received.delivered, 1) << status;
  }
  // A DELIVER is a received text whatever status it was stored with.
  for (int status : {0, 1, 2, 3}) {
    CSmsCodec codec = Parsed(Deliver("04", "00", "05C8329BFD06"), status);
    EXPECT_EQ(codec.received.code, 1) << status;
    EXPECT_EQ(codec.received.time, "241112130000") << status;
    EXPECT_EQ(codec.received.text, "Hello") << status;
  }
}

TEST(ParseReceivedPdu, UserDataHeaders) {
  struct Case {
    std::string first, dcs, ud;
    std::string text;
    int reference, part, parts, destination_port, origin_port;
  } cases[] = {
      {"44", "04", "09050003120201414243", "ABC", 0x12, 1, 2, -1, -1},
      {"44", "08", "0A05000312020100410042", "AB", 0x12, 1, 2, -1, -1},
      // 7-bit: the text starts after the header's fill bit; TP-UDL counts the header's septets.
      {"44", "00", "0C0500032A0201906536FB0D", "Hello", 0x2A, 1, 2, -1, -1},
      {"44", "00", "0F0500032A0302A061391D44BFBF01", "Part two", 0x2A, 2, 3, -1, -1},
      {"44", "00", "0A060804ABCD0302C834", "Hi", 0xABCD, 2, 3, -1, -1},  // 16-bit reference
      {"44", "00", "10060504158A0000C834888E2ECBCB", "Hi there", -1, 0, 0, 0x158A, 0},
      {"44", "04", "060404020A0B41", "A", -1, 0, 0, 0x0A, 0x0B},
      // A part number outside 1 to the count makes the element void.
      {"44", "04", "090500031202034142", "AB", -1, 0, 0, -1, -1},
      // Without TP-UDHI nothing is a header, whatever the data begins with.
      {"04", "04", "06050003120201", std::string("\x05\x00\x03\x12\x02\x01", 6), -1, 0, 0, -1, -1},
      // A header longer than the data leaves no text.
      {"44", "04", "0209FF", "", -1, 0, 0, -1, -1},
      {"44", "00", "0209FF", "", -1, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    CSmsCodec codec = Parsed(Deliver(c.first, c.dcs, c.ud));
    const ReceivedMessage& m = codec.received.decoded;
    EXPECT_EQ(codec.received.text, c.text) << c.ud;
    EXPECT_EQ(m.concat_reference, c.reference) << c.ud;
    EXPECT_EQ(m.part, c.part) << c.ud;
    EXPECT_EQ(m.parts, c.parts) << c.ud;
    EXPECT_EQ(m.destination_port, c.destination_port) << c.ud;
    EXPECT_EQ(m.origin_port, c.origin_port) << c.ud;
  }
}

TEST(ParseReceivedPdu, DecodesIntoTheDecodeCodePage) {
  EXPECT_EQ(Parsed(Deliver("04", "00", "04E3B0B900"), 0, 1252).received.text, "caf\xE9");
  EXPECT_EQ(Parsed(Deliver("04", "08", "0404100411"), 0, 1251).received.text, "\xC0\xC1");
  // A code page without the character shows its default character.
  EXPECT_EQ(Parsed(Deliver("04", "08", "0404100411"), 0, 1252).received.text, "??");
  EXPECT_EQ(Parsed(Deliver("04", "00", "0110"), 0, 65001).received.text, "\xCE\x94");  // Δ
}

TEST(ParseReceivedPdu, KeepsTheTpDcsAndUserData) {
  CSmsCodec codec = Parsed(Deliver("04", "10", "05C8329BFD06"));
  EXPECT_EQ(codec.received.decoded.dcs, 0x10);
  EXPECT_EQ(codec.received.decoded.user_data, "C8329BFD06");
}

TEST(ParseReceivedPdu, TooShortAPduIsRefused) {
  CSmsCodec codec;
  codec.received.phone = "old";
  codec.received.text = "old";
  codec.received.time = "old";
  codec.received.code = 1;
  codec.received.pdu = "07";
  EXPECT_EQ(CSmsCodec::ParseReceivedPdu(codec.received, 65001), rc::kBadPdu);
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
      {"00040ED0D637", "Vo", "", ""},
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
  for (std::size_t length = 4; length <= deliver.size(); ++length)
    Parsed(deliver.substr(0, length));
  for (const std::string& pdu : {std::string("ZZZZZZZZ"), std::string("0791947110103"),
                                 std::string("00FFFFFFFFFFFFFFFFFFFF"),
                                 std::string("07919471101032F4440C91947110325476000842"),
                                 std::string("0004FFD0") + std::string(200, 'F')}) {
    Parsed(pdu, 0);
    Parsed(pdu, 2);
  }
}

}  // namespace
