#include "link/log_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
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

TEST_F(LogFileTest, TheCutKeepsTheNewestPartAtAMultipleOf1024) {
  log_.SetEnabled(1);
  std::string kib(1024, 'a');
  for (int i = 0; i < 1023; ++i) log_.Write(kib);
  log_.Write(std::string(1023, 'b') + "c");
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1024 * 1024) << "exactly 1 MiB stays whole";

  log_.Write("z");
  std::string content = ReadFile(path_);
  EXPECT_EQ(content.size(), 1024u * 1023 + 1);
  EXPECT_EQ(content.substr(content.size() - 2), "cz");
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

TEST(PinMask, OnlyThePinBetweenTheQuotesIsHidden) {
  EXPECT_EQ(MaskPin("AT+CPIN=\"1234\"\r"), "AT+CPIN=\"****\"\r");
  EXPECT_EQ(MaskPin("AT+CPIN=1234\r"), "AT+CPIN=****\r");
  EXPECT_EQ(MaskPin("AT+CPIN?\r"), "AT+CPIN?\r");
  EXPECT_EQ(MaskPin("AT+CSQ\r"), "AT+CSQ\r");
}

}  // namespace
