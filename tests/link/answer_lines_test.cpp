#include "link/answer_lines.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

TEST(AnswerLines, FinalResultsAreWholeLines) {
  for (const char* line :
       {"OK", "OK ", "ERROR", "+CME ERROR: 22", "+CME ERROR: SIM busy", "+CMS ERROR: 321",
        "NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE", "CONNECT", "CONNECT 9600"})
    EXPECT_TRUE(IsFinalResult(line)) << line;
  for (const char* line :
       {"OKAY", "BOOK", "+CPBR: 1,\"OK\"", "ERRORS", "+CME ERROR", "CONNECTED", "TERROR", " OK"})
    EXPECT_FALSE(IsFinalResult(line)) << line;
}

TEST(AnswerLines, VendorRefusalsEndAnExchangeAndNoiseIsKnown) {
  for (const char* line : {"COMMAND NOT SUPPORT", "TOO MANY PARAMETERS"}) {
    EXPECT_TRUE(IsVendorRefusal(line)) << line;
    EXPECT_TRUE(IsFinalResult(line)) << line;
    EXPECT_FALSE(AnswerOk(std::string(line) + "\r\n")) << line;
  }
  EXPECT_FALSE(IsVendorRefusal("COMMAND NOT SUPPORTED BY THE NETWORK, SEE +CEER"));
  const Texts nothing;
  for (const char* line : {"RDY", "Call Ready", "SMS Ready", "SMS DONE", "PB DONE", "^RSSI: 18",
                           "^HCSQ: \"LTE\",45", "^MODE: 7,17", "^SRVST: 2", "^DSFLOWRPT: 1E,0,0",
                           "+QIND: SMS DONE", "+QUSIM: 1", "+UUSTS: 0,0", "^BOOT:1,0,0,0"})
    EXPECT_TRUE(IsVendorNoise(line, nothing)) << line;
  // Announcements and answers are no noise; noise the command asked for is its answer.
  for (const char* line : {"+CMTI: \"ME\",0", "+CDSI: \"SR\",1", "+CMT: ,24", "+CDS: 25", "RING",
                           "+CLIP: \"+4930\",145", "+CREG: 1", "OK", "Ready", "+CPIN: READY"})
    EXPECT_FALSE(IsVendorNoise(line, nothing)) << line;
  EXPECT_FALSE(IsVendorNoise("^HCSQ: \"LTE\",45", CommandNames("AT^HCSQ?\r")));
}

TEST(AnswerLines, StartUpLinesAreToldApartFromStatusChatter) {
  const std::vector<std::string> nothing;
  for (const char* line : {"RDY", "^SYSSTART", "Call Ready", "SMS Ready", "PB DONE", "SMS DONE ",
                           "+QIND: SMS DONE", "+QIND: PB DONE"})
    EXPECT_TRUE(IsBootSign(line, nothing)) << line;
  for (const char* line : {"+QIND: \"csq\",20,99", "^RSSI: 12", "+CPIN: READY", "OK", "RDYX"})
    EXPECT_FALSE(IsBootSign(line, nothing)) << line;
  EXPECT_FALSE(IsBootSign("+QIND: SMS DONE", CommandNames("AT+QIND?\r")));
}

TEST(AnswerLines, UnsolicitedUnlessTheCommandAskedForIt) {
  const Texts asked = CommandNames("AT+CPBR=1;^SBNW=\"+CSQ\";*EMRDY?\r");
  EXPECT_EQ(asked, (Texts{"+CPBR", "^SBNW", "*EMRDY"})) << "quoted text names no command";
  EXPECT_EQ(CommandNames("ATD+4930123;\r"), Texts{}) << "a number is no command";
  EXPECT_FALSE(LooksUnsolicited("+CPBR: 1,\"2\",129,\"A\"", asked));
  EXPECT_FALSE(LooksUnsolicited("*EMRDY: 1", asked));
  EXPECT_FALSE(LooksUnsolicited("Marvell", asked));
  EXPECT_FALSE(LooksUnsolicited("+4930123", asked));
  for (const char* line : {"RING", "+CSQ: 1,1", "^RSSI: 12", "^BOOT:1,0,0,0", "+WIND: 4",
                           "+CMTI: \"SM\",1", "+CRING: VOICE"})
    EXPECT_TRUE(LooksUnsolicited(line, asked)) << line;
}

TEST(AnswerLines, FieldsSplitOutsideQuotesOnly) {
  EXPECT_EQ(SplitFields("1,\"Smith, Ann\",129"), (Texts{"1", "\"Smith, Ann\"", "129"}));
  EXPECT_EQ(SplitFields(""), Texts{""});
  EXPECT_EQ(SplitFields("a,,b,"), (Texts{"a", "", "b", ""}));
  EXPECT_EQ(SplitFields("\"open, quote"), Texts{"\"open, quote"}) << "an unclosed quote";
}

TEST(AnswerLines, LinesEndAtCrLfOrBoth) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\n\r\n\r\nd"), (Texts{"a", "b", "c", "d"}));
  EXPECT_EQ(FinalResult("+CSQ: 1,1\r\nOK\r\n"), "OK");
  EXPECT_EQ(FinalResult("+CPBR: 1,\"OK\"\r\n"), "");
  EXPECT_TRUE(AnswerOk("BOOK\r\nOK\r\n"));
  EXPECT_FALSE(AnswerOk("+CPBR: 1,\"1\",129,\"BOOK CLUB\"\r\n"));
  EXPECT_TRUE(PromptSeen("> \r\n"));
}

}  // namespace
