/*
 * Calls the control's methods against a scripted phone and checks what the host gets back, which
 * commands went out and what was logged. The fixture scripts an ordinary phone, hooks in the
 * recording site and switches the log on. A test then either runs Connect() or has phone_.Attach()
 * set up the driver directly, and scripts further answers before the call that needs them. The
 * time test at the end uses loopback servers in place of the phone.
 */
#include <gtest/gtest.h>

#include "control/method_table.h"
#include "control/pagewren_ctrl.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"
#include "tests/control/control_fixture.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/loopback_time_server.h"

namespace {

using testing_support::ControlTest;
using testing_support::RecordingSite;
using testing_support::ScriptedPhone;
using testing_support::U;
using Calls = std::vector<std::string>;

class ControlMethodsTest : public ControlTest {
 protected:
  ControlMethodsTest() {
    testing_support::ScriptOrdinaryPhone(phone_);
    ctrl_.SetSite(&site_);
    LogOn(ctrl_);
  }
  ~ControlMethodsTest() override { ctrl_.SetSite(nullptr); }
  // The log from the first entry that starts with `from`.
  std::string LogFrom(const std::string& from) {
    // The search is case-sensitive and looks anywhere in the log, so "Connect=" does not match
    // inside "Disconnect=". Text that is not there gives an empty string, which then fails the
    // comparison.
    std::string log = Log();
    std::size_t at = log.find(from);
    return at == std::string::npos ? "" : log.substr(at);
  }

