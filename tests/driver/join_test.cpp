/*
 * Feeds parts of long messages to CMobile and checks that CheckUnsolicited reports them as one.
 * Part() builds a PDU, Stored() wraps it as the answer for a slot, and Arrive() announces the slot
 * and runs one pass; parts also come in directly with +CMT or from the list read by Connect. A
 * pass returns 9001 with the message once it is complete or the wait has ended, and 1 while there
 * is nothing to report. Held parts stay in the phone until then, so that a restart can find them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/scripted_phone.h"

namespace {

using testing_support::ScriptedPhone;
using Commands = std::vector<std::string>;

// The digits of each pair are swapped: 24-11-12, 13:00:00, and 04 quarter hours, one hour ahead.
const std::string kStamp = "42112131000040";
// 0C counts 12 digits and 91 marks an international number; swapping the pairs 94 71 10 32 54 76
// gives 49 17 01 23 45 67.
const std::string kAnna = "0C91947110325476";   // +491701234567
// Differs from kAnna in the last digit alone, so parts of the two are kept apart only if the whole
// number is compared.
const std::string kBoris = "0C91947110325486";  // +491701234568

// Part `part` of `parts` (8-bit reference `reference`) of a UCS2 message: its UTF-16 units as
// hex, after the concatenation header.
std::string Part(const std::string& sender, int reference, int part, int parts,
                 const std::string& units) {
  char header[32];
  // Reference 5, part 1 of 2 gives 050003050201. The total comes before the part number, the
  // reverse of this function's parameters.
  std::snprintf(header, sizeof header, "050003%02X%02X%02X", reference, parts, part);
  char length[8];
  // The length counts bytes: 6 for the header plus half the hex digits. The 12 digits of kPart1
  // give 6 + 6 = 12, written 0C.
  std::snprintf(length, sizeof length, "%02X", static_cast<int>(6 + units.size() / 2));
  // The leading 00 stands for an empty service centre field. The bit 40 in 44 announces the header
  // in the text, without which the part would read as a message of its own; 08 selects UCS2.
  return "00"
         "44" +
         sender +
         "00"
         "08" +
         kStamp + length + header + units;
}

// Two digits make a byte, and the one byte of the service centre field is not counted: a PDU with
// kPart1 has 32 bytes and a length of 31.
int TpduLength(const std::string& pdu) { return static_cast<int>(pdu.size() / 2 - 1); }

// Status 0 is an unread message, 1 one that was read before.
std::string Stored(const std::string& pdu, int status = 0) {
  return "+CMGR: " + std::to_string(status) + ",," + std::to_string(TpduLength(pdu)) + "\r\n" +
         pdu + "\r\n\r\nOK";
}

// "Привет, мир!" in three parts.
const std::string kPart1 = "041F04400438";          // При
const std::string kPart2 = "043204350442002C0020";  // вет,_
const std::string kPart3 = "043C043804400021";      // мир!
// The expected text is UTF-8, matching the DecodePage 65001 set by the fixture.
const std::string kWhole =
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
    "\xD0\xBC\xD0\xB8\xD1\x80!";

class JoinTest : public ::testing::Test {
 protected:
  JoinTest() {
    phone_.Attach(mobile_);
    // Attach skips the dialogue in which Connect would set this; it names the same storage as the
    // announcements in Arrive.
    mobile_.message_storage = "SM";
    mobile_.DecodePage = 65001;
    mobile_.JoinParts = 1;
    mobile_.AutoDeleteMsg = 1;
  }
  // Announces slot `index`, which holds `pdu`, and runs a pass.
  int Arrive(int index, const std::string& pdu) {
    // The slot's answer must be scripted before the pass, which reads the slot as soon as it sees
    // the announcement.
    phone_.On("AT+CMGR=" + std::to_string(index) + "\r", {Stored(pdu)});
    phone_.line().Feed("\r\n+CMTI: \"SM\"," + std::to_string(index) + "\r\n");
    return Pass();
  }
  int Pass() {
    // Cleared first, so Deletions() lists what this pass alone deleted.
    phone_.commands.clear();
    found_ = mobile_.CheckUnsolicited();
    return found_.event;
  }
  std::vector<std::string> Deletions() const {
    std::vector<std::string> deleted;
    for (const std::string& c : phone_.commands)
      if (c.compare(0, 7, "AT+CMGD") == 0) deleted.push_back(c);
    return deleted;
  }

  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
  ScanResult found_;  // what the last pass found
};

TEST_F(JoinTest, PartsMakeOneMessageInAnyOrderAndAreDeletedTogetherAfterIt) {
  const int orders[][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
  const std::string parts[] = {kPart1, kPart2, kPart3};
  int reference = 7;
  for (const auto& order : orders) {
    // A new reference for each order, with slots to match: reference 8 uses 81 to 83, reference 9
    // uses 91 to 93.
    ++reference;
    for (int k = 0; k < 2; ++k) {
      const int part = order[k];
      EXPECT_EQ(Arrive(10 * reference + part, Part(kAnna, reference, part, 3, parts[part - 1])), 1);
      EXPECT_TRUE(Deletions().empty()) << "nothing is deleted before the whole message is out";
    }
    const int last = order[2];
    ASSERT_EQ(Arrive(10 * reference + last, Part(kAnna, reference, last, 3, parts[last - 1])),
              9001);
    EXPECT_EQ(found_.message.value().text, kWhole);
    // In the order 3, 1, 2 with reference 9, slot 93 arrives first, yet the message carries index
    // 91.
    EXPECT_EQ(found_.message.value().index, 10 * reference + 1) << "the first part's index";
    EXPECT_EQ(found_.message.value().phone, "+491701234567");
    EXPECT_EQ(found_.message.value().code, 1);
    Commands expected;
    for (int part = 1; part <= 3; ++part)
      expected.push_back("AT+CMGD=" + std::to_string(10 * reference + part) + "\r");
    // Both lists are sorted because the order of the deletions is left open.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> deleted = Deletions();
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(Pass(), 1);
  }
}

TEST_F(JoinTest, TwoSendersWithTheSameReferenceAreTwoMessages) {
  EXPECT_EQ(Arrive(1, Part(kAnna, 5, 1, 2, "0041")), 1);
  EXPECT_EQ(Arrive(2, Part(kBoris, 5, 1, 2, "0058")), 1);
  // Boris's message is complete while Anna's, begun earlier, still waits; it must not take her
  // part or hold hers back.
  ASSERT_EQ(Arrive(3, Part(kBoris, 5, 2, 2, "0059")), 9001);
  EXPECT_EQ(found_.message.value().text, "XY");
  EXPECT_EQ(found_.message.value().phone, "+491701234568");
  ASSERT_EQ(Arrive(4, Part(kAnna, 5, 2, 2, "0042")), 9001);
  EXPECT_EQ(found_.message.value().text, "AB");
  EXPECT_EQ(found_.message.value().index, 1);
}

TEST_F(JoinTest, ACharacterCutBetweenTwoPartsIsWholeAgain) {
  EXPECT_EQ(Arrive(1, Part(kAnna, 9, 1, 2, "0041D83D")), 1);
  ASSERT_EQ(Arrive(2, Part(kAnna, 9, 2, 2, "DE000042")), 9001);
  // D83D ends the first part and DE00 starts the second; together they are one character, so the
  // units have to be joined before conversion. The literal is split because the B would otherwise
  // be read as part of the hex escape.
  EXPECT_EQ(found_.message.value().text,
            "A\xF0\x9F\x98\x80"
            "B");  // U+1F600
}

TEST_F(JoinTest, MissingPartsAreLeftOutOnceTheWaitIsOver) {
  mobile_.JoinTimeout = 60;
  EXPECT_EQ(Arrive(1, Part(kAnna, 3, 1, 3, kPart1)), 1);
  EXPECT_EQ(Arrive(3, Part(kAnna, 3, 3, 3, kPart3)), 1);
  // After 59 seconds of passes the wait of 60 is not over; the two seconds added afterwards take
  // it to 61.
  for (int second = 0; second < 59; ++second) {
    phone_.clock().Sleep(1000);
    ASSERT_EQ(Pass(), 1);
  }
  EXPECT_TRUE(Deletions().empty());
  phone_.clock().Sleep(2000);
  ASSERT_EQ(Pass(), 9001);
  EXPECT_EQ(found_.message.value().text,
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB8\xD1\x80!");  // Примир!
  EXPECT_EQ(found_.message.value().index, 1);
  // Only the slots that did arrive are deleted, and the pass below shows that the message is not
  // reported again.
  EXPECT_EQ(Deletions(), (Commands{"AT+CMGD=1\r", "AT+CMGD=3\r"}));
  EXPECT_EQ(Pass(), 1);
}

TEST_F(JoinTest, WithoutJoinPartsEveryPartIsItsOwnMessage) {
  // With joining off a part is reported in the pass that reads it, under its own text.
  mobile_.JoinParts = 0;
  ASSERT_EQ(Arrive(1, Part(kAnna, 4, 1, 2, "0041")), 9001);
  EXPECT_EQ(found_.message.value().text, "A");
  ASSERT_EQ(Arrive(2, Part(kAnna, 4, 2, 2, "0042")), 9001);
  EXPECT_EQ(found_.message.value().text, "B");
}

TEST_F(JoinTest, PartsHandedOverDirectlyAreJoinedToo) {
  for (const std::string& pdu : {Part(kAnna, 6, 2, 2, "0042"), Part(kAnna, 6, 1, 2, "0041")})
    phone_.line().Feed("\r\n+CMT: ," + std::to_string(TpduLength(pdu)) + "\r\n" + pdu + "\r\n");
  // Both parts are already waiting in the line, but a pass takes one at a time: the first holds
  // part 2, the second completes the message.
  EXPECT_EQ(Pass(), 1);
  ASSERT_EQ(Pass(), 9001);
  EXPECT_EQ(found_.message.value().text, "AB");
  // Parts handed over directly occupy no slot, so the index is 0 and there is nothing to delete.
  EXPECT_EQ(found_.message.value().index, 0);
  EXPECT_TRUE(Deletions().empty());
}

// Parts held when the host stopped are still in the phone; Connect picks them up again.
TEST_F(JoinTest, ARestartPicksUpThePartsInThePhone) {
  testing_support::ScriptOrdinaryPhone(phone_);
  const std::string one = Part(kAnna, 2, 1, 3, kPart1);
  const std::string two = Part(kAnna, 2, 2, 3, kPart2);
  // A whole message read before (AutoDeleteMsg off) is not reported again.
  const std::string old1 = Part(kBoris, 8, 1, 2, "0041");
  const std::string old2 = Part(kBoris, 8, 2, 2, "0042");
  auto listed = [](int index, int status, const std::string& pdu) {
    return "+CMGL: " + std::to_string(index) + "," + std::to_string(status) + ",," +
           std::to_string(TpduLength(pdu)) + "\r\n" + pdu + "\r\n";
  };
  // Slots 4 and 6 hold two of three parts, one of them already read. Slots 7 and 8 hold a complete
  // message with both parts read, which marks it as reported before.
  phone_.On("AT+CMGL=4\r", {listed(4, 1, one) + listed(6, 0, two) + listed(7, 1, old1) +
                            listed(8, 1, old2) + "\r\nOK"});
  mobile_.AutoDeleteMsg = 0;
  mobile_.ConnectionMode = 1;
  // The fixture has already opened the link, and Connect would refuse an open one.
  ASSERT_EQ(mobile_.Disconnect(), 1);
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(phone_.commands.back(), "AT+CMGL=4\r");
  // Neither the incomplete message nor the complete old one is reported from the list.
  EXPECT_EQ(Pass(), 1);
  ASSERT_EQ(Arrive(9, Part(kAnna, 2, 3, 3, kPart3)), 9001);
  EXPECT_EQ(found_.message.value().text, kWhole);
  EXPECT_EQ(found_.message.value().index, 4);
  // Several passes, so that a late report of the old message or a repeat of the new one would
  // show.
  for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(Pass(), 1);
}

}  // namespace
