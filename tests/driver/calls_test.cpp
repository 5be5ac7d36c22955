#include <gtest/gtest.h>

#include <algorithm>

#include "base/result_codes.h"
#include "tests/support/scripted_phone.h"

namespace {

using testing_support::ScriptedPhone;
using Commands = std::vector<std::string>;

const char* const kDial = "ATD+4917012345;\r";
const char* const kDialling = "+CLCC: 1,0,2,0,0,\"+4917012345\",145\r\n\r\nOK";
const char* const kAlerting = "+CLCC: 1,0,3,0,0,\"+4917012345\",145\r\n\r\nOK";
const char* const kActive = "+CLCC: 1,0,0,0,0,\"+4917012345\",145\r\n\r\nOK";

class CallsTest : public ::testing::Test {
 protected:
  CallsTest() { phone_.Attach(mobile_); }
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
};

TEST_F(CallsTest, ADialAnsweredAtTheFirstPollIsConnected) {
  phone_.On("AT+CLCC\r", {kActive});
  const uint32_t start = phone_.Now();
  EXPECT_EQ(mobile_.CallDial("+4917012345", 30), 1);
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  EXPECT_EQ(phone_.commands, (Commands{kDial, "AT+CLCC\r"}));
  EXPECT_GT(phone_.Now() - start, 2000u) << "the call list is first asked after two seconds";
  EXPECT_EQ(mobile_.busy, 0);
}

TEST_F(CallsTest, ADialFollowsTheCallUntilAnswered) {
  phone_.On("AT+CLCC\r", {kDialling, kAlerting, kAlerting, kActive});
  EXPECT_EQ(mobile_.CallDial("+4917012345", 30), 1);
  EXPECT_EQ(std::count(phone_.commands.begin(), phone_.commands.end(), "AT+CLCC\r"), 4);
  EXPECT_EQ(phone_.commands.back(), "AT+CLCC\r") << "an answered call is not hung up";
}

TEST_F(CallsTest, AFailedDialIsHungUpWithItsReason) {
  struct Case {
    const char* dial_answer;
    const char* later;  // what the phone reports after accepting the dial
    std::vector<std::string> polls;
    int last_error;
  } cases[] = {
      {"NO CARRIER", "", {kActive}, rc::kNoCarrier},
      {"NO DIALTONE", "", {kActive}, rc::kNoDialtone},
      {"NO ANSWER", "", {kActive}, rc::kCallNoAnswer},
      {"BUSY", "", {kActive}, rc::kNoCarrier},
      {"+CME ERROR: 257", "", {kActive}, rc::kDial257},
      {"+CME ERROR: 258", "", {kActive}, rc::kDial258},
      {"ERROR", "", {kActive}, rc::kNoCarrier},
      // Accepted, then the call drops out of the call list.
      {"OK", "NO CARRIER", {kAlerting, "OK"}, rc::kNoCarrier},
      {"OK", "NO DIALTONE", {kDialling, "OK"}, rc::kNoDialtone},
      {"OK", "NO ANSWER", {kAlerting, "OK"}, rc::kCallNoAnswer},
      {"OK", "", {kAlerting, "OK"}, rc::kNoCarrier},
      // The call's result line arriving with a poll does not shift the call list's fields.
      {"OK", "", {std::string("NO CARRIER\r\n\r\n") + kAlerting, "OK"}, rc::kNoCarrier},
      // A call whose state field is empty counts as ended.
      {"OK", "", {"+CLCC: 1,0,,0\r\n\r\nOK"}, rc::kNoCarrier},
  };
  for (const Case& c : cases) {
    ScriptedPhone phone;
    CMobile mobile(phone.services());
    phone.Attach(mobile);
    phone.On(kDial, {c.dial_answer});
    if (*c.later) phone.Then(kDial, c.later, 1000);
    phone.On("AT+CLCC\r", c.polls);
    EXPECT_EQ(mobile.CallDial("+4917012345", 30), -1) << c.dial_answer << " " << c.later;
    EXPECT_EQ(mobile.last_error, c.last_error) << c.dial_answer << " " << c.later;
    EXPECT_EQ(phone.commands.back(), "ATH\r") << c.dial_answer << " " << c.later;
    EXPECT_EQ(mobile.busy, 0);
  }
}

TEST_F(CallsTest, AnUnansweredOrLatePollDoesNotEndTheCall) {
  struct Case {
    const char* what;
    std::vector<std::string> polls;
  } cases[] = {
      {"a poll without an answer", {kAlerting, "", kAlerting, kActive}},
      {"an answer cut before its OK", {kAlerting, "+CLCC: 1,0,3,0,0", kActive}},
      {"another call listed first",
       {kAlerting, std::string("+CLCC: 2,1,5,0,0,\"+4930123\",145\r\n") + kAlerting, kActive}},
  };
  for (const Case& c : cases) {
    ScriptedPhone phone;
    CMobile mobile(phone.services());
    phone.Attach(mobile);
    phone.On("AT+CLCC\r", c.polls);
    EXPECT_EQ(mobile.CallDial("+4917012345", 30), 1) << c.what;
    EXPECT_EQ(std::count(phone.commands.begin(), phone.commands.end(), "AT+CLCC\r"),
              static_cast<long>(c.polls.size()))
        << c.what;
    EXPECT_EQ(phone.commands.back(), "AT+CLCC\r") << c.what << ": not hung up";
  }
}

TEST_F(CallsTest, TheEndOfTheCallIsReportedWhileItRings) {
  // BUSY ends the call at once, without waiting for the call list.
  phone_.On("AT+CLCC\r", {kAlerting});
  phone_.Then(kDial, "BUSY", 3000);
  const uint32_t start = phone_.Now();
  EXPECT_EQ(mobile_.CallDial("+4917012345", 60), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoCarrier);
  EXPECT_EQ(phone_.commands.back(), "ATH\r");
  EXPECT_LT(phone_.Now() - start, 10000u);
}

TEST_F(CallsTest, NobodyAnsweringWithinTheTimeout) {
  phone_.On("AT+CLCC\r", {kAlerting});
  const uint32_t start = phone_.Now();
  EXPECT_EQ(mobile_.CallDial("+4917012345", 10), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoCarrier);
  EXPECT_EQ(phone_.commands.back(), "ATH\r");
  EXPECT_GE(phone_.Now() - start, 10000u);
  EXPECT_LT(phone_.Now() - start, 15000u);

  phone_.Then(kDial, "NO ANSWER", 9000);
  EXPECT_EQ(mobile_.CallDial("+4917012345", 10), -1);
  EXPECT_EQ(mobile_.last_error, rc::kCallNoAnswer);
}

TEST_F(CallsTest, AnOldResultBeforeTheDialDoesNotCount) {
  phone_.line().Feed("\r\nNO DIALTONE\r\n");
  mobile_.connection.ReadInput();
  phone_.On("AT+CLCC\r", {kAlerting, "OK"});
  EXPECT_EQ(mobile_.CallDial("+4917012345", 30), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoCarrier);
}

TEST_F(CallsTest, DialArgumentsAreCheckedBeforeAnythingIsSent) {
  for (int timeout : {3, 3601, -5}) {
    EXPECT_EQ(mobile_.CallDial("+4917012345", timeout), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  for (const char* phone : {"", "123;+CFUN=0", "123\r", "12\n3", "123\x1a", "123\x1b"}) {
    mobile_.last_error = 1;
    EXPECT_EQ(mobile_.CallDial(phone, 30), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  EXPECT_TRUE(phone_.commands.empty());
  phone_.On("AT+CLCC\r", {kActive});
  EXPECT_EQ(mobile_.CallDial("*31#123", 4), 1);
  EXPECT_EQ(phone_.commands.front(), "ATD*31#123;\r");
}

TEST_F(CallsTest, AnswerHangupAndTones) {
  EXPECT_EQ(mobile_.CallAnswer(), 1);
  EXPECT_EQ(mobile_.CallSendDTMF("1#*"), 1);
  EXPECT_EQ(mobile_.CallHangup(), 1);
  EXPECT_EQ(phone_.commands, (Commands{"ATA\r", "AT+VTS=1#*\r", "ATH\r"}));
  phone_.On("ATA\r", {"NO CARRIER"});
  EXPECT_EQ(mobile_.CallAnswer(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoCarrier);
  phone_.On("ATA\r", {"ERROR"});
  EXPECT_EQ(mobile_.CallAnswer(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
  phone_.commands.clear();
  for (const char* tones : {"1;+CFUN=0", "1\rAT", "1\x1a"}) {
    EXPECT_EQ(mobile_.CallSendDTMF(tones), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(CallsTest, ForwardingIsRegisteredAndErased) {
  EXPECT_EQ(mobile_.CallFRegister(0, 1, "+49 170 12345", 20), 1);
  EXPECT_EQ(mobile_.CallFRegister(2, 4, "017012345", 5), 1);
  EXPECT_EQ(mobile_.CallFErasure(5, 2), 1);
  EXPECT_EQ(phone_.commands,
            (Commands{"AT+CCFC=0,3,\"+4917012345\",145,1,,,20\r",
                      "AT+CCFC=2,3,\"017012345\",129,4,,,5\r", "AT+CCFC=5,0,,,2\r"}));
  phone_.On("AT+CCFC=5,0,,,2\r", {"+CME ERROR: 30"});
  EXPECT_EQ(mobile_.CallFErasure(5, 2), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoNetwork);
}

TEST_F(CallsTest, ForwardingArgumentsOutOfRangeAreRefusedUnsent) {
  struct Case {
    int reason, call_class, time;
    const char* phone;
  } registers[] = {
      {6, 1, 20, "123"},   {-1, 1, 20, "123"},  {0, 3, 20, "123"}, {0, 8, 20, "123"},
      {0, 1, 0, "123"},    {0, 1, 31, "123"},   {0, 1, 20, ""},    {0, 1, 20, "  "},
      {0, 1, 20, "12\"3"}, {0, 1, 20, "123\r"},
  };
  for (const Case& c : registers) {
    mobile_.last_error = 1;
    EXPECT_EQ(mobile_.CallFRegister(c.reason, c.call_class, c.phone, c.time), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  EXPECT_EQ(mobile_.CallFErasure(6, 1), -1);
  EXPECT_EQ(mobile_.CallFErasure(0, 0), -1);
  EXPECT_EQ(mobile_.CallFQuery(4, 1), "");
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  EXPECT_EQ(mobile_.CallFQuery(0, 7), "");
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(CallsTest, ForwardingQueryFindsTheActiveEntryForTheClass) {
  struct Case {
    int call_class;
    const char* answer;
    const char* number;
    int last_error;
  } cases[] = {
      {1, "+CCFC: 1,1,\"+4917012345\",145\r\n\r\nOK", "+4917012345", rc::kOk},
      {4, "+CCFC: 1,7,\"+4917012345\",145\r\n\r\nOK", "+4917012345", rc::kOk},
      {2, "+CCFC: 1,1,\"+4917012345\",145\r\n\r\nOK", "", rc::kNoAnswer},
      {1, "+CCFC: 0,7\r\n\r\nOK", "", rc::kNoAnswer},
      // An inactive line of two fields must not shift the next line's fields.
      {1, "+CCFC: 0,1\r\n+CCFC: 1,1,\"+4917012345\",145\r\n\r\nOK", "+4917012345", rc::kOk},
      {4, "+CCFC: 1,1,\"1\",129\r\n+CCFC: 0,4\r\n\r\nOK", "", rc::kNoAnswer},
      {2, "+CCFC: 1,1,\"111\",129\r\n+CCFC: 1,2,\"222\",129\r\n\r\nOK", "222", rc::kOk},
      {1, "+CME ERROR: 30", "", rc::kNoNetwork},
      {1, "OK", "", rc::kOk},  // nothing listed at all
  };
  for (const Case& c : cases) {
    phone_.On("AT+CCFC=2,2\r", {c.answer});
    mobile_.last_error = 1;
    EXPECT_EQ(mobile_.CallFQuery(2, c.call_class), c.number) << c.answer;
    EXPECT_EQ(mobile_.last_error, c.last_error) << c.answer;
  }
  EXPECT_EQ(phone_.commands.back(), "AT+CCFC=2,2\r");
}

}  // namespace
