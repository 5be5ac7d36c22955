#include <gtest/gtest.h>

#include <vector>

#include "driver/answer.h"
#include "driver/mobile.h"
#include "base/result_codes.h"
#include "tests/support/fake_system.h"

namespace {

using testing_support::FakeSystem;
using Fields = std::vector<std::string>;

TEST(AnswerError, MapsEveryFailedAnswerToItsCode) {
  struct Case {
    const char* answer;
    int code;
  } cases[] = {
      {"OK\r\n", rc::kOk},
      {"+CPBR: 1,\"+4930123\",145,\"OK Garage\"\r\nOK\r\n", rc::kOk},
      // Only the final result line judges: "OK" inside a line or after "+CME ERROR: 10" is not
      // a success, and an error line with more text keeps its number.
      {"+CPBR: 1,\"+4930123\",145,\"BOOK CLUB\"\r\n", rc::kNoAnswer},
      {"+CME ERROR: 10 TOKEN\r\n", rc::kNoSim},
      {"", rc::kNoAnswer},
      {"ERROR\r\n", rc::kNotAllowed},
      {"+CME ERROR: 3\r\n", -40},
      {"+CME ERROR: 4\r\n", -40},
      {"+CME ERROR: 5\r\n", -30},
      {"+CME ERROR: 6\r\n", -30},
      {"+CME ERROR: 11\r\n", -30},
      {"+CME ERROR: 42\r\n", -30},
      {"+CME ERROR: 44\r\n", -30},
      {"+CME ERROR: 46\r\n", -30},
      {"+CME ERROR: 7\r\n", -31},
      {"+CME ERROR: 12\r\n", -31},
      {"+CME ERROR: 43\r\n", -31},
      {"+CME ERROR: 45\r\n", -31},
      {"+CME ERROR: 47\r\n", -31},
      {"+CME ERROR: 10\r\n", -29},
      {"+CME ERROR: 13\r\n", -28},
      {"+CME ERROR: 14\r\n", -28},
      {"+CME ERROR: 15\r\n", -28},
      {"+CME ERROR: 16\r\n", -27},
      {"+CME ERROR: 17\r\n", -32},
      {"+CME ERROR: 18\r\n", -33},
      {"+CME ERROR: 20\r\n", -25},
      {"+CME ERROR: 21\r\n", -13},
      {"+CME ERROR: 22\r\n", -14},
      {"+CME ERROR: 23\r\n", -26},
      {"+CME ERROR: 24\r\n", -16},
      {"+CME ERROR: 25\r\n", -18},
      {"+CME ERROR: 27\r\n", -18},
      {"+CME ERROR: 26\r\n", -17},
      {"+CME ERROR: 30\r\n", -38},
      {"+CME ERROR: 32\r\n", -38},
      {"+CME ERROR: 31\r\n", -35},
      {"+CME ERROR: 40\r\n", -42},
      {"+CME ERROR: 0\r\n", -42},
      {"+CME ERROR: abc\r\n", -42},
      {"+CME ERROR:\r\n", rc::kOtherCme},  // no number: not success, an unknown error
      {"+CMS ERROR:\r\n", rc::kPhoneError},
      {"+CMS ERROR: 42\r\n", -36},
      {"+CMS ERROR: 127\r\n", -36},
      {"+CMS ERROR: 128\r\n", -37},
      {"+CMS ERROR: 200\r\n", -37},
      {"+CMS ERROR: 255\r\n", -37},
      {"+CMS ERROR: 256\r\n", -22},
      {"+CMS ERROR: 300\r\n", -22},
      {"+CMS ERROR: 301\r\n", -20},
      {"+CMS ERROR: 302\r\n", -40},
      {"+CMS ERROR: 500\r\n", -22},
      {"+CEER ERROR: 17\r\n", -36},
      {"+CEER ERROR: 128\r\n", -37},
      {"NO CARRIER\r\n", rc::kNoCarrier},
      {"BUSY\r\n", rc::kNoCarrier},
      {"NO ANSWER\r\n", rc::kCallNoAnswer},
      {"NO DIALTONE\r\n", rc::kNoDialtone},
  };
  for (const Case& c : cases) EXPECT_EQ(AnswerError(c.answer, rc::kOk), c.code) << c.answer;
}

TEST(AnswerError, TextWithoutAResultLineIsNoAnswerUnlessTheLinkFailed) {
  EXPECT_EQ(AnswerError("+CSQ: 1", rc::kOk), rc::kNoAnswer) << "a time-out is not success";
  EXPECT_EQ(AnswerError("garbage", rc::kReceiveError), rc::kReceiveError);
  EXPECT_EQ(AnswerError("NO CARRIER\r\n\r\n+CME ERROR: 10\r\n", rc::kOk), rc::kNoSim)
      << "the last line is the final result";
}

TEST(CheckAnswer, SetsTheLastErrorOnlyForAFailedAnswer) {
  FakeSystem system;
  CMobile mobile(system.services());
  mobile.last_error = 77;
  EXPECT_EQ(mobile.CheckAnswer("+CSQ: 17,99\r\nOK\r\n"), 1);
  EXPECT_EQ(mobile.last_error, 77);
  EXPECT_EQ(mobile.CheckAnswer("+CMS ERROR: 302\r\n"), -1);
  EXPECT_EQ(mobile.last_error, rc::kNotAllowed);
  mobile.connection.status = rc::kReceiveError;
  EXPECT_EQ(mobile.CheckAnswer("+CSQ: 1"), -1);
  EXPECT_EQ(mobile.last_error, rc::kReceiveError) << "the link's failure, not the phone's";
}

TEST(AnswerFields, SplitsTheAnswerAfterThePrefix) {
  const struct {
    const char* answer;
    const char* prefix;
    std::optional<Fields> fields;
  } cases[] = {
      {"+CSQ: 17,99\r\n\r\nOK\r\n", "+CSQ:", Fields{"17", "99"}},
      // A comma, parentheses or "OK" inside quotes belong to the field.
      {"+CPBR: 1,\"+4917\",145,\"Smith, Ann (work)\"\r\nOK\r\n",
       "+CPBR:", Fields{"1", "+4917", "145", "Smith, Ann (work)"}},
      {"+CPBR: 2,\"123\",129,\"BOOK CLUB\"\r\nOK\r\n",
       "+CPBR:", Fields{"2", "123", "129", "BOOK CLUB"}},
      // The PDU line follows as the next field.
      {"+CMGR: 0,\"BOOKSHOP, Main St\",23\r\n0791AB\r\nOK\r\n",
       "+CMGR:", Fields{"0", "BOOKSHOP, Main St", "23", "0791AB"}},
      {"+CPMS: (\"SM\",\"ME\"),(\"SM\")\r\nOK", "+CPMS: ", Fields{"SM", "ME", "SM"}},
      // Lines before the one asked for are not its fields; the prefix with or without a blank.
      {"+CIEV: 2,3\r\n\r\nRING\r\n\r\n+CSQ: 17,99\r\n\r\nOK\r\n", "+CSQ:", Fields{"17", "99"}},
      {"+CPMS:\"SM\",1,10\r\nOK\r\n", "+CPMS:", Fields{"SM", "1", "10"}},
      {"+CSQ: \r\nOK", "+CSQ:", Fields{}},
      {"+CPMSX: 1\r\nOK\r\n", "+CPMS:", std::nullopt},
      {"", "", std::nullopt},
      {"OK\r\n", "+CSQ:", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AnswerFields(c.answer, c.prefix), c.fields) << c.answer;
}

TEST(AnswerFields, KeepsAtMost64Fields) {
  std::string answer = "+X: ";
  for (int i = 0; i < 100; ++i) answer += std::to_string(i) + ",";
  answer += "tail";
  const auto fields = AnswerFields(answer, "+X:");
  ASSERT_TRUE(fields);
  ASSERT_EQ(fields->size(), kMaxAnswerFields);
  EXPECT_EQ(fields->back(), "63");
}

TEST(CheckAnswer, JudgingAnErrorLeavesTheFieldsReadBefore) {
  // Reading an answer and judging another are separate values: nothing is overwritten.
  const auto fields = AnswerFields("+CPBR: 1,\"+4917\",145,\"Ann\"\r\nOK\r\n", "+CPBR:");
  FakeSystem system;
  CMobile mobile(system.services());
  mobile.CheckAnswer("+CME ERROR: 21\r\n");
  ASSERT_TRUE(fields);
  EXPECT_EQ((*fields)[3], "Ann");
  EXPECT_EQ(mobile.last_error, rc::kInvalidIndex);
}

TEST(IdentityText, KeepsThePhonesTextWhole) {
  const struct {
    const char* answer;
    const char* command;
    const char* text;
  } cases[] = {
      {"+CGMI: \"Marvell\"\r\nOK\r\n", "AT+CGMI\r", "Marvell"},
      {"+CGMI: \"Motorola CE, Copyright 2000\"\r\nOK\r\n", "AT+CGMI\r",
       "Motorola CE, Copyright 2000"},
      {"+CGMM: \"GSM900\",\"GSM1800\",\"MODEL=V3\"\r\nOK\r\n", "AT+CGMM\r", "V3"},
      {"+CGMM: \"GSM900\",\"GSM1800\"\r\nOK\r\n", "AT+CGMM\r", "\"GSM900\",\"GSM1800\""},
      {"2.5.21Hd (Date: Jun 17 2008, Time: 12:30:47)\r\nOK\r\n", "AT+CGMR\r",
       "2.5.21Hd (Date: Jun 17 2008, Time: 12:30:47)"},
      {"V 5.52\r\n01-06-04\r\nRM-133\r\n(c) Nokia\r\nOK\r\n", "AT+CGMR\r",
       "V 5.52 01-06-04 RM-133 (c) Nokia"},
      {"V 08.62,24-07-09,RM-520,(c) Nokia\r\nOK\r\n", "AT+CGMR\r",
       "V 08.62,24-07-09,RM-520,(c) Nokia"},  // commas and all
      {"+GSN: 351234567890123\r\nOK\r\n", "AT+GSN\r", "351234567890123"},
      {"SIEMENS\r\nOK\r\n", "AT+CGMI\r", "SIEMENS"},
      {"OK\r\n", "AT+CGMI\r", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IdentityText(c.answer, c.command), c.text) << c.answer;
}

TEST(AnswerInt, ReadsLikeTheAnswersCarryNumbers) {
  EXPECT_EQ(AnswerInt("  42abc"), 42);
  EXPECT_EQ(AnswerInt("-7"), -7);
  EXPECT_EQ(AnswerInt("+3"), 3);
  EXPECT_EQ(AnswerInt("x1"), 0);
  EXPECT_EQ(AnswerInt(""), 0);
}

}  // namespace
