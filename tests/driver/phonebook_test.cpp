/*
 * Tests the phone book operations of the driver against scripted answers, looking at both the
 * exact commands sent and the values read out of the replies. A test scripts an answer with On,
 * calls the operation, then checks its result, last_error and the recorded commands. Commands
 * without a script are answered with success, so only replies that carry data or errors need one.
 */
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/last_reads.h"

namespace {

using testing_support::LastReads;
using testing_support::ScriptedPhone;
using Commands = std::vector<std::string>;

class PhonebookTest : public ::testing::Test {
 protected:
  PhonebookTest() {
    phone_.Attach(mobile_);
    mobile_.charset = "8859-1";  // names travel as they are
  }
  // The driver is built from this phone's services and reads_ from the driver, so the order of
  // these members matters.
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
  LastReads reads_{mobile_};
};

TEST_F(PhonebookTest, StorageIsSelectedAndReadBack) {
  EXPECT_EQ(mobile_.PBSetStorage("ME"), 1);
  phone_.On("AT+CPBS?\r", {"+CPBS: \"ME\",12,250\r\n\r\nOK"});
  EXPECT_EQ(mobile_.PBGetStorage(), "ME");
  EXPECT_EQ(mobile_.PBGetCapacity(), 250);
  EXPECT_EQ(mobile_.PBGetCount(), 12);
  // The three getters send five queries between them, so at least one asks more than once;
  // changing how often they ask breaks this list.
  EXPECT_EQ(phone_.commands, (Commands{"AT+CPBS=\"ME\"\r", "AT+CPBS?\r", "AT+CPBS?\r", "AT+CPBS?\r",
                                       "AT+CPBS?\r", "AT+CPBS?\r"}));

  phone_.On("AT+CPBS=\"XX\"\r", {"+CME ERROR: 4"});
  EXPECT_EQ(mobile_.PBSetStorage("XX"), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
}

TEST_F(PhonebookTest, CapacityAndCountFailWithoutTheirFields) {
  phone_.On("AT+CPBS?\r", {"+CPBS: \"SM\"\r\n\r\nOK"});
  EXPECT_EQ(mobile_.PBGetCapacity(), -1);
  EXPECT_EQ(mobile_.PBGetCount(), -1);
  // The phone answered without an error, so last_error stays kOk although the result is -1.
  // Callers must check the result as well, since last_error alone does not show that the figures
  // were missing.
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  phone_.On("AT+CPBS?\r", {"+CME ERROR: 10"});
  EXPECT_EQ(mobile_.PBGetCapacity(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoSim);
  EXPECT_EQ(phone_.commands.back(), "AT+CPBS?\r");
}

TEST_F(PhonebookTest, ReadingAnEntry) {
  // Type 145 means an international number: "4917012345" gains a plus, and one already there is
  // not doubled. With type 129 the number stays as sent, plus or not.
  struct Case {
    const char* answer;
    int result;
    const char* phone;
    const char* name;
  } cases[] = {
      {"+CPBR: 3,\"4917012345\",145,\"Anna\"\r\n\r\nOK", 1, "+4917012345", "Anna"},
      {"+CPBR: 3,\"+4917012345\",145,\"Anna\"\r\n\r\nOK", 1, "+4917012345", "Anna"},
      {"+CPBR: 3,\"017012345\",129,\"Bob\"\r\n\r\nOK", 1, "017012345", "Bob"},
      {"+CPBR: 3,\"+4917012345\",129,\"Bob\"\r\n\r\nOK", 1, "+4917012345", "Bob"},
      {"+CPBR: 3,\"0170\",129,\"Smith, Ann\"\r\n\r\nOK", 1, "0170", "Smith, Ann"},
      {"+CPBR: 3,\"0170\",129,\"BOOK CLUB\"\r\n\r\nOK", 1, "0170", "BOOK CLUB"},
      {"OK", 1, "", ""},  // an empty location
      {"+CME ERROR: 21", -1, "", ""},
  };
  for (const Case& c : cases) {
    phone_.On("AT+CPBR=3\r", {c.answer});
    EXPECT_EQ(reads_.PBRead(3), c.result) << c.answer;
    EXPECT_TRUE(reads_.entry.asked) << c.answer;
    const CMobile::PhonebookRecord entry = reads_.entry.entry.value_or(CMobile::PhonebookRecord());
    // An empty location still yields a record, with empty fields, while an error yields none. That
    // is how a caller tells a free slot from a failed read.
    EXPECT_EQ(reads_.entry.entry.has_value(), c.result == 1) << c.answer;
    EXPECT_EQ(entry.phone, c.phone) << c.answer;
    EXPECT_EQ(entry.name, c.name) << c.answer;
  }
  // This is the error 21 of the table's last row, so that row has to stay last.
  EXPECT_EQ(mobile_.last_error, rc::kInvalidIndex);
}

TEST_F(PhonebookTest, SavingAndErasingEntries) {
  // Only a leading plus gives type 145: "0049+170" keeps 129. When number and name are both blank,
  // a lone space included, the command carries just the index and erases the entry; a name alone
  // is stored with an empty number.
  struct Case {
    int index;
    const char* phone;
    const char* name;
    const char* command;
  } cases[] = {
      {1, "+49 170 12345", "Anna", "AT+CPBW=1,\"+4917012345\",145,\"Anna\"\r"},
      {2, "0170 12345", "Bob; Jr", "AT+CPBW=2,\"017012345\",129,\"Bob; Jr\"\r"},
      {3, "0049+170", "Eve", "AT+CPBW=3,\"0049+170\",129,\"Eve\"\r"},
      {4, "", "", "AT+CPBW=4\r"},
      {5, " ", "", "AT+CPBW=5\r"},
      {6, "", "Name only", "AT+CPBW=6,\"\",129,\"Name only\"\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mobile_.PBSave(c.index, c.phone, c.name), 1) << c.command;
    EXPECT_EQ(phone_.commands.back(), c.command);
  }
  EXPECT_EQ(mobile_.PBDelete(7), 1);
  EXPECT_EQ(phone_.commands.back(), "AT+CPBW=7\r");
  phone_.On("AT+CPBW=8\r", {"+CME ERROR: 21"});
  EXPECT_EQ(mobile_.PBDelete(8), -1);
  EXPECT_EQ(mobile_.last_error, rc::kInvalidIndex);
}

TEST_F(PhonebookTest, NamesTravelInThePhonesCharacterSet) {
  mobile_.charset = "UCS2";
  // As hexadecimal the quote becomes 0022 and cannot end the quoted field. In a set where names
  // travel as they are, the same character is refused.
  EXPECT_EQ(mobile_.PBSave(9, "+4917012345", "Ann\"a"), 1) << "hexadecimal carries any name";
  EXPECT_EQ(phone_.commands.back(), "AT+CPBW=9,\"+4917012345\",145,\"0041006E006E00220061\"\r");
  phone_.On("AT+CPBR=9\r", {"+CPBR: 9,\"+4917012345\",145,\"0041006E006E00220061\"\r\n\r\nOK"});
  EXPECT_EQ(reads_.PBRead(9), 1);
  EXPECT_EQ(reads_.Entry().phone, "+4917012345");
  EXPECT_EQ(reads_.Entry().name, "Ann\"a");
}

TEST_F(PhonebookTest, NamesCrossInTheDriversCodePagesWhateverWasEncodedBefore) {
  mobile_.charset = "UCS2";
  mobile_.EncodePage = mobile_.DecodePage = 1252;
  const std::string name = "Zo\xEB";  // "Zoë" in Windows-1252
  EXPECT_EQ(mobile_.PBSave(1, "+491701", name), 1) << "before any message was encoded";
  EXPECT_EQ(phone_.commands.back(), "AT+CPBW=1,\"+491701\",145,\"005A006F00EB\"\r");
  // Encoding a message between two identical saves shows that it leaves nothing behind that
  // changes how names are converted: EB in page 1252 must become 00EB both times.
  EXPECT_NE(mobile_.SMSEncode("+491701", "Hi", 1), "");
  EXPECT_EQ(mobile_.PBSave(1, "+491701", name), 1) << "and after";
  EXPECT_EQ(phone_.commands.back(), "AT+CPBW=1,\"+491701\",145,\"005A006F00EB\"\r");
  phone_.On("AT+CPBR=1\r", {"+CPBR: 1,\"+491701\",145,\"005A006F00EB\"\r\n\r\nOK"});
  EXPECT_EQ(reads_.PBRead(1), 1);
  EXPECT_EQ(reads_.Entry().name, name);
}

TEST_F(PhonebookTest, BadArgumentsAreRefusedUnsent) {
  EXPECT_EQ(reads_.PBRead(0), -1);
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  EXPECT_FALSE(reads_.entry.asked);
  EXPECT_EQ(mobile_.PBDelete(0), -1);
  EXPECT_EQ(mobile_.PBSave(-1, "123", "A"), -1);
  EXPECT_EQ(mobile_.PBSetStorage(""), -1);
  // A quote would end the parameter early and a carriage return would end the command line, so
  // neither may appear in an argument that is sent as plain text.
  EXPECT_EQ(mobile_.PBSetStorage("SM\"\rAT+CPBW=1"), -1);
  EXPECT_EQ(mobile_.PBSave(1, "123\"", "A"), -1);
  EXPECT_EQ(mobile_.PBSave(1, "123", "A\",129,\"B"), -1);
  EXPECT_EQ(mobile_.PBSave(1, "123", "A\r\nAT+CPBW=2"), -1);
  EXPECT_EQ(mobile_.PBSave(1, "123\x1a", "A"), -1);
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  // Proves that the refusals above happen in the driver: not one command reached the phone.
  EXPECT_TRUE(phone_.commands.empty());
}

}  // namespace
