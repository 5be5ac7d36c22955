#include <gtest/gtest.h>

#include "driver/mobile.h"
#include "base/result_codes.h"
#include "tests/support/fake_system.h"

namespace {

using testing_support::FakeSystem;

TEST(CheckAnswer, MapsEveryFailedAnswerToItsCode) {
  struct Case {
    const char* answer;
    int result;
    int last_error;
  } cases[] = {
      {"OK\r\n", 1, 77},
      {"+CPBR: 1,\"+4930123\",145,\"OK Garage\"\r\nOK\r\n", 1, 77},
      // Only the final result line judges: "OK" inside a line or after "+CME ERROR: 10" is not
      // a success, and an error line with more text keeps its number.
      {"+CPBR: 1,\"+4930123\",145,\"BOOK CLUB\"\r\n", -1, rc::kNoAnswer},
      {"+CME ERROR: 10 TOKEN\r\n", -1, rc::kNoSim},
      {"", -1, rc::kNoAnswer},
      {"ERROR\r\n", -1, rc::kNotAllowed},
      {"+CME ERROR: 3\r\n", -1, -40},
      {"+CME ERROR: 4\r\n", -1, -40},
      {"+CME ERROR: 5\r\n", -1, -30},
      {"+CME ERROR: 6\r\n", -1, -30},
      {"+CME ERROR: 11\r\n", -1, -30},
      {"+CME ERROR: 42\r\n", -1, -30},
      {"+CME ERROR: 44\r\n", -1, -30},
      {"+CME ERROR: 46\r\n", -1, -30},
      {"+CME ERROR: 7\r\n", -1, -31},
      {"+CME ERROR: 12\r\n", -1, -31},
      {"+CME ERROR: 43\r\n", -1, -31},
      {"+CME ERROR: 45\r\n", -1, -31},
      {"+CME ERROR: 47\r\n", -1, -31},
      {"+CME ERROR: 10\r\n", -1, -29},
      {"+CME ERROR: 13\r\n", -1, -28},
      {"+CME ERROR: 14\r\n", -1, -28},
      {"+CME ERROR: 15\r\n", -1, -28},
      {"+CME ERROR: 16\r\n", -1, -27},
      {"+CME ERROR: 17\r\n", -1, -32},
      {"+CME ERROR: 18\r\n", -1, -33},
      {"+CME ERROR: 20\r\n", -1, -25},
      {"+CME ERROR: 21\r\n", -1, -13},
      {"+CME ERROR: 22\r\n", -1, -14},
      {"+CME ERROR: 23\r\n", -1, -26},
      {"+CME ERROR: 24\r\n", -1, -16},
      {"+CME ERROR: 25\r\n", -1, -18},
      {"+CME ERROR: 27\r\n", -1, -18},
      {"+CME ERROR: 26\r\n", -1, -17},
      {"+CME ERROR: 30\r\n", -1, -38},
      {"+CME ERROR: 32\r\n", -1, -38},
      {"+CME ERROR: 31\r\n", -1, -35},
      {"+CME ERROR: 40\r\n", -1, -42},
      {"+CME ERROR: 0\r\n", -1, -42},
      {"+CME ERROR: abc\r\n", -1, -42},
      {"+CME ERROR:\r\n", -1, 77},  // no field: last error untouched
      {"+CMS ERROR: 42\r\n", -1, -36},
      {"+CMS ERROR: 127\r\n", -1, -36},
      {"+CMS ERROR: 128\r\n", -1, -37},
      {"+CMS ERROR: 200\r\n", -1, -37},
      {"+CMS ERROR: 255\r\n", -1, -37},
      {"+CMS ERROR: 256\r\n", -1, -22},
      {"+CMS ERROR: 300\r\n", -1, -22},
      {"+CMS ERROR: 301\r\n", -1, -20},
      {"+CMS ERROR: 302\r\n", -1, -40},
      {"+CMS ERROR: 500\r\n", -1, -22},
      {"+CEER ERROR: 17\r\n", -1, -36},
      {"+CEER ERROR: 128\r\n", -1, -37},
      {"NO CARRIER\r\n", -1, rc::kNoCarrier},
      {"BUSY\r\n", -1, rc::kNoCarrier},
      {"NO ANSWER\r\n", -1, rc::kCallNoAnswer},
      {"NO DIALTONE\r\n", -1, rc::kNoDialtone},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    CMobile mobile(system.services());
    mobile.last_error = 77;
    EXPECT_EQ(mobile.CheckAnswer(c.answer), c.result) << c.answer;
    EXPECT_EQ(mobile.last_error, c.last_error) << c.answer;
  }
}

TEST(CheckAnswer, TextWithoutAResultLineIsNoAnswerUnlessTheLinkFailed) {
  FakeSystem system;
  CMobile mobile(system.services());
  mobile.connection.status = 1;
  EXPECT_EQ(mobile.CheckAnswer("+CSQ: 1"), -1);
  EXPECT_EQ(mobile.last_error, rc::kNoAnswer) << "a time-out is not reported as success";
  mobile.connection.status = rc::kReceiveError;
  EXPECT_EQ(mobile.CheckAnswer("garbage"), -1);
  EXPECT_EQ(mobile.last_error, rc::kReceiveError);
}

TEST(ParseAnswer, SplitsFieldsAfterThePrefix) {
  FakeSystem system;
  CMobile m(system.services());
  ASSERT_EQ(m.ParseAnswer("+CSQ: 17,99\r\n\r\nOK\r\n", "+CSQ:"), 1);
  ASSERT_EQ(m.field_count, 2);
  EXPECT_EQ(m.fields[0], "17");
  EXPECT_EQ(m.fields[1], "99");

  ASSERT_EQ(m.ParseAnswer("+CPBR: 1,\"+4917\",145,\"Smith, Ann (work)\"\r\nOK\r\n", "+CPBR:"), 1);
  ASSERT_EQ(m.field_count, 4) << "a comma inside quotes belongs to the field";
  EXPECT_EQ(m.fields[1], "+4917");
  EXPECT_EQ(m.fields[3], "Smith, Ann (work)");

  ASSERT_EQ(m.ParseAnswer("+CPBR: 2,\"123\",129,\"BOOK CLUB\"\r\nOK\r\n", "+CPBR:"), 1);
  ASSERT_EQ(m.field_count, 4) << "\"OK\" inside a name does not end the answer";
  EXPECT_EQ(m.fields[3], "BOOK CLUB");

  ASSERT_EQ(m.ParseAnswer("+CMGR: 0,\"BOOKSHOP, Main St\",23\r\n0791AB\r\nOK\r\n", "+CMGR:"), 1);
  ASSERT_EQ(m.field_count, 4);
  EXPECT_EQ(m.fields[1], "BOOKSHOP, Main St");
  EXPECT_EQ(m.fields[3], "0791AB") << "the PDU line follows as the next field";

  ASSERT_EQ(m.ParseAnswer("+CPMS: (\"SM\",\"ME\"),(\"SM\")\r\nOK", "+CPMS: "), 1);
  EXPECT_EQ(m.fields[0], "SM");
  EXPECT_EQ(m.fields[2], "SM");
}

TEST(ParseAnswer, LinesBeforeThePrefixedOneAreNotFields) {
  FakeSystem system;
  CMobile m(system.services());
  ASSERT_EQ(m.ParseAnswer("+CIEV: 2,3\r\n\r\nRING\r\n\r\n+CSQ: 17,99\r\n\r\nOK\r\n", "+CSQ:"), 1);
  ASSERT_EQ(m.field_count, 2);
  EXPECT_EQ(m.fields[0], "17");

  m.last_error = 1;
  EXPECT_EQ(m.CheckAnswer("NO CARRIER\r\n\r\n+CME ERROR: 10\r\n"), -1);
  EXPECT_EQ(m.last_error, rc::kNoSim);
}

TEST(ParseAnswer, ThePrefixIsFoundWithOrWithoutABlankAfterIt) {
  FakeSystem system;
  CMobile m(system.services());
  ASSERT_EQ(m.ParseAnswer("+CPMS:\"SM\",1,10\r\nOK\r\n", "+CPMS:"), 1);
  EXPECT_EQ(m.field_count, 3);
  EXPECT_EQ(m.fields[0], "SM");
  EXPECT_EQ(m.ParseAnswer("+CPMSX: 1\r\nOK\r\n", "+CPMS:"), -1);
  EXPECT_EQ(m.ParseAnswer("", ""), -1);
  EXPECT_EQ(m.ParseAnswer("+CSQ: \r\nOK", "+CSQ:"), 1);
  EXPECT_EQ(m.field_count, 0) << "nothing after the prefix";
}

TEST(ParseAnswer, KeepsAtMost64Fields) {
  FakeSystem system;
  CMobile m(system.services());
  std::string answer = "+X: ";
  for (int i = 0; i < 100; ++i) answer += std::to_string(i) + ",";
  answer += "tail";
  ASSERT_EQ(m.ParseAnswer(answer, "+X:"), 1);
  EXPECT_EQ(m.field_count, 64);
  EXPECT_EQ(m.fields[63], "63");

  ASSERT_EQ(m.ParseAnswer("+X: a,b", "+X:"), 1);
  EXPECT_EQ(m.field_count, 2);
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
