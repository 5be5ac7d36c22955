// Driver operations against answers as real phones send them: echo on, "OK" and "ERROR" inside
// names, commas inside quotes, unsolicited lines around the answer, answers cut anywhere.
#include <gtest/gtest.h>

#include "link/command_channel.h"
#include "base/result_codes.h"
#include "tests/support/sample_pdus.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/last_reads.h"

namespace {

using testing_support::LastReads;
using testing_support::ScriptedPhone;

// The length 24 in the +CMGR and +CMT headers below belongs to this PDU, so the two change
// together.
const std::string& kHello = testing_support::kHelloPdu;  // "Hello", 24 octets of TPDU

class PhoneAnswersTest : public ::testing::Test {
 protected:
  PhoneAnswersTest() {
    phone_.echo = true;
    phone_.Attach(mobile_);
    mobile_.message_storage = "SM";
  }
  // Declared first because mobile_ is built from phone_.services() and reads_ from mobile_.
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
  LastReads reads_{mobile_};
};

TEST_F(PhoneAnswersTest, OkAndErrorInsideTextAreNotResults) {
  phone_.On("AT+CPBR=1\r", {"+CPBR: 1,\"+4930123\",145,\"BOOK CLUB\"\r\n\r\nOK"});
  EXPECT_EQ(reads_.PBRead(1), 1);
  EXPECT_EQ(reads_.Entry().name, "BOOK CLUB") << "not read as an empty slot";

  phone_.On("AT+COPS?\r",
            {"+COPS: 0,0,\"TOKYO TELECOM\"\r\n\r\nOK", "+COPS: 0,2,\"44010\"\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetNetInfo(), "44010");

  // The comma inside the quoted sender must not shift the fields: split there, "Main St" would
  // stand where the length 24 belongs.
  phone_.On("AT+CMGR=2\r", {"+CMGR: 1,\"BOOKSHOP, Main St\",24\r\n" + kHello + "\r\n\r\nOK"});
  EXPECT_EQ(reads_.SMSRead(2), 1);
  EXPECT_EQ(reads_.Message().text, "Hello");
  EXPECT_EQ(mobile_.last_error, rc::kOk);
}

TEST_F(PhoneAnswersTest, AnEchoHoldingOkDoesNotEndTheWaitNorAnswerTheNextCommand) {
  // The phone stores the entry after a while; its echo carries the name.
  phone_.On("AT+CPBW=1,\"+4930123\",145,\"OK Garage\"\r", {""});
  // The echo arrives at once with "OK Garage" in it, the real OK 300 ms later. Were the echo taken
  // for the result, that late OK would answer the AT+CMGD below and the failed delete would return
  // 1.
  phone_.Then("AT+CPBW=1,\"+4930123\",145,\"OK Garage\"\r", "OK", 300);
  EXPECT_EQ(mobile_.PBSave(1, "+4930123", "OK Garage"), 1);
  phone_.On("AT+CMGD=4\r", {"+CMS ERROR: 321"});
  EXPECT_EQ(mobile_.SMSDelete(4), -1);
  EXPECT_EQ(mobile_.last_error, rc::kPhoneError);
}

TEST_F(PhoneAnswersTest, AnErrorLineWithTextIsAFailure) {
  // TOKEN contains "OK", yet the line is an error, and code 10 must still be read from in front of
  // the text.
  phone_.On("AT+CMGD=4\r", {"+CME ERROR: 10 TOKEN"});
  EXPECT_EQ(mobile_.SMSDelete(4), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoSim);
}

TEST_F(PhoneAnswersTest, AnErrorCutRightAfterTheWordKeepsItsCode) {
  phone_.On("AT+CPBR=9\r", {""});
  // The init-capture copies the phone's own handler before it is replaced, so the scripted step
  // still runs. The error then comes in two pieces, and a driver that stopped at the first would
  // lose code 22.
  phone_.line().on_write = [this, base = phone_.line().on_write](const std::string& command) {
    base(command);
    phone_.line().Feed("\r\n+CME ERROR", 10);
    phone_.line().Feed(": 22\r\n", 200);
  };
  EXPECT_EQ(reads_.PBRead(9), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotFound);
}

TEST_F(PhoneAnswersTest, UnsolicitedLinesOfAChattyModemAreNotTheAnswer) {
  phone_.On("AT+CGMI\r",
            {"^RSSI: 12\r\n\r\n+CREG: 1\r\n\r\n+CGMI: \"Marvell\"\r\n\r\n*EMRDY: 1\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetManufacturer(), "Marvell");
  phone_.On("AT+CSQ\r", {"+WIND: 4\r\n\r\n+CSQ: 17,99\r\n\r\n^BOOT:1,0,0\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetSignalLevel(), 17);
  // Lines from both commands are kept in order of arrival, without the blank lines between them;
  // ^RSSI and ^BOOT are dropped.
  EXPECT_EQ(mobile_.connection.UnsolicitedText(), "+CREG: 1\r\n*EMRDY: 1\r\n+WIND: 4\r\n");
}

TEST_F(PhoneAnswersTest, AMessageBehindAZeroByteIsNotLost) {
  // The explicit length 14 is needed because the literal starts with a zero byte, where a plain C
  // string would end.
  phone_.line().Feed(std::string("\0\r\n+CMT: ,24\r\n", 14) + kHello + "\r\n");
  const ScanResult found = mobile_.CheckUnsolicited();
  EXPECT_EQ(found.event, 9001);
  EXPECT_EQ(found.message.value().text, "Hello");
}

TEST_F(PhoneAnswersTest, WhatIsReadStaysBoundedWithoutTheEventTimer) {
  phone_.On("AT+CSQ\r", {"+CSQ: 17,99\r\n\r\n^RSSI: 17\r\n\r\nOK"});
  // No CheckUnsolicited call empties the store between the 2000 rounds, so the reads themselves
  // must keep it within the limit.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(mobile_.GetSignalLevel(), 17);
  EXPECT_LE(mobile_.connection.UnsolicitedText().size(), CommandChannel::kStoreLimit);
  EXPECT_TRUE(phone_.line().input.empty());
}

}  // namespace
