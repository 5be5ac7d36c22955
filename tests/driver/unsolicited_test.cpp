#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "tests/support/sample_pdus.h"
#include "tests/support/scripted_phone.h"

namespace {

using testing_support::ScriptedPhone;
using Commands = std::vector<std::string>;

const std::string& kHello = testing_support::kHelloPdu;    // "Hello", 24 octets of TPDU
const std::string& kReport = testing_support::kReportPdu;  // TP-MR 42, delivered
const std::string kCaller = "+491709876543";

std::string Stored(int status, const std::string& pdu, int length) {
  return "+CMGR: " + std::to_string(status) + ",," + std::to_string(length) + "\r\n" + pdu +
         "\r\n\r\nOK";
}

std::string Clip(const std::string& number) {
  return "\r\nRING\r\n\r\n+CLIP: \"" + number + "\",145\r\n";
}

class UnsolicitedTest : public ::testing::Test {
 protected:
  UnsolicitedTest() { Attach(mobile_); }
  void Attach(CMobile& mobile) {
    phone_.Attach(mobile);
    mobile.message_storage = "SM";
  }
  void Say(const std::string& text) { phone_.line().Feed(text); }
  // Runs a pass; phone_.commands then holds what it sent.
  int Pass(CMobile& mobile) {
    phone_.commands.clear();
    found_ = mobile.CheckUnsolicited();
    return found_.event;
  }
  int Pass() { return Pass(mobile_); }

  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
  ScanResult found_;  // what the last pass found
};

TEST_F(UnsolicitedTest, AStoredMessageIsReadFromItsMemoryAndDeletedWhenAsked) {
  phone_.On("AT+CMGR=3\r", {Stored(0, kHello, 24)});
  for (int auto_delete : {1, 0}) {
    mobile_.AutoDeleteMsg = auto_delete;
    Say("\r\n+CMTI: \"ME\",3\r\n");
    ASSERT_EQ(Pass(), 9001);
    Commands expected = {"AT+CPMS=\"ME\"\r", "AT+CMGR=3\r", "AT+CMGD=3\r", "AT+CPMS=\"SM\"\r"};
    if (!auto_delete) expected.erase(expected.begin() + 2);
    EXPECT_EQ(phone_.commands, expected);
    EXPECT_EQ(mobile_.message_storage, "SM");
    const NewMessage& message = found_.message.value();
    EXPECT_EQ(message.index, 3);
    EXPECT_EQ(message.phone, "+491701234567");
    EXPECT_EQ(message.text, "Hello");
    EXPECT_EQ(message.time, "241112130000");
    EXPECT_EQ(message.code, 1);
    EXPECT_EQ(mobile_.busy, 0);
    EXPECT_EQ(Pass(), 1);
    EXPECT_TRUE(phone_.commands.empty());
  }
}

TEST_F(UnsolicitedTest, ADirectMessageWaitsForItsLastLineEnd) {
  Say("\r\n+CMT: ,24\r\n" + kHello);
  EXPECT_EQ(Pass(), 1);
  Say("\r\n");
  ASSERT_EQ(Pass(), 9001);
  EXPECT_TRUE(phone_.commands.empty());
  EXPECT_EQ(found_.message.value().index, 0);
  EXPECT_EQ(found_.message.value().phone, "+491701234567");
  EXPECT_EQ(found_.message.value().text, "Hello");
  EXPECT_EQ(Pass(), 1);

  // Complete at once; with a name from the phone book in the alpha field; without the field.
  for (const char* header : {"+CMT: ,24", "+CMT: \"Anna\",24", "+CMT: 24"}) {
    Say(std::string("\r\n") + header + "\r\n" + kHello + "\r\n");
    EXPECT_EQ(Pass(), 9001) << header;
    EXPECT_EQ(found_.message.value().text, "Hello") << header;
  }
}

TEST_F(UnsolicitedTest, ADeliveryReportCarriesTheReferenceSendReturned) {
  // The phone takes the message with reference 42.
  mobile_.SMSSendDelayTime = 0;
  const std::string lines = mobile_.SMSEncode("+491701234567", "Hi", 1);
  const std::string pdu = lines.substr(0, lines.size() - 2);
  phone_.On("AT+CMGS=" + std::to_string(pdu.size() / 2 - 1) + "\r", {"> "});
  phone_.On(pdu + "\x1A", {"+CMGS: 42\r\n\r\nOK"});
  const int reference = mobile_.SMSSend("+491701234567", "Hi", 1);
  ASSERT_EQ(reference, 42);

  mobile_.AutoDeleteReport = 1;
  phone_.On("AT+CMGR=2\r", {Stored(0, kReport, 25)});
  Say("\r\n+CDSI: \"SR\",2\r\n");
  ASSERT_EQ(Pass(), 9002);
  EXPECT_EQ(phone_.commands,
            (Commands{"AT+CPMS=\"SR\"\r", "AT+CMGR=2\r", "AT+CMGD=2\r", "AT+CPMS=\"SM\"\r"}));
  const NewReport& report = found_.report.value();
  EXPECT_EQ(report.index, reference);
  EXPECT_EQ(report.phone, "+491701234567");
  EXPECT_EQ(report.time, "241112130000");
  EXPECT_EQ(report.delivery, 1);

  Say("\r\n+CDS: 25\r\n" + kReport + "\r\n");
  ASSERT_EQ(Pass(), 9002);
  EXPECT_EQ(found_.report.value().index, reference);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(UnsolicitedTest, ARingWithoutTheCallerAsksTheCallList) {
  phone_.On("AT+CLCC\r", {"+CLCC: 1,1,4,0,0,\"" + kCaller + "\",145\r\n\r\nOK"});
  Say("\r\nRING\r\n");
  EXPECT_EQ(Pass(), 9003);
  EXPECT_EQ(phone_.commands, Commands{"AT+CLCC\r"});
  EXPECT_EQ(found_.caller.value(), kCaller);
  EXPECT_EQ(Pass(), 1);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(UnsolicitedTest, ACallIsReportedOnceWhileItRings) {
  Say(Clip(kCaller));
  EXPECT_EQ(Pass(), 9003);
  EXPECT_TRUE(phone_.commands.empty());
  // It rings every few seconds: the same call.
  for (int ring = 0; ring < 3; ++ring) {
    phone_.clock().Sleep(4000);
    Say(Clip(kCaller));
    EXPECT_EQ(Pass(), 1) << ring;
  }
  // Another caller at once is a new call; so is the same caller after 8 s of silence.
  Say(Clip("+4930123456"));
  EXPECT_EQ(Pass(), 9003);
  EXPECT_EQ(found_.caller.value(), "+4930123456");
  phone_.clock().Sleep(8001);
  Say(Clip("+4930123456"));
  EXPECT_EQ(Pass(), 9003);
}

TEST_F(UnsolicitedTest, AutoHangupEndsEveryReportedCall) {
  mobile_.AutoHangup = 1;
  Say(Clip(kCaller));
  EXPECT_EQ(Pass(), 9003);
  EXPECT_EQ(phone_.commands, Commands{"ATH\r"});
  EXPECT_EQ(found_.caller.value(), kCaller);
  // The driver's own call in the call list is not an incoming one.
  Say("\r\n+CLCC: 1,0,2,0,0,\"+4930123456\",145\r\n");
  EXPECT_EQ(Pass(), 1);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(UnsolicitedTest, EventsOfOneReadComeOnePerPass) {
  phone_.On("AT+CMGR=3\r", {Stored(0, kHello, 24)});
  Say("\r\n+CMTI: \"SM\",3\r\n" + Clip(kCaller));
  EXPECT_EQ(Pass(), 9001);
  EXPECT_EQ(phone_.commands, Commands{"AT+CMGR=3\r"});
  EXPECT_EQ(Pass(), 9003);
  EXPECT_EQ(Pass(), 1);
}

TEST_F(UnsolicitedTest, NothingIsReadWhileAnotherOperationRunsOrTheLinkIsClosed) {
  Say(Clip(kCaller));
  mobile_.busy = 1;
  EXPECT_EQ(Pass(), -1);
  EXPECT_EQ(mobile_.connection.UnsolicitedText(), "");
  EXPECT_EQ(mobile_.busy, 1);
  mobile_.busy = 0;
  EXPECT_EQ(Pass(), 9003);

  CMobile closed(phone_.services());
  EXPECT_EQ(Pass(closed), 0);
}

// Each driver scans its own input: what one phone said moves nothing for another.
TEST_F(UnsolicitedTest, EachDriverKeepsItsOwnPlaceAndCaller) {
  CMobile other(phone_.services());
  phone_.On("AT+CMGR=3\r", {Stored(0, kHello, 24)});
  Say(std::string(200, '.') + "\r\n+CMTI: \"SM\",3\r\n" + Clip(kCaller));
  ASSERT_EQ(Pass(mobile_), 9001);
  ASSERT_EQ(Pass(mobile_), 9003);

  Attach(other);
  Say("\r\n+CMTI: \"SM\",3\r\n");
  EXPECT_EQ(Pass(other), 9001);
  EXPECT_EQ(found_.message.value().index, 3);
  Say(Clip(kCaller));
  EXPECT_EQ(Pass(other), 9003);
}

// A message the phone says is not there is given up after one try, and nothing is deleted.
TEST_F(UnsolicitedTest, AnAnnouncedSlotThePhoneSaysIsEmptyIsGivenUp) {
  mobile_.AutoDeleteMsg = 1;
  const std::string gone[] = {
      "+CMS ERROR: 321",       // invalid memory index
      "+CME ERROR: 21",        // invalid index
      Stored(0, "00", 0),      // an empty slot
      "OK",                    // an empty slot, as some phones answer it
      Stored(0, kReport, 25),  // a report where a message was announced
  };
  for (const std::string& answer : gone) {
    phone_.On("AT+CMGR=3\r", {answer});
    Say("\r\n+CMTI: \"SM\",3\r\n");
    EXPECT_EQ(Pass(), 1) << answer;
    EXPECT_EQ(phone_.commands, Commands{"AT+CMGR=3\r"}) << answer;
    EXPECT_TRUE(mobile_.scan().PendingReads() == 0) << answer;
    phone_.clock().Sleep(5000);
    EXPECT_EQ(Pass(), 1) << answer;
    EXPECT_TRUE(phone_.commands.empty()) << answer;
  }
}

// A busy SIM, a lost answer or a garbled line keep the announcement: it is tried again at later
// ticks, and the message is reported once and deleted only when it was read.
TEST_F(UnsolicitedTest, AnAnnouncementWaitsUntilItsMessageCanBeRead) {
  mobile_.AutoDeleteMsg = 1;
  const std::string not_yet[] = {
      "+CMS ERROR: 314",                             // SIM busy
      "+CME ERROR: 14",                              // SIM busy
      "",                                            // no answer
      Stored(0, kHello.substr(0, 50), 24),           // cut short
      Stored(0, "\x7F\xFE" + kHello.substr(2), 24),  // garbled
      "+CMGR: 0,,24\r\n\r\nOK",                      // the PDU line lost
  };
  for (const std::string& answer : not_yet) {
    phone_.On("AT+CMGR=3\r", {answer});
    Say("\r\n+CMTI: \"SM\",3\r\n");
    // Busy for 10 s, one pass every 200 ms.
    int tries = 0;
    for (uint32_t start = phone_.Now(); phone_.Now() - start < 10000;) {
      ASSERT_EQ(Pass(), 1) << answer;
      for (const std::string& command : phone_.commands) {
        EXPECT_EQ(command, "AT+CMGR=3\r") << answer;
        ++tries;
      }
      phone_.clock().Sleep(200);
    }
    EXPECT_GE(tries, 2) << answer;  // a try without an answer waits 5 s for it
    EXPECT_LE(tries, 20) << answer << ": not on every tick";
    phone_.On("AT+CMGR=3\r", {Stored(0, kHello, 24)});
    int event = 1;
    for (int pass = 0; pass < 10 && event == 1; ++pass) {
      phone_.clock().Sleep(200);
      event = Pass();
    }
    ASSERT_EQ(event, 9001) << answer;
    EXPECT_EQ(phone_.commands, (Commands{"AT+CMGR=3\r", "AT+CMGD=3\r"})) << answer;
    EXPECT_EQ(found_.message.value().text, "Hello");
    phone_.clock().Sleep(5000);
    EXPECT_EQ(Pass(), 1) << answer << ": reported once";
    EXPECT_TRUE(phone_.commands.empty()) << answer;
  }
}

TEST_F(UnsolicitedTest, AnAnnouncementIsKeptForAMinuteAtLeastAndForABoundedCount) {
  phone_.On("AT+CMGR=3\r", {"+CMS ERROR: 314"});
  Say("\r\n+CMTI: \"SM\",3\r\n");
  EXPECT_EQ(Pass(), 1);
  for (int second = 0; second < 60; ++second) {
    phone_.clock().Sleep(1000);
    EXPECT_EQ(Pass(), 1);
  }
  EXPECT_EQ(phone_.commands, Commands{"AT+CMGR=3\r"}) << "still tried after a minute";
  phone_.clock().Sleep(600000);
  EXPECT_EQ(Pass(), 1);
  EXPECT_TRUE(mobile_.scan().PendingReads() == 0) << "given up at last";
  // A flood of announcements cannot grow the list without bound.
  phone_.On("AT+CPMS=\"ME\"\r", {"+CMS ERROR: 302"});
  for (int i = 0; i < 200; ++i) {
    Say("+CMTI: \"ME\"," + std::to_string(i) + "\r\n");
    Pass();
  }
  EXPECT_LE(mobile_.scan().PendingReads(), 64u);
  EXPECT_FALSE(mobile_.scan().PendingReads() == 0);
}

// A message is only ever read from the memory it was announced in.
TEST_F(UnsolicitedTest, AMessageIsReadOnlyFromItsAnnouncedMemory) {
  mobile_.AutoDeleteMsg = 1;
  phone_.On("AT+CPMS=\"ME\"\r", {"+CMS ERROR: 302"});
  phone_.On("AT+CPMS=\"ME\",\"ME\",\"ME\"\r", {"+CMS ERROR: 302"});
  phone_.On("AT+CMGR=3\r", {Stored(0, kHello, 24)});
  Say("\r\n+CMTI: \"ME\",3\r\n");
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(phone_.commands,
            (Commands{"AT+CPMS=\"ME\"\r", "AT+CPMS=\"ME\",\"ME\",\"ME\"\r", "AT+CPMS?\r"}));
  EXPECT_EQ(mobile_.message_storage, "SM");
  phone_.On("AT+CPMS=\"ME\"\r", {"OK"});
  phone_.clock().Sleep(2000);
  ASSERT_EQ(Pass(), 9001);
  EXPECT_EQ(phone_.commands,
            (Commands{"AT+CPMS=\"ME\"\r", "AT+CMGR=3\r", "AT+CMGD=3\r", "AT+CPMS=\"SM\"\r"}));
  EXPECT_EQ(found_.message.value().index, 3);
  EXPECT_EQ(mobile_.message_storage, "SM");
}

TEST_F(UnsolicitedTest, PhonesThatNumberFromZero) {
  phone_.On("AT+CMGR=0\r", {Stored(0, kHello, 24)});
  Say("\r\n+CMTI: \"SM\",0\r\n");
  ASSERT_EQ(Pass(), 9001);
  EXPECT_EQ(found_.message.value().index, 0);
  EXPECT_EQ(found_.message.value().text, "Hello");
}

TEST_F(UnsolicitedTest, DirectMessagesAreReportedOnceEach) {
  // The same text twice is two messages; alpha fields with a comma or "OK" do not hide them.
  Say("\r\n+CMT: ,24\r\n" + kHello + "\r\n\r\n+CMT: \"Bob, Jr.\",24\r\n" + kHello +
      "\r\n\r\n+CMT: \"OK\",24\r\n" + kHello + "\r\n");
  for (int message = 0; message < 3; ++message) {
    ASSERT_EQ(Pass(), 9001) << message;
    EXPECT_EQ(found_.message.value().text, "Hello");
  }
  for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(Pass(), 1);
}

TEST_F(UnsolicitedTest, LinesThatAreNoEventArePassedOver) {
  phone_.On("AT+CMGR=4\r", {Stored(0, kHello, 24)});
  for (const std::string& junk :
       {std::string("+CMTI: \"SM\"\r\n"), std::string("+CMT: ,24\r\nNOT A PDU\r\n"),
        "+CMT: ,24\r\n" + kHello.substr(0, 40) + "\r\n", std::string("+CMTX: 1\r\n+CMTI\r\n")}) {
    Say("\r\n" + junk + "\r\n+CMTI: \"SM\",4\r\n");
    int event = Pass();
    if (event == 1) event = Pass();
    EXPECT_EQ(event, 9001) << junk;
    EXPECT_EQ(found_.message.value().index, 4) << junk;
    EXPECT_EQ(Pass(), 1) << junk;
  }
}

// The buffer is kept short, but a line still to be handled is never cut.
TEST_F(UnsolicitedTest, TrimmingKeepsAMessageStillArriving) {
  const std::string noise = std::string(60, '.') + "\r\n";
  std::string old;
  for (int i = 0; i < 9; ++i) old += noise;
  Say(old + "+CMT: ,24\r\n" + kHello + "\r\n+CDS: 25\r\n" + kReport + "\r\n" + Clip(kCaller));
  ASSERT_EQ(Pass(), 9001);
  ASSERT_EQ(Pass(), 9002);
  ASSERT_EQ(Pass(), 9003);
  // Every search has passed some 560 characters; 620 more arrive, then the start of a message.
  Say(old + noise + "\r\n+CMT: ,24\r\n" + kHello.substr(0, 20));
  EXPECT_EQ(Pass(), 1);
  EXPECT_LE(mobile_.connection.UnsolicitedText().size(), 1024u);
  Say(kHello.substr(20) + "\r\n");
  EXPECT_EQ(Pass(), 9001);
  EXPECT_EQ(found_.message.value().text, "Hello");
}

TEST_F(UnsolicitedTest, TrimmingKeepsAnAnnouncementWaitingItsTurn) {
  phone_.On("AT+CMGR=1\r", {"+CMS ERROR: 321"});
  phone_.On("AT+CMGR=2\r", {Stored(0, kHello, 24)});
  std::string noise;
  for (int i = 0; i < 20; ++i) noise += std::string(60, '.') + "\r\n";
  Say("\r\n+CMTI: \"SM\",1\r\n+CMTI: \"SM\",2\r\n" + noise);
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(Pass(), 9001);
  EXPECT_EQ(found_.message.value().index, 2);
  // With nothing left to handle the lines set aside are cut back, by whole lines.
  Say(noise);
  EXPECT_EQ(Pass(), 1);
  EXPECT_LE(mobile_.connection.UnsolicitedText().size(), 512u + 62u);
}

TEST_F(UnsolicitedTest, APhoneThatNeverEndsALineCannotGrowTheBufferWithoutBound) {
  Say("\r\n+CMT: ,24\r\n" + std::string(200000, '0'));
  for (int pass = 0; pass < 30; ++pass) EXPECT_EQ(Pass(), 1);
  EXPECT_TRUE(phone_.line().input.empty()) << "all of it was read";
  EXPECT_LE(mobile_.connection.UnsolicitedText().size(), 8192u);
}

}  // namespace

namespace {

// A line taken out by a wait (a USSD answer) leaves the scan where it was: announcements before
// it are not read twice, those after it are not skipped.
TEST_F(UnsolicitedTest, ALineTakenByAWaitLeavesTheScanInPlace) {
  phone_.On("AT+CMGR=3\r", {Stored(0, kHello, 24)});
  phone_.On("AT+CMGR=4\r", {Stored(0, kHello, 24)});
  Say("\r\n+CUSD: 1,\"Menu\",15\r\n+CMTI: \"SM\",3\r\n");
  ASSERT_EQ(Pass(), 9001);
  EXPECT_EQ(found_.message.value().index, 3);
  EXPECT_EQ(mobile_.WaitForUnsolicited("+CUSD:", 0), "+CUSD: 1,\"Menu\",15");
  Say("\r\n+CUSD: 0,\"Done\",15\r\n+CMTI: \"SM\",4\r\n");
  EXPECT_EQ(mobile_.WaitForUnsolicited("+CUSD:", 1000), "+CUSD: 0,\"Done\",15");
  ASSERT_EQ(Pass(), 9001);
  EXPECT_EQ(found_.message.value().index, 4);
  EXPECT_EQ(Pass(), 1) << "message 3 is not read again";
  EXPECT_FALSE(mobile_.WaitForUnsolicited("+CUSD:", 1000));
}

}  // namespace
