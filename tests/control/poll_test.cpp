/*
 * Feeds the control what a phone sends unasked and checks the events that Poll() fires, then how
 * message texts cross the code pages. Say() puts text on the line; Poll() takes it up, fetches an
 * announced message with AT+CMGR, fires the event through the site and logs it. The answer to
 * AT+CMGR must therefore be scripted before the poll. The fixture attaches the phone without
 * Connect(), so no timer calls mix into the recorded events and the tests poll by hand.
 */
#include <gtest/gtest.h>

#include "control/pagewren_ctrl.h"
#include "base/result_codes.h"
#include "tests/support/sample_pdus.h"
#include "tests/control/control_fixture.h"
#include "tests/support/scripted_phone.h"

namespace {

using testing_support::ControlTest;
using testing_support::RecordingSite;
using testing_support::ScriptedPhone;
using testing_support::U;
using Calls = std::vector<std::string>;

const std::string& kHello = testing_support::kHelloPdu;  // "Hello", 24 octets of TPDU
// "Привет" in UCS2 from the same sender; 31 octets.
const std::string kPrivet =
    "07919471101032F4"
    "04"
    "0C91947110325476"
    "00"
    "08"
    "42112131000040"
    "0C"
    "041F04400438043204350442";
const std::string& kReport = testing_support::kReportPdu;  // TP-MR 42, delivered

// The length counts the octets after the service centre address. kPrivet has 39 octets, 8 of them
// for that address, which leaves the 31 passed with it.
std::string Stored(const std::string& pdu, int length) {
  return "+CMGR: 0,," + std::to_string(length) + "\r\n" + pdu + "\r\n\r\nOK";
}

class ControlPollTest : public ControlTest {
 protected:
  ControlPollTest() {
    phone_.Attach(ctrl_.mobile());
    // The same storage that the +CMTI lines in these tests name.
    ctrl_.mobile().message_storage = "SM";
    ctrl_.SetSite(&site_);
    LogOn(ctrl_);
  }
  ~ControlPollTest() override { ctrl_.SetSite(nullptr); }
  void Say(const std::string& text) { phone_.line().Feed(text); }

