/*
 * Puts single questions and settings to a phone on an open link and checks how CMobile turns the
 * answers into values. A test scripts the answer with On(), calls one method and compares the
 * value, last_error and, where it matters, the commands sent. On failure the text getters return
 * an empty string, and the numeric getters and setters return -1, with the reason in last_error.
 * Setters check their value before anything is sent, so a bad one leaves the command list empty.
 */
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "tests/support/scripted_phone.h"

namespace {

using testing_support::ScriptedPhone;
using Commands = std::vector<std::string>;

class InfoTest : public ::testing::Test {
 protected:
  // Attach opens the link without Connect's dialogue, so phone_.commands holds just what the test
  // itself causes. It runs in the constructor body, when both members already exist.
  InfoTest() { phone_.Attach(mobile_); }
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
};

TEST_F(InfoTest, IdentityFallsBackToTheSecondCommand) {
  phone_.On("AT+CGSN\r", {"ERROR"});
  // The quotes around the number are not part of the result.
  phone_.On("AT+GSN\r", {"\"351234567890123\"\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetIMEI(), "351234567890123");
  EXPECT_EQ(phone_.commands, (Commands{"AT+CGSN\r", "AT+GSN\r"}));

  phone_.On("AT+CGMI\r", {"Nokia Mobile Phones\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetManufacturer(), "Nokia Mobile Phones");
  EXPECT_EQ(phone_.commands.back(), "AT+CGMI\r") << "no second command after an answer";

  phone_.On("AT+CGMM\r", {"ERROR"});
  phone_.On("AT+GMM\r", {"+CME ERROR: 10"});
  EXPECT_EQ(mobile_.GetModel(), "");
  // After two refusals the second one gives the reason: error 10 becomes kNoSim, where the plain
  // ERROR before it carries no such detail.
  EXPECT_EQ(mobile_.last_error, rc::kNoSim);
  EXPECT_EQ(mobile_.busy, 0);
}

TEST_F(InfoTest, VersionKeepsEveryLineWhole) {
  phone_.On("AT+CGMR\r", {"V 21.1\r\nBuild 7, (c) Nokia\r\n\r\nOK"});
  // The lines are joined with one blank and the closing OK is dropped; the comma is kept, not
  // taken for a field separator.
  EXPECT_EQ(mobile_.GetVersion(), "V 21.1 Build 7, (c) Nokia");
  phone_.On("AT+CGMR\r", {"ERROR"});
  EXPECT_EQ(mobile_.GetVersion(), "");
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
}

// The first field is the connection state, the second the charge. State 0 returns the charge, so
// 0,75 gives 75, but a charge of 0 gives 102, as state 2 does. State 1 gives 101 whatever the
// charge. State 3 or a missing charge gives -1 with kOk, so -1 means a failed query only if
// last_error says so.
TEST_F(InfoTest, BatteryLevelByConnectionState) {
  struct Case {
    const char* answer;
    int level;
    int last_error;
  } cases[] = {
      {"+CBC: 0,75\r\n\r\nOK", 75, rc::kOk},  {"+CBC: 0,0\r\n\r\nOK", 102, rc::kOk},
      {"+CBC: 1,40\r\n\r\nOK", 101, rc::kOk}, {"+CBC: 2,40\r\n\r\nOK", 102, rc::kOk},
      {"+CBC: 3,40\r\n\r\nOK", -1, rc::kOk},  {"+CBC: 0\r\n\r\nOK", -1, rc::kOk},
      {"+CME ERROR: 3", -1, rc::kNotAllowed}, {"", -1, rc::kNoAnswer},
  };
  for (const Case& c : cases) {
    phone_.On("AT+CBC\r", {c.answer});
    EXPECT_EQ(mobile_.GetBatteryLevel(), c.level) << c.answer;
    EXPECT_EQ(mobile_.last_error, c.last_error) << c.answer;
  }
}

// Only the first field is returned, so 17,99 and 17,3 both give 17. The value 99 passes through
// unchanged, while 100 and -1 are out of range and give -1.
TEST_F(InfoTest, SignalLevelIsTheIndexUnscaled) {
  struct Case {
    const char* answer;
    int level;
  } cases[] = {
      {"+CSQ: 17,99\r\n\r\nOK", 17},
      {"+CSQ: 17,3\r\n\r\nOK", 17},
      {"+CSQ: 99,99\r\n\r\nOK", 99},
      {"+CSQ: 0,0\r\n\r\nOK", 0},
      {"+CSQ: 100,0\r\n\r\nOK", -1},
      {"+CSQ: -1,0\r\n\r\nOK", -1},
      {"ERROR", -1},
  };
  for (const Case& c : cases) {
    phone_.On("AT+CSQ\r", {c.answer});
    EXPECT_EQ(mobile_.GetSignalLevel(), c.level) << c.answer;
  }
}

TEST_F(InfoTest, TheOperatorIsAskedForInNumericForm) {
  // The first answer holds a name in format 0, so the numeric format is requested with AT+COPS=3,2
  // and the question repeated, which yields 26201.
  phone_.On("AT+COPS?\r",
            {"+COPS: 0,0,\"T-Mobile D\"\r\n\r\nOK", "+COPS: 0,2,\"26201\"\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetNetInfo(), "26201");
  EXPECT_EQ(phone_.commands, (Commands{"AT+COPS?\r", "AT+COPS=3,2\r", "AT+COPS?\r"}));

  phone_.commands.clear();
  phone_.On("AT+COPS?\r", {"+COPS: 0,0,\"T-Mobile D\"\r\n\r\nOK"});
  // A phone that keeps to names gives an empty result with kOk, since it did answer; the name is
  // not passed off as a number.
  EXPECT_EQ(mobile_.GetNetInfo(), "");
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  EXPECT_EQ(phone_.commands,
            (Commands{"AT+COPS?\r", "AT+COPS=3,2\r", "AT+COPS?\r", "AT+COPS=3,2\r"}));

  phone_.commands.clear();
  phone_.On("AT+COPS?\r", {"+CME ERROR: 30"});
  EXPECT_EQ(mobile_.GetNetInfo(), "");
  EXPECT_EQ(mobile_.last_error, rc::kNoNetwork);
  // After a refusal the question is repeated as it is, without a format request in between.
  EXPECT_EQ(phone_.commands, (Commands{"AT+COPS?\r", "AT+COPS?\r"}));
}

TEST_F(InfoTest, TheClockComesBackWithoutQuotes) {
  phone_.On("AT+CCLK?\r", {"+CCLK: \"24/05/17,13:20:05+08\"\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetTime(), "24/05/17,13:20:05+08");
  phone_.On("AT+CCLK?\r", {"+CME ERROR: 4"});
  EXPECT_EQ(mobile_.GetTime(), "");
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);

  EXPECT_EQ(mobile_.SetTime("24/05/17,13:20:05+08"), 1);
  EXPECT_EQ(phone_.commands.back(), "AT+CCLK=\"24/05/17,13:20:05+08\"\r");
  phone_.On("AT+CCLK=\"99/99/99,00:00:00\"\r", {"+CME ERROR: 24"});
  EXPECT_EQ(mobile_.SetTime("99/99/99,00:00:00"), -1);
  // The phone's own refusal is translated here: error 24 becomes kTextTooLong, although the value
  // passed the check for unsendable characters.
  EXPECT_EQ(mobile_.last_error, rc::kTextTooLong);
}

TEST_F(InfoTest, SmscNumberIsReadAndSet) {
  phone_.On("AT+CSCA?\r", {"+CSCA: \"+491710760000\",145\r\n\r\nOK"});
  // Just the number is returned, without quotes and without the address type 145 after the comma.
  EXPECT_EQ(mobile_.GetSMSCNumber(), "+491710760000");
  phone_.On("AT+CSCA?\r", {"ERROR"});
  EXPECT_EQ(mobile_.GetSMSCNumber(), "");
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);

  // Blanks in the number are removed before it is sent.
  EXPECT_EQ(mobile_.SetSMSCNumber("+49 171 0760000"), 1);
  EXPECT_EQ(phone_.commands.back(), "AT+CSCA=\"+491710760000\"\r");
}

// With UCS2 set, four hexadecimal digits make one character: 002B, 0034, 0039, 0031 and 0037 give
// +4917. Text that is not hexadecimal stays as it is, and under 8859-1 even 0031 is left alone.
TEST_F(InfoTest, AnSmscNumberInUcs2IsDecoded) {
  struct Case {
    const char* charset;
    const char* number;
    const char* result;
  } cases[] = {
      {"UCS2", "002B0034003900310037", "+4917"},
      {"UCS2", "+491710760000", "+491710760000"},  // not hexadecimal: as it is
      {"UCS2", "0031", "1"},
      {"8859-1", "0031", "0031"},  // short numbers are tried, but the set leaves them
  };
  for (const Case& c : cases) {
    mobile_.charset = c.charset;
    phone_.On("AT+CSCA?\r", {"+CSCA: \"" + std::string(c.number) + "\",145\r\n\r\nOK"});
    EXPECT_EQ(mobile_.GetSMSCNumber(), c.result) << c.number;
  }
}

TEST_F(InfoTest, ARefusedSmscNumberIsRetriedInThePhonesCharacterSet) {
  mobile_.charset = "UCS2";
  // Only the plain form is refused, so the retry with the number as UCS2 digits succeeds.
  phone_.On("AT+CSCA=\"+4917\"\r", {"+CME ERROR: 25"});
  EXPECT_EQ(mobile_.SetSMSCNumber("+4917"), 1);
  EXPECT_EQ(phone_.commands,
            (Commands{"AT+CSCA=\"+4917\"\r", "AT+CSCA=\"002B0034003900310037\"\r"}));

  phone_.commands.clear();
  // The refusal of the plain form is still scripted, so now both forms fail. The second answer
  // decides the error, and there is no third attempt.
  phone_.On("AT+CSCA=\"002B0034003900310037\"\r", {"+CME ERROR: 3"});
  EXPECT_EQ(mobile_.SetSMSCNumber("+4917"), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
  EXPECT_EQ(phone_.commands.size(), 2u);
}

TEST_F(InfoTest, CommandPassesTheAnswerThroughUnjudged) {
  phone_.On("AT+CFUN?\r", {"+CME ERROR: 10"});
  // The refusal comes back as text and last_error stays kOk, so the caller has to judge the answer
  // itself.
  EXPECT_EQ(mobile_.Command("AT+CFUN?", "", 2000), "+CME ERROR: 10\r\n");
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  phone_.On("AT+XYZ\r", {"READY"});
  EXPECT_EQ(mobile_.Command("AT+XYZ", "READY", 5000), "READY\r\n");
  EXPECT_EQ(phone_.commands, (Commands{"AT+CFUN?\r", "AT+XYZ\r"}));
}

TEST_F(InfoTest, ValuesThatCouldChainCommandsAreRefusedUnsent) {
  // The last value is built with a length of 3, because a plain literal would stop at the zero
  // byte.
  const std::string bad[] = {"",       "24/05/17\"", "24/05/17\r",          "2\n4",
                             "24\x1a", "24\x1b",     std::string("24\0", 3)};
  for (const std::string& value : bad) {
    // Reset before each call, so that kBadArgument cannot be left over from the one before.
    mobile_.last_error = 1;
    EXPECT_EQ(mobile_.SetTime(value), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
    mobile_.last_error = 1;
    EXPECT_EQ(mobile_.SetSMSCNumber(value), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  // Once the blanks are removed nothing remains, so this counts as an empty number.
  EXPECT_EQ(mobile_.SetSMSCNumber("   "), -1);
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  EXPECT_TRUE(phone_.commands.empty());
  // A semicolon inside quotes ends nothing.
  EXPECT_EQ(mobile_.SetTime("24/05/17;x"), 1);
}

TEST_F(InfoTest, AClosedLinkGivesNoAnswer) {
  // Closes the connection underneath the mobile, without CMobile::Disconnect; the getters then
  // report kNoAnswer.
  mobile_.connection.Disconnect();
  EXPECT_EQ(mobile_.GetSignalLevel(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoAnswer);
  EXPECT_EQ(mobile_.GetTime(), "");
  EXPECT_EQ(mobile_.last_error, rc::kNoAnswer);
}

}  // namespace