  // The order matters: ctrl_ is built from the phone's services, and as the last member it is
  // destroyed before the phone and the site.
  ScriptedPhone phone_;
  RecordingSite site_;
  CPagewrenCtrl ctrl_{phone_.services()};
};

TEST_F(ControlMethodsTest, ConnectStartsTheEventTimerAndDisconnectStopsIt) {
  EXPECT_EQ(ctrl_.Connect(), 1);
  EXPECT_EQ(site_.calls, Calls{"SetTimer 1 200"});
  // LogFrom() runs to the end of the log, so an exact match also shows that nothing was logged
  // after the result.
  EXPECT_EQ(LogFrom("Connect="), "Connect=1\r\n");
  EXPECT_EQ(ctrl_.Disconnect(), 1);
  // The parentheses keep the macro from taking the comma inside the braces as the start of another
  // argument.
  EXPECT_EQ(site_.calls, (Calls{"SetTimer 1 200", "KillTimer 1"}));
  EXPECT_EQ(LogFrom("Disconnect="), "Disconnect=01\r\n");
}

TEST_F(ControlMethodsTest, WithoutAWindowConnectConnectsButStartsNoTimer) {
  site_.has_window = false;
  EXPECT_EQ(ctrl_.Connect(), 1);
  // The window matters to the timer, not to the link: the connection is open although no timer was
  // set.
  EXPECT_EQ(ctrl_.mobile().connection.IsOpen(), 1);
  EXPECT_EQ(ctrl_.Disconnect(), 1);
  EXPECT_TRUE(site_.calls.empty());
  EXPECT_EQ(LogFrom("Connect="),
            "Connect=1\r\nConnect: GetSafeHwnd()==NULL\r\n" + LogFrom("CMobile::Disconnect()"));
  EXPECT_NE(Log().find("Connect: GetSafeHwnd()==NULL\r\nDisconnect=01\r\n"), std::string::npos);
}

TEST_F(ControlMethodsTest, AFailedConnectStartsNoTimer) {
  phone_.On("AT\r", {""});  // a silent phone
  // The pattern of these methods: -1 goes back to the host, and the reason is kept for
  // GetLastError().
  EXPECT_EQ(ctrl_.Connect(), -1);
  EXPECT_EQ(ctrl_.GetLastError(), rc::kNoAnswer);
  EXPECT_TRUE(site_.calls.empty());
  EXPECT_EQ(LogFrom("Connect="), "Connect=-1\r\n");
}

// "26201" splits into 262 and "01", which is stored as 1. Six digits or four leave both properties
// at 0. A value already in one of them, 228 or 3 here, blocks the write to both, so a host's own
// setting is not half replaced.
TEST_F(ControlMethodsTest, GetNetInfoFillsTheOperatorPropertiesOnlyFromFiveDigitsWhileBothAreZero) {
  struct Case {
    const char* code;
    int32_t mcc_before, mnc_before, mcc_after, mnc_after;
  } cases[] = {
      {"26201", 0, 0, 262, 1},   {"262012", 0, 0, 0, 0}, {"2620", 0, 0, 0, 0},
      {"26201", 228, 0, 228, 0}, {"26201", 0, 3, 0, 3},
  };
  phone_.Attach(ctrl_.mobile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Both are written again for each row because the row before may have left 262 and 1 in the
    // properties. The write also passes through to the driver, which is why the driver is expected
    // to hold the "before" values at the end.
    ctrl_.PutProperty(kMobileMCC, CHostValue::Number(c.mcc_before));
    ctrl_.PutProperty(kMobileMNC, CHostValue::Number(c.mnc_before));
    phone_.On("AT+COPS?\r", {std::string("+COPS: 0,2,\"") + c.code + "\"\r\n\r\nOK"});
    EXPECT_EQ(ctrl_.GetNetInfo(), U(c.code));
    EXPECT_EQ(ctrl_.Number(kMobileMCC), c.mcc_after);
    EXPECT_EQ(ctrl_.Number(kMobileMNC), c.mnc_after);
    // No change handler ran: the driver keeps what the host wrote.
    EXPECT_EQ(ctrl_.mobile().MobileMCC, c.mcc_before);
    EXPECT_EQ(ctrl_.mobile().MobileMNC, c.mnc_before);
  }
}

TEST_F(ControlMethodsTest, PBReadCopiesTheDriversEntryWhateverTheResult) {
  phone_.Attach(ctrl_.mobile());
  ctrl_.mobile().charset = "8859-1";
  // Two answers for one command: the first PBRead(1) gets the entry, the second the ERROR. The
  // call with index 0 in between uses up neither. Number type 145 means international, hence the
  // "+" that the stored digits lack.
  phone_.On("AT+CPBR=1\r", {"+CPBR: 1,\"4917012345\",145,\"Anna\"\r\n\r\nOK", "ERROR"});
  EXPECT_EQ(ctrl_.PBRead(1), 1);
  EXPECT_EQ(ctrl_.Text(kPBLastReadPhone), u"+4917012345");
  EXPECT_EQ(ctrl_.Text(kPBLastReadName), u"Anna");
  // Index 0 fails before the driver clears its entry: the properties get it again.
  ctrl_.PutProperty(kPBLastReadName, CHostValue::Text(u"changed by the host"));
  EXPECT_EQ(ctrl_.PBRead(0), -1);
  EXPECT_EQ(ctrl_.GetLastError(), rc::kBadArgument);
  EXPECT_EQ(ctrl_.Text(kPBLastReadName), u"Anna");
  // A failed exchange leaves the driver's cleared entry.
  EXPECT_EQ(ctrl_.PBRead(1), -1);
  EXPECT_EQ(ctrl_.Text(kPBLastReadPhone), u"");
  EXPECT_EQ(ctrl_.Text(kPBLastReadName), u"");
}

TEST_F(ControlMethodsTest, PhoneBookNamesCrossInTheEncodeAndDecodeCodePages) {
  phone_.Attach(ctrl_.mobile());
  ctrl_.mobile().charset = "UCS2";
  const std::u16string name = U("Привет");
  // Four hex digits a letter, beginning with 041F for "П". That letter is CF in page 1251 and D0
  // 9F in UTF-8, yet the phone must see the same digits for both pages.
  const std::string ucs2 = "041F04400438043204350442";
  for (int32_t page : {1251, 65001}) {
    SCOPED_TRACE(page);
    ctrl_.PutProperty(kEncodePage, CHostValue::Number(page));
    ctrl_.PutProperty(kDecodePage, CHostValue::Number(page));
    // Drops the commands of earlier steps, so that the comparison below sees PBSave's command
    // alone.
    phone_.commands.clear();
    EXPECT_EQ(ctrl_.PBSave(3, u"+4917012345", name), 1);
    EXPECT_EQ(phone_.commands, Calls{"AT+CPBW=3,\"+4917012345\",145,\"" + ucs2 + "\"\r"});
    phone_.On("AT+CPBR=3\r", {"+CPBR: 3,\"4917012345\",145,\"" + ucs2 + "\"\r\n\r\nOK"});
    EXPECT_EQ(ctrl_.PBRead(3), 1);
    EXPECT_EQ(ctrl_.Text(kPBLastReadName), name);
  }
}

TEST_F(ControlMethodsTest, AnUnknownEncodePageRefusesTheTextInsteadOfSendingItEmpty) {
  phone_.Attach(ctrl_.mobile());
  // Writing the property reports no error; the bad page shows when a text has to be converted.
  ctrl_.PutProperty(kEncodePage, CHostValue::Number(12345));
  phone_.commands.clear();
  EXPECT_EQ(ctrl_.PBSave(3, u"+4917012345", u"Anna"), -1);
  EXPECT_EQ(ctrl_.GetLastError(), rc::kBadArgument);
  // The refusal comes before the exchange: no command, not even one with an empty name, reaches
  // the phone.
  EXPECT_TRUE(phone_.commands.empty());
}

// The request goes in EncodePage, the answer comes back in DecodePage; USSDState follows the
// driver's session and takes no writes.
TEST_F(ControlMethodsTest, UssdTextsCrossInTheMessageCodePagesAndTheStateFollowsTheSession) {
  phone_.Attach(ctrl_.mobile());
  ctrl_.mobile().charset = "UCS2";
  ctrl_.PutProperty(kEncodePage, CHostValue::Number(1251));
  ctrl_.PutProperty(kDecodePage, CHostValue::Number(1251));
  // Calls by DISPID through the method table, so the table's argument and result conversion is
  // tested along with the method.
  const auto invoke = [&](int32_t dispid, std::vector<CHostValue> args) {
    return FindMethod(dispid)->invoke(ctrl_, args);
  };
  // The hex digits are "*100#" in UCS2: 002A, 0031, 0030, 0030, 0023. The answer's leading 1
  // leaves the session open, which USSDState then shows.
  phone_.Then("AT+CUSD=1,\"002A0031003000300023\",15\r", "+CUSD: 1,\"041F04400438043204350442\",72",
              500);
  EXPECT_EQ(invoke(81, {CHostValue::Text(u"*100#")}).text, U("Привет"));
  EXPECT_EQ(ctrl_.GetProperty(kUSSDState).number, 1);
  ctrl_.PutProperty(kUSSDState, CHostValue::Number(0));
  EXPECT_EQ(ctrl_.GetProperty(kUSSDState).number, 1) << "read-only";

  // 0414 is "Д" in both directions. The leading 0 in the answer ends the session, so the state
  // falls to 0 and method 83, which needs an open session, fails.
  phone_.Then("AT+CUSD=1,\"0414\",15\r", "+CUSD: 0,\"0414\",72", 500);
  EXPECT_EQ(invoke(82, {CHostValue::Text(U("Д"))}).text, U("Д"));
  EXPECT_EQ(ctrl_.GetProperty(kUSSDState).number, 0);
  EXPECT_EQ(invoke(83, {}).number, -1);
  EXPECT_EQ(ctrl_.GetLastError(), rc::kUssdNoSession);

  // A text the code page cannot name never reaches the phone.
  ctrl_.PutProperty(kEncodePage, CHostValue::Number(12345));
  phone_.commands.clear();
  EXPECT_EQ(invoke(81, {CHostValue::Text(u"*100#")}).text, u"");
  EXPECT_EQ(ctrl_.GetLastError(), rc::kBadArgument);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(ControlMethodsTest, TheControlLinesMethodsLogTheirResults) {
  EXPECT_EQ(ctrl_.SetComDTRRTS(2), 1);  // disconnected: kept for the next Connect
  EXPECT_EQ(ctrl_.GetComDSRCTS(), -1);
  EXPECT_EQ(ctrl_.GetLastError(), rc::kNotConnected);
  // These two entries end without a line break, so they run together in the log.
  EXPECT_EQ(LogFrom("SetComDTRRTS"), "SetComDTRRTS(2)=1GetComDSRCTS()=-1");
}

TEST_F(ControlMethodsTest, TheMethodTableForwardsArgumentsInOrder) {
  phone_.Attach(ctrl_.mobile());
  // The two arguments become the first and the last field; the 2 between them is the query mode of
  // AT+CCFC.
  phone_.On("AT+CCFC=1,2,,,1\r", {"+CCFC: 1,1,\"+4930123\",145\r\n\r\nOK"});
  CHostValue forwarded =
      FindMethod(47)->invoke(ctrl_, {CHostValue::Number(1), CHostValue::Number(1)});
  EXPECT_EQ(forwarded.type, CHostValue::kText);
  CHostValue raw = FindMethod(71)->invoke(
      ctrl_, {CHostValue::Text(u"AT+CSQ"), CHostValue::Text(u"OK"), CHostValue::Number(500)});
  EXPECT_EQ(raw.type, CHostValue::kText);
  // The host passes the command without its carriage return; the method adds it.
  EXPECT_EQ(phone_.commands.back(), "AT+CSQ\r");
}

TEST_F(ControlMethodsTest, RingtonesAndLogosReachTheirDriverOperations) {
  phone_.Attach(ctrl_.mobile());
  const std::u16string midi = U(melody_test::TestData("midi/chord_drums.mid"));
  // "> " is the phone's prompt for the data that follows this command.
  phone_.On("AT^SBNW=\"mid\",4,1,1\r", {"> "});
  CHostValue saved = FindMethod(65)->invoke(
      ctrl_, {CHostValue::Text(midi), CHostValue::Number(4), CHostValue::Number(2011)});
  EXPECT_EQ(saved.number, 1);
  ASSERT_FALSE(phone_.commands.empty());
  // The command ending in 0 goes out before the one that gets the prompt, so it is looked for at
  // the front.
  EXPECT_EQ(phone_.commands.front(), "AT^SBNW=\"mid\",4,0\r");
  EXPECT_EQ(FindMethod(63)->invoke(ctrl_, {CHostValue::Number(1011)}).number, 1);
  EXPECT_EQ(phone_.commands.back(), "AT^SBNW=\"bmp\",0,0\r");
  // The same method accepted 1011 just above: whether it is allowed depends on the number passed.
  EXPECT_EQ(FindMethod(63)->invoke(ctrl_, {CHostValue::Number(1001)}).number, -1);
  EXPECT_EQ(ctrl_.GetLastError(), rc::kNotAllowed);
  CHostValue tune = FindMethod(74)->invoke(
      ctrl_, {CHostValue::Text(u"Tune:d=4,o=5,b=120:c"), CHostValue::Number(2001)});
  // Fourteen hex digits are the seven octets of a user data header: length 06, element 05 with 04
  // octets of data, destination port 1581 and source port 0000. Hex 1581 is port 5505.
  EXPECT_EQ(tune.text.substr(0, 14), u"06050415810000");  // the Nokia ringtone port
}

}  // namespace

namespace {

class ControlTimeTest : public ControlTest {};

TEST_F(ControlTimeTest, GetStandardTimeLogsWhatItGotAlsoWhenItGotNothing) {
  CPagewrenCtrl ctrl{system_.services()};
  LogOn(ctrl);
  using testing_support::LoopbackTimeServer;
  LoopbackTimeServer silent(system_.clock, LoopbackTimeServer::Silent());
  EXPECT_EQ(ctrl.GetStandardTime(u"127.0.0.1", silent.port()), u"");
  // The Time protocol counts seconds from 1900, so this value less 2208988800 is Unix time
  // 1703974200. The test compares the length of the text and its log entry, not the clock reading
  // itself.
  LoopbackTimeServer server(system_.clock, LoopbackTimeServer::TimeProtocol(3912963000u));
  const std::string time = testing_support::Utf8(ctrl.GetStandardTime(u"127.0.0.1", server.port()));
  EXPECT_EQ(time.size(), 17u) << time;  // yy/mm/dd,HH:MM:SS
  const std::string log = Log();
  // Both servers are still alive, so their ports differ and tell the two entries apart. The silent
  // one leaves empty brackets.
  EXPECT_NE(log.find("GetStandardTime(127.0.0.1," + std::to_string(silent.port()) + ") []"),
            std::string::npos)
      << log;
  EXPECT_NE(
      log.find("GetStandardTime(127.0.0.1," + std::to_string(server.port()) + ") [" + time + "]"),
      std::string::npos)
      << log;
}

}  // namespace
