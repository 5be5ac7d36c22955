// USSD requests, menus and pushes, on a scripted phone and the virtual clock.
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "base/scan_events.h"
#include "tests/support/scripted_phone.h"

namespace {

using testing_support::ScriptedPhone;
using Commands = std::vector<std::string>;

// Scripts the phone's side of each USSD exchange and checks the text, last_error, session state
// and commands sent. On sets a command's direct answer, Then adds a +CUSD line some milliseconds
// later, and Feed delivers a line nobody asked for. A +CUSD status of 1 leaves a session open that
// must be answered or cancelled before the next USSDSend.
const std::string kBalance = "AT+CUSD=1,\"*100#\",15\r";
// The same *100# as GSM septets, five characters of 7 bits in 5 octets: '*' is 0x2A, and the low
// bit of '1' (0x31) fills its top bit, giving AA.
const std::string kBalancePacked = "AT+CUSD=1,\"AA180C3602\",15\r";

// The phone is declared before the driver because the driver is built from its services, and so it
// also outlives the driver.
class UssdTest : public ::testing::Test {
 protected:
  UssdTest() {
    phone_.Attach(mobile_);
    mobile_.charset = "IRA";
  }
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
};

// The network's answer in each of the forms modems give it.
TEST_F(UssdTest, TheAnswerIsReadInEveryForm) {
  // The scheme number alone does not settle the form: 15 comes with plain text, packed hex and
  // UCS2 hex. In the last case 18 hex digits are 9 octets, an odd number that two-octet UCS2 units
  // cannot fill, so they must be read as septets.
  const struct {
    const char* what;
    std::string charset, cusd, text;
  } cases[] = {
      {"text after the OK", "IRA", "+CUSD: 0,\"Balance 5.00 EUR\",15", "Balance 5.00 EUR"},
      {"a comma inside the text", "IRA", "+CUSD: 0,\"Balance: 5,00 EUR\",15", "Balance: 5,00 EUR"},
      {"UCS2 hex for a UCS2 scheme", "IRA", "+CUSD: 0,\"004B0050004E\",72", "KPN"},
      {"packed septets as hex", "IRA", "+CUSD: 0,\"E8329BFD4697D9EC37\",15", "hellohello"},
      {"the phone's UCS2 character set", "UCS2", "+CUSD: 0,\"00420061006C\",15", "Bal"},
      {"no scheme given", "IRA", "+CUSD: 2,\"Goodbye\"", "Goodbye"},
      {"septets where UCS2 cannot be", "UCS2", "+CUSD: 0,\"C8301C9E07A1DF7539\",15", "Happy hour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mobile_.charset = c.charset;
    // With the UCS2 character set the request is itself sent as hex, four digits a character: '*'
    // becomes 002A.
    const std::string command =
        c.charset == "UCS2" ? "AT+CUSD=1,\"002A0031003000300023\",15\r" : kBalance;
    phone_.Then(command, c.cusd, 2500);
    EXPECT_EQ(mobile_.USSDSend("*100#"), c.text);
    EXPECT_EQ(mobile_.last_error, rc::kOk);
    EXPECT_EQ(mobile_.USSDState(), 0);
  }
}

TEST_F(UssdTest, AnAnswerInsideTheCommandsOwnAnswerIsTakenAtOnce) {
  // Here the +CUSD line precedes the OK and nothing follows, so a driver that looked only after
  // the OK would wait until its time-out.
  phone_.On(kBalance, {"+CUSD: 0,\"Balance 1.00\",15\r\n\r\nOK"});
  const uint32_t start = phone_.Now();
  EXPECT_EQ(mobile_.USSDSend("*100#"), "Balance 1.00");
  EXPECT_LT(phone_.Now() - start, 200u);
}

TEST_F(UssdTest, AMenuTakesRepliesUntilItEnds) {
  phone_.Then(kBalance, "+CUSD: 1,\"1 Balance\n2 Top up\",15", 1000);
  EXPECT_EQ(mobile_.USSDSend("*100#"), "1 Balance\n2 Top up");
  EXPECT_EQ(mobile_.USSDState(), 1);
  EXPECT_EQ(mobile_.USSDSend("*100#"), "");
  EXPECT_EQ(mobile_.last_error, rc::kUssdSessionOpen) << "one session at a time";
  // A reply travels in the same command as a new request; only the open session makes it a reply.
  phone_.Then("AT+CUSD=1,\"1\",15\r", "+CUSD: 0,\"Balance 3.00\",15", 1000);
  EXPECT_EQ(mobile_.USSDReply("1"), "Balance 3.00");
  EXPECT_EQ(mobile_.USSDState(), 0);
  EXPECT_EQ(mobile_.USSDReply("1"), "");
  EXPECT_EQ(mobile_.last_error, rc::kUssdNoSession);
  EXPECT_EQ(mobile_.USSDCancel(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kUssdNoSession);

  phone_.Then(kBalance, "+CUSD: 1,\"Menu\",15", 1000);
  mobile_.USSDSend("*100#");
  // Forgets the request just sent, so that the comparison below sees the cancel alone.
  phone_.commands.clear();
  EXPECT_EQ(mobile_.USSDCancel(), 1);
  EXPECT_EQ(phone_.commands, Commands{"AT+CUSD=2\r"});
  EXPECT_EQ(mobile_.USSDState(), 0);
}

TEST_F(UssdTest, ASilentNetworkEndsTheRequestAtItsTimeout) {
  mobile_.USSDTimeout = 10;
  const uint32_t start = phone_.Now();
  EXPECT_EQ(mobile_.USSDSend("*100#"), "");
  EXPECT_EQ(mobile_.last_error, rc::kUssdTimeout);
  // USSDTimeout counts seconds and the clock milliseconds: 10 gives at least 10000, and the upper
  // bound leaves 3000 for the commands themselves.
  EXPECT_GE(phone_.Now() - start, 10000u);
  EXPECT_LT(phone_.Now() - start, 13000u);
  // After the time-out the driver also cancels the session at the phone, which leaves the state at
  // 0.
  EXPECT_EQ(phone_.commands, (Commands{kBalance, "AT+CUSD=2\r"}));
  EXPECT_EQ(mobile_.USSDState(), 0);
}

TEST_F(UssdTest, RefusalsAndTheNetworksOwnResults) {
  const struct {
    const char* what;
    // The answers to the text form and to the packed form, then the later +CUSD line; an empty
    // string leaves that part unscripted.
    std::string plain, packed, cusd;
    int error;
  } cases[] = {
      {"the network does not support it", "OK", "", "+CUSD: 4", rc::kUssdRefused},
      {"another client answered", "OK", "", "+CUSD: 3", rc::kUssdRefused},
      {"the network timed out", "OK", "", "+CUSD: 5", rc::kUssdTimeout},
      {"the phone knows no USSD", "ERROR", "ERROR", "", rc::kUssdUnsupported},
      {"the phone refuses for the network", "+CME ERROR: 30", "+CME ERROR: 30", "",
       rc::kUssdRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own phone and driver, since scripted answers and the remembered request
    // form would otherwise carry over to the next.
    ScriptedPhone phone;
    CMobile mobile(phone.services());
    phone.Attach(mobile);
    mobile.charset = "IRA";
    phone.On(kBalance, {c.plain});
    if (!c.packed.empty()) phone.On(kBalancePacked, {c.packed});
    if (!c.cusd.empty()) phone.Then(kBalance, c.cusd, 500);
    EXPECT_EQ(mobile.USSDSend("*100#"), "");
    EXPECT_EQ(mobile.last_error, c.error);
    EXPECT_EQ(mobile.USSDState(), 0);
  }
}

// Several Huawei-class sticks take requests only as packed septets: the plain form is tried
// once, and the link remembers the form that worked.
TEST_F(UssdTest, AModemThatWantsSeptetsIsAskedSoOnceItRefusedText) {
  phone_.On(kBalance, {"COMMAND NOT SUPPORT"});
  phone_.Then(kBalancePacked, "+CUSD: 0,\"C2303BEC1E974132\",15", 800);
  EXPECT_EQ(mobile_.USSDSend("*100#"), "Balance 2");
  EXPECT_EQ(phone_.commands, (Commands{kBalance, kBalancePacked}));
  phone_.commands.clear();
  mobile_.USSDSend("*100#");
  EXPECT_EQ(phone_.commands, Commands{kBalancePacked}) << "the form is remembered";
}

TEST_F(UssdTest, AStalePushIsNotTheAnswerAndAPushIsAnEvent) {
  // Waits unread when the request starts. USSDSend must pass over it yet keep it, because
  // CheckUnsolicited reports it afterwards.
  phone_.line().Feed("\r\n+CUSD: 0,\"Old news\",15\r\n");
  phone_.Then(kBalance, "+CUSD: 0,\"Balance 2.00\",15", 500);
  EXPECT_EQ(mobile_.USSDSend("*100#"), "Balance 2.00");
  ScanResult found = mobile_.CheckUnsolicited();
  EXPECT_EQ(found.event, scan_event::kNewUssd);
  EXPECT_EQ(found.ussd.value().status, 0);
  EXPECT_EQ(found.ussd.value().text, "Old news");
  phone_.line().Feed("\r\n+CUSD: 1,\"Reply YES to subscribe\",15\r\n");
  found = mobile_.CheckUnsolicited();
  EXPECT_EQ(found.event, scan_event::kNewUssd);
  EXPECT_EQ(found.ussd.value().status, 1);
  EXPECT_EQ(found.ussd.value().text, "Reply YES to subscribe");
  EXPECT_EQ(mobile_.USSDState(), 1) << "the network waits for a reply";
  // Each push is reported once, so the next check finds nothing, although the session it opened is
  // still waiting.
  EXPECT_EQ(mobile_.CheckUnsolicited().event, 1);
}

TEST_F(UssdTest, RequestsThatWouldChangeTheCommandAreRefusedUnsent) {
  // A quote would close the quoted string early, a carriage return would end the command line, and
  // 0x1A is the Ctrl-Z that ends text entry on a modem.
  for (const std::string code : {"", "*100#\"", "*100#\r", "*100#\x1A"}) {
    EXPECT_EQ(mobile_.USSDSend(code), "");
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  EXPECT_TRUE(phone_.commands.empty());
}

}  // namespace
