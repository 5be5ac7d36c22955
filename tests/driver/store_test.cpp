/*
 * Checks CMobile's calls on the phone's message store: choosing the memory, asking its size and
 * count, and reading and deleting a slot. StoreTest connects the driver to a scripted phone, so a
 * test sets the answer to a command, makes the call and compares the result, last_error and the
 * commands sent. Commands without a script are answered as accepted. What a read delivers is
 * collected by reads_, and message_storage holds the driver's own idea of the memory in use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/result_codes.h"
#include "link/log_file.h"
#include "tests/support/sample_pdus.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/last_reads.h"

namespace {

using testing_support::LastReads;
using testing_support::ScriptedPhone;
using Commands = std::vector<std::string>;

// The length in a +CMGR answer counts the TPDU without the service centre address in front of it,
// so it is smaller than the octets of the whole line.
const std::string& kHello = testing_support::kHelloPdu;  // "Hello", 24 octets of TPDU

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    phone_.Attach(mobile_);
    mobile_.message_storage = "SM";
  }
  // Comes before mobile_, which is built from its services, as reads_ is in turn built on mobile_.
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
  LastReads reads_{mobile_};
};

TEST_F(StoreTest, StorageFollowsWhatThePhoneAccepts) {
  EXPECT_EQ(mobile_.SMSSetStorage("ME"), 1);
  EXPECT_EQ(mobile_.message_storage, "ME");

  // The two refusals carry different codes so the test can tell which one is reported: 302 gives
  // kNotAllowed, while 321 gives kPhoneError.
  phone_.On("AT+CPMS=\"XX\"\r", {"+CMS ERROR: 302"});
  phone_.On("AT+CPMS=\"XX\",\"XX\",\"XX\"\r", {"+CMS ERROR: 321"});
  EXPECT_EQ(mobile_.SMSSetStorage("XX"), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
  EXPECT_EQ(mobile_.message_storage, "ME");

  // One SMSGetStorage call sends this query twice, and the first memory listed replaces
  // message_storage.
  phone_.On("AT+CPMS?\r", {"+CPMS: \"SR\",1,10,\"SM\",3,30,\"SM\",3,30\r\n\r\nOK"});
  EXPECT_EQ(mobile_.SMSGetStorage(), "SR");
  EXPECT_EQ(mobile_.message_storage, "SR");
  // The memory for all three uses is tried once the short form is refused; the first refusal
  // is the reason given.
  EXPECT_EQ(phone_.commands,
            (Commands{"AT+CPMS=\"ME\"\r", "AT+CPMS=\"XX\"\r", "AT+CPMS=\"XX\",\"XX\",\"XX\"\r",
                      "AT+CPMS?\r", "AT+CPMS?\r"}));
}

TEST_F(StoreTest, AnEmptySlotReadAfterAMessageIsNotThatMessage) {
  // A good read comes first, so there is an earlier message that a failed read could wrongly leave
  // in place.
  phone_.On("AT+CMGR=3\r", {"+CMGR: 1,,24\r\n" + kHello + "\r\n\r\nOK"});
  ASSERT_EQ(reads_.SMSRead(3), 1);
  for (const char* empty : {"OK", "+CMGR: 0,,0\r\n\r\nOK"}) {
    phone_.On("AT+CMGR=5\r", {empty});
    EXPECT_EQ(reads_.SMSRead(5), -1) << empty;
    EXPECT_EQ(mobile_.last_error, rc::kBadPdu) << empty;
    EXPECT_FALSE(reads_.message.message) << empty;
  }
}

TEST_F(StoreTest, StorageNamesThatWouldChangeTheCommandAreRefusedUnsent) {
  // The name goes between quotes in the command. A quote would close it early and let a second
  // command follow, and a carriage return would end the line.
  for (const std::string name : {"", "SM\";+CMGD=1,4", "SM\r", "SM\x1A", "SM\x1B"}) {
    EXPECT_EQ(mobile_.SMSSetStorage(name), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  EXPECT_TRUE(phone_.commands.empty());
  EXPECT_EQ(mobile_.message_storage, "SM");
}

TEST_F(StoreTest, CapacityAndCountAreThoseOfTheFirstListedMemory) {
  phone_.On("AT+CPMS?\r", {"+CPMS: \"ME\",5,100,\"SM\",3,30,\"SR\",0,10\r\n\r\nOK"});
  EXPECT_EQ(mobile_.SMSGetCapacity(), 100);
  EXPECT_EQ(mobile_.SMSGetCount(), 5);
  EXPECT_EQ(mobile_.message_storage, "ME");
  // Two calls make four queries, as each call sends the query twice.
  EXPECT_EQ(phone_.commands, Commands(4, "AT+CPMS?\r"));

  // A memory name without its numbers gives -1, not a count of 0.
  phone_.On("AT+CPMS?\r", {"+CPMS: \"ME\"\r\n\r\nOK"});
  EXPECT_EQ(mobile_.SMSGetCapacity(), -1);
  EXPECT_EQ(mobile_.SMSGetCount(), -1);
  phone_.On("AT+CPMS?\r", {"+CMS ERROR: 310"});
  EXPECT_EQ(mobile_.SMSGetCount(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kPhoneError);
}

TEST_F(StoreTest, ReadingASlot) {
  struct Case {
    const char* what;
    std::string answer;
    int result;
    int last_error;
  } cases[] = {
      {"a read message", "+CMGR: 1,,24\r\n" + kHello + "\r\n\r\nOK", 1, rc::kOk},
      {"noise before the answer", "\x7F\xFE#~\r\n+CMGR: 1,,24\r\n" + kHello + "\r\n\r\nOK", 1,
       rc::kOk},
      {"an empty slot", "+CMGR: 0,,0\r\n00\r\n\r\nOK", -1, rc::kBadPdu},
      // The alpha field may be left out, or hold commas, quotes or "OK".
      {"no alpha field", "+CMGR: 1,24\r\n" + kHello + "\r\n\r\nOK", 1, rc::kOk},
      {"a comma in the alpha field", "+CMGR: 1,\"Bob, Jr.\",24\r\n" + kHello + "\r\n\r\nOK", 1,
       rc::kOk},
      {"OK as the alpha field", "+CMGR: 1,\"OK\",24\r\n" + kHello + "\r\n\r\nOK", 1, rc::kOk},
      {"the PDU line lost", "+CMGR: 1,,24\r\n\r\nOK", -1, rc::kBadPdu},
      {"OK alone", "OK", -1, rc::kBadPdu},
      {"a refused index", "+CMS ERROR: 321", -1, rc::kPhoneError},
      {"a PDU cut short", "+CMGR: 1,,24\r\n" + kHello.substr(0, 60) + "\r\n\r\nOK", -1,
       rc::kBadPdu},
      {"a garbled PDU",
       "+CMGR: 1,,24\r\n" + kHello.substr(0, 40) + "#~" + kHello.substr(42) + "\r\n\r\nOK", -1,
       rc::kBadPdu},
      {"a garbled length", "+CMGR: 1,,\x7F\r\n" + kHello + "\r\n\r\nOK", -1, rc::kBadPdu},
  };
  for (const Case& c : cases) {
    phone_.On("AT+CMGR=3\r", {c.answer});
    EXPECT_EQ(reads_.SMSRead(3), c.result) << c.what;
    EXPECT_EQ(mobile_.last_error, c.last_error) << c.what;
    // A failed read is recorded as asked for too, but it must leave no message behind.
    EXPECT_TRUE(reads_.message.asked) << c.what;
    if (c.result == 1) {
      const CMobile::LastReadMessage& read = reads_.Message();
      EXPECT_EQ(read.index, 3);
      EXPECT_EQ(read.phone, "+491701234567");
      EXPECT_EQ(read.text, "Hello");
      EXPECT_EQ(read.time, "241112130000");
      EXPECT_EQ(read.status, 1);
      EXPECT_EQ(read.code, 1);
    } else {
      EXPECT_FALSE(reads_.message.message) << c.what;
    }
  }
  // One command for each case: an answer that cannot be used is not asked for again.
  EXPECT_EQ(phone_.commands, Commands(std::size(cases), "AT+CMGR=3\r"));
}

TEST_F(StoreTest, ReadingDecodesIntoTheDecodePage) {
  // "\xE9" as one GSM septet.
  const std::string pdu =
      "07919471101032F4"
      "04"
      "0C91947110325476"
      "00"
      "00"
      "42112131000040"
      "0105";
  // 20 octets follow the service centre address: 1 + 8 + 2 + 7 + 2. The last two are the text
  // length, 1, and the septet 05.
  phone_.On("AT+CMGR=1\r", {"+CMGR: 0,,20\r\n" + pdu + "\r\n\r\nOK"});
  mobile_.DecodePage = 1252;
  ASSERT_EQ(reads_.SMSRead(1), 1);
  EXPECT_EQ(reads_.Message().text, "\xE9");
  // The page is applied while reading, so the slot is read again after the change: one byte in
  // page 1252, two in UTF-8.
  mobile_.DecodePage = 65001;
  ASSERT_EQ(reads_.SMSRead(1), 1);
  EXPECT_EQ(reads_.Message().text, "\xC3\xA9");
}

TEST_F(StoreTest, DeletingASlot) {
  EXPECT_EQ(mobile_.SMSDelete(4), 1);
  phone_.On("AT+CMGD=5\r", {"+CMS ERROR: 321"});
  EXPECT_EQ(mobile_.SMSDelete(5), -1);
  EXPECT_EQ(mobile_.last_error, rc::kPhoneError);
  EXPECT_EQ(phone_.commands, (Commands{"AT+CMGD=4\r", "AT+CMGD=5\r"}));
}

TEST_F(StoreTest, PhonesThatNumberFromZeroAreReadAndDeletedAtZero) {
  phone_.On("AT+CMGR=0\r", {"+CMGR: 0,,24\r\n" + kHello + "\r\n\r\nOK"});
  ASSERT_EQ(reads_.SMSRead(0), 1);
  EXPECT_EQ(reads_.Message().index, 0);
  EXPECT_EQ(reads_.Message().text, "Hello");
  EXPECT_EQ(mobile_.SMSDelete(0), 1);
  EXPECT_EQ(phone_.commands, (Commands{"AT+CMGR=0\r", "AT+CMGD=0\r"}));
}

TEST_F(StoreTest, NegativeIndexesAreRefusedUnsent) {
  // The lowest valid index is 0, so -1 is the first value to be refused.
  EXPECT_EQ(reads_.SMSRead(-1), -1);
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  EXPECT_FALSE(reads_.message.message);
  EXPECT_EQ(mobile_.SMSDelete(-2), -1);
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(StoreTest, EveryOperationWaitsForARunningOne) {
  mobile_.busy = 1;
  const std::function<bool()> calls[] = {
      [&] { return mobile_.SMSGetStorage().empty(); },
      [&] { return mobile_.SMSSetStorage("ME") == -1; },
      [&] { return mobile_.SMSSetStorage("") == -1; },  // busy before the name is looked at
      [&] { return mobile_.SMSGetCapacity() == -1; },
      [&] { return mobile_.SMSGetCount() == -1; },
      [&] { return reads_.SMSRead(1) == -1; },
      [&] { return mobile_.SMSDelete(1) == -1; },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    // Reset before each call, so a kBusy left by the previous one cannot pass for this one's.
    mobile_.last_error = 1;
    EXPECT_TRUE(calls[i]()) << i;
    EXPECT_EQ(mobile_.last_error, rc::kBusy) << i;
    EXPECT_EQ(mobile_.busy, 1) << i;
  }
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(StoreTest, AMessageInTablesWeDoNotKnowIsReadInTheDefaultAlphabetAndLogged) {
  const std::string path = ::testing::TempDir() + "pagewren_language.log";
  // A log left by an earlier run could already hold the expected line and hide a failure.
  std::remove(path.c_str());
  CLogFile& log = DiagnosticLog();
  log.SetFileName(path);
  // The entry is searched for as plain text below, so it has to be written unscrambled.
  log.SetScramble(0);
  log.SetEnabled(1);
  // "Hi" behind a single shift element naming language 14, packed by hand.
  phone_.On("AT+CMGR=3\r",
            {"+CMGR: 1,,26\r\n00440C91947110325476000042112131000040070324010E40A601\r\n\r\nOK"});
  // The header takes 4 octets, or 5 septets with 3 fill bits, and "Hi" adds 2, which makes the
  // length 07. A single shift table applies to escaped characters, and this text has none, so the
  // default alphabet reads it correctly.
  EXPECT_EQ(reads_.SMSRead(3), 1);
  log.SetEnabled(0);
  EXPECT_EQ(reads_.Message().text, "Hi");
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_NE(text.str().find("national language 14"), std::string::npos) << text.str();
}

}  // namespace