  ScriptedPhone phone_;
  RecordingSite site_;
  CPagewrenCtrl ctrl_{phone_.services()};
};

TEST_F(ControlPollTest, EachPollFiresAtMostOneEventThenLogsIt) {
  phone_.On("AT+CMGR=3\r", {Stored(kHello, 24)});
  phone_.On("AT+CMGR=4\r", {Stored(kHello, 24)});
  // Four events in one burst: two stored messages, a report that carries its PDU along, and a
  // call, for which RING and +CLIP together count once.
  Say("\r\n+CMTI: \"SM\",3\r\n\r\n+CMTI: \"SM\",4\r\n\r\n+CDS: 25\r\n" + kReport +
      "\r\n\r\nRING\r\n\r\n+CLIP: \"+491709876543\",145\r\n");
  std::vector<bool> logged_before_handler;
  // The handler looks at the log while its event is being fired. The first finds no entry, the
  // later three find those of the events before them, which gives false, true, true, true.
  site_.on_event = [&] {
    logged_before_handler.push_back(Log().find("Event-") != std::string::npos);
  };
  // One poll more than there are events, to show that nothing is fired twice.
  for (int tick = 0; tick < 5; ++tick) ctrl_.Poll();
  EXPECT_EQ(site_.calls,
            (Calls{"NewMsg 3,+491701234567,Hello,241112130000,1",
                   "NewMsg 4,+491701234567,Hello,241112130000,1",
                   "NewReport 42,+491701234567,241112130000,1", "NewIncommingCall +491709876543"}));
  EXPECT_EQ(logged_before_handler, (std::vector<bool>{false, true, true, true}));
  const std::string log = Log();
  // Event entries end without a line break, so the last three are matched as one run of text.
  for (const char* entry :
       {"Event-NewMsg:3,+491701234567,Hello,241112130000,1",
        "Event-NewMsg:4,+491701234567,Hello,241112130000,1Event-NewReport:42,+491701234567,"
        "241112130000,1Event-NewIncommingCall:+491709876543"})
    EXPECT_NE(log.find(entry), std::string::npos) << entry << "\nin " << log;
}

TEST_F(ControlPollTest, AUssdTheNetworkSendsUnaskedIsOneEventInTheDecodePage) {
  ctrl_.PutProperty(kDecodePage, CHostValue::Number(65001));
  Say("\r\n+CUSD: 1,\"041F04400438043204350442\",72\r\n\r\n+CUSD: 2,\"Bye\",15\r\n");
  ctrl_.Poll();
  EXPECT_EQ(site_.calls, Calls{"NewUSSD 1," + std::string("Привет")});
  // The second +CUSD was already on the line, yet the state is still 1: it moves on with the poll
  // that fires the event.
  EXPECT_EQ(ctrl_.GetProperty(kUSSDState).number, 1);
  ctrl_.Poll();
  EXPECT_EQ(site_.calls.back(), "NewUSSD 2,Bye");
  EXPECT_EQ(ctrl_.GetProperty(kUSSDState).number, 0);
  EXPECT_NE(Log().find("Event-NewUSSD:2,Bye"), std::string::npos);
}

TEST_F(ControlPollTest, AHandlerMayCallTheControlsMethods) {
  phone_.On("AT+CMGR=3\r", {Stored(kHello, 24)});
  Say("\r\n+CMTI: \"SM\",3\r\n");
  int read = 0;
  // This runs inside Poll(). SMSRead() is refused while the driver is busy, so the driver must be
  // free again by the time an event is fired.
  site_.on_event = [&] { read = ctrl_.SMSRead(3); };
  ctrl_.Poll();
  EXPECT_EQ(site_.calls.size(), 1u);
  EXPECT_EQ(read, 1);
  EXPECT_EQ(ctrl_.Text(kSMSLastReadText), u"Hello");
}

TEST_F(ControlPollTest, NothingIsFiredWhileClosedOrBusy) {
  Say("\r\nRING\r\n\r\n+CLIP: \"+491709876543\",145\r\n");
  ctrl_.mobile().busy = 1;
  ctrl_.Poll();
  // Cleared before the link is closed, so that the second poll tests the closed link by itself.
  ctrl_.mobile().busy = 0;
  ctrl_.mobile().connection.Disconnect();
  ctrl_.Poll();
  EXPECT_TRUE(site_.calls.empty());
  EXPECT_EQ(Log().find("Event-"), std::string::npos);
}

TEST_F(ControlPollTest, MessageTextsReachTheHostInTheDecodePage) {
  for (int32_t page : {1251, 65001}) {
    SCOPED_TRACE(page);
    site_.calls.clear();
    ctrl_.PutProperty(kDecodePage, CHostValue::Number(page));
    // +CMT delivers the message itself and not a place in the storage, so the event carries index
    // 0.
    Say("\r\n+CMT: ,31\r\n" + kPrivet + "\r\n");
    ctrl_.Poll();
    EXPECT_EQ(site_.calls, Calls{"NewMsg 0,+491701234567,Привет,241112130000,1"});
    phone_.On("AT+CMGR=5\r", {Stored(kPrivet, 31)});
    EXPECT_EQ(ctrl_.SMSRead(5), 1);
    EXPECT_EQ(ctrl_.Text(kSMSLastReadText), U("Привет"));
  }
}

TEST_F(ControlPollTest, SMSReadOverwritesTheReadPropertiesAlsoWhenItFails) {
  // The second answer is meant for the last read. The refused one in between asks nothing and so
  // does not use it up.
  phone_.On("AT+CMGR=3\r", {Stored(kHello, 24), "+CMS ERROR: 321"});
  EXPECT_EQ(ctrl_.SMSRead(3), 1);
  EXPECT_EQ(ctrl_.Text(kSMSLastReadPhone), u"+491701234567");
  EXPECT_EQ(ctrl_.Text(kSMSLastReadTime), u"241112130000");
  EXPECT_EQ(ctrl_.Number(kSMSLastReadCode), 1);
  ctrl_.PutProperty(kSMSLastReadText, CHostValue::Text(u"written by the host"));
  EXPECT_EQ(ctrl_.Text(kSMSLastReadText), u"written by the host");
  // Refused before the phone is asked: the message read last again.
  ctrl_.mobile().busy = 1;
  EXPECT_EQ(ctrl_.SMSRead(3), -1);
  ctrl_.mobile().busy = 0;
  EXPECT_EQ(ctrl_.Text(kSMSLastReadText), u"Hello");
  // Asked in vain: empty.
  EXPECT_EQ(ctrl_.SMSRead(3), -1);
  EXPECT_EQ(ctrl_.Text(kSMSLastReadPhone), u"");
  EXPECT_EQ(ctrl_.Text(kSMSLastReadText), u"");
  EXPECT_EQ(ctrl_.Text(kSMSLastReadTime), u"");
  EXPECT_EQ(ctrl_.Number(kSMSLastReadCode), 0);
}

TEST_F(ControlPollTest, MessageTextsLeaveTheHostInTheEncodePage) {
  for (int32_t page : {1251, 65001}) {
    SCOPED_TRACE(page);
    ctrl_.PutProperty(kEncodePage, CHostValue::Number(page));
    const std::u16string pdus = ctrl_.SMSEncode(u"+491701234567", U("Привет"), 1);
    // 0C is the length of the user data: six letters of two octets make 12. The text follows as
    // UCS2 whichever page it came through.
    EXPECT_NE(pdus.find(u"0C041F04400438043204350442"), std::u16string::npos)
        << testing_support::Utf8(pdus);
  }
  ctrl_.PutProperty(kEncodePage, CHostValue::Number(12345));
  // Forgets earlier commands, so the empty list at the end shows that neither call reached the
  // phone.
  phone_.commands.clear();
  EXPECT_EQ(ctrl_.SMSEncode(u"+491701234567", u"Hello", 1), u"");
  EXPECT_EQ(ctrl_.SMSSend(u"+491701234567", u"Hello", 1), -1);
  EXPECT_EQ(ctrl_.GetLastError(), rc::kBadArgument);
  EXPECT_TRUE(phone_.commands.empty());
}

}  // namespace
