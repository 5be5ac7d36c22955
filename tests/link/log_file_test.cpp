#include "link/log_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/file.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/pwlogXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/sub/pagewren.log";
    log_.SetFileName(path_);
  }
  void TearDown() override {
    unlink(path_.c_str());
    rmdir((dir_ + "/sub").c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_, path_;
  CLogFile log_;
};

TEST_F(LogFileTest, OffMeansNoFile) {
  EXPECT_EQ(log_.Write("AT\r"), 0);
  EXPECT_EQ(log_.Format("ComNumber=%d\r", 1), 1);
  struct stat st {};
  EXPECT_NE(stat(path_.c_str(), &st), 0);
}

TEST_F(LogFileTest, LineEndsBecomeCrLfUnlessTheEntryHasOne) {
  log_.SetEnabled(1);
  EXPECT_EQ(log_.Write("AT\r"), 1);
  log_.Write("OK\n");
  log_.Write("A\r\nB\r");
  log_.Write("x\r\ry");
  EXPECT_EQ(ReadFile(path_), "AT\r\nOK\r\nA\r\nB\rx\r\n\r\ny");
}

TEST_F(LogFileTest, TheFileIsOwnerOnlyAndScrambledEntriesDecode) {
  log_.SetEnabled(1);
  log_.SetScramble(kLogScramble);
  log_.Write("AT+CGMI\r");
  std::string raw = ReadFile(path_);
  EXPECT_EQ(raw.find("AT+CGMI"), std::string::npos);
  EXPECT_EQ(XorBytes(raw, kLogScramble), "AT+CGMI\r\n");
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogFileTest, AFullFileBecomesTheOlderOneAndTheNewestEntriesAreKept) {
  log_.SetEnabled(1);
  log_.SetSizeLimit(4);  // two files of up to 2 KiB each
  const std::string older = OlderLogPath(path_);
  std::string all;
  for (int i = 0; i < 40; ++i) {
    const std::string entry = std::string(299, static_cast<char>('A' + i % 26)) + "|";
    log_.Write(entry);
    all += entry;
    const std::string kept = ReadFile(older) + ReadFile(path_);
    ASSERT_LE(kept.size(), 4096u) << i;
    ASSERT_EQ(all.substr(all.size() - kept.size()), kept) << "the newest entries, in order";
  }
  EXPECT_GE(ReadFile(older).size(), 2048u);  // switched at half the limit, never cut
  unlink(older.c_str());
}

TEST_F(LogFileTest, LongFormattedEntriesAreWrittenWhole) {
  log_.SetEnabled(1);
  std::string name(700, 'n');
  log_.Format("Command=%s", name.c_str());
  EXPECT_EQ(ReadFile(path_), "Command=" + name);
}

TEST_F(LogFileTest, StampedEntriesCarryMonthDayTimeAndMilliseconds) {
  log_.SetEnabled(1);
  log_.WriteStamped("RING");
  std::string text = ReadFile(path_);
  ASSERT_EQ(text.size(), 21u + 4);
  EXPECT_EQ(text[0], '[');
  EXPECT_EQ(text[3], '-');
  EXPECT_EQ(text[15], '.');
  EXPECT_EQ(text.substr(19), "] RING");
}

TEST_F(LogFileTest, SecretsAreMaskedInEveryCaseAndEveryArgument) {
  log_.SetEnabled(1);
  struct Case {
    const char* text;
    const char* logged;
  } cases[] = {
      {"AT+CPIN=\"1234\"\r", "AT+CPIN=\"****\"\r\n"},
      {"AT+CPIN=1234\r", "AT+CPIN=****\r\n"},
      {"AT+CPIN=\"12345678\",\"4321\"\r", "AT+CPIN=\"********\",\"****\"\r\n"},
      {"at+cpin=\"1234\"\r", "at+cpin=\"****\"\r\n"},
      {"At+CpIn=12345678,4321\r", "At+CpIn=********,****\r\n"},
      {"AT+CLCK=\"SC\",1,\"1234\"\r", "AT+CLCK=\"SC\",1,\"****\"\r\n"},
      {"AT+CLCK=\"AO\",0,\"0000\",1\r", "AT+CLCK=\"AO\",0,\"****\",1\r\n"},
      {"at+clck=\"SC\",2\r", "at+clck=\"SC\",2\r\n"},
      {"AT+CPWD=\"SC\",\"1234\",\"9876\"\r", "AT+CPWD=\"SC\",\"****\",\"****\"\r\n"},
      {"AT+CPWD=\"P2\",\"1,2\",\"3;4\"\r", "AT+CPWD=\"P2\",\"***\",\"***\"\r\n"},
      {"AT+CSQ;+CPIN=\"1234\";+CLCK=\"SC\",2\r", "AT+CSQ;+CPIN=\"****\";+CLCK=\"SC\",2\r\n"},
      // What is not a secret stays readable.
      {"AT+CPIN?\r\r\n+CPIN: SIM PIN\r\n", "AT+CPIN?\r\r\n+CPIN: SIM PIN\r\n"},
      {"+CLCK: (\"SC\",\"PN\")\r\nOK\r\n", "+CLCK: (\"SC\",\"PN\")\r\nOK\r\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    log_.Write(c.text, LogStream::kToPhone);
    expected += c.logged;
  }
  EXPECT_EQ(ReadFile(path_), expected);
}

TEST_F(LogFileTest, ACommandOrEchoInTwoPiecesIsMaskedWhole) {
  log_.SetEnabled(1);
  // A command written in three pieces, split inside its name and inside the PIN; an echo read
  // in three pieces; steps and stamps between them all.
  log_.WriteStamped("AT+CP", LogStream::kToPhone);
  log_.Write("Step\r");
  log_.WriteStamped("AT+c", LogStream::kFromPhone);
  log_.WriteStamped("in=\"12", LogStream::kToPhone);
  log_.WriteStamped("pwd=\"SC\",\"56", LogStream::kFromPhone);
  log_.WriteStamped("34\"\r", LogStream::kToPhone);
  log_.WriteStamped("78\",\"9012\"\r\r\nOK\r\n", LogStream::kFromPhone);
  const std::regex stamp(R"(\[\d\d-\d\d \d\d:\d\d:\d\d\.\d\d\d\] )");
  EXPECT_EQ(std::regex_replace(ReadFile(path_), stamp, ""),
            "AT+CPStep\r\nAT+cin=\"**pwd=\"SC\",\"****\"\r\n**\",\"****\"\r\r\nOK\r\n");
}

TEST_F(LogFileTest, APinSentWhileLoggingWasOffStaysMaskedWhenItComesOn) {
  log_.Write("AT+CPIN=\"12", LogStream::kToPhone);
  log_.SetEnabled(1);
  log_.Write("34\"\rAT\r", LogStream::kToPhone);
  EXPECT_EQ(ReadFile(path_), "**\"\r\nAT\r\n");
}

}  // namespace
