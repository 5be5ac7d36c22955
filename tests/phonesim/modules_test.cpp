// What today's modules answer: the radio, registration and SIM queries every profile takes, and
// the quirks of the LTE and IoT module profiles.
#include <gtest/gtest.h>

#include "tests/phonesim/phone_harness.h"

namespace {

using phonesim_test::kOk;
using phonesim_test::PhoneHarness;

std::string Line(const std::string& text) { return "\r\n" + text + "\r\n\r\nOK\r\n"; }

TEST(ModuleAnswers, RadioRegistrationAndSimQueries) {
  PhoneHarness phone;
  ASSERT_EQ(phone.Say("ATE0\r"), "ATE0\r\r\nOK\r\n");
  const struct {
    const char* command;
    std::string answer;
  } cases[] = {
      {"AT+CFUN?\r", Line("+CFUN: 1")},
      {"AT+CREG?\r", Line("+CREG: 0,1")},
      {"AT+CGREG?\r", Line("+CGREG: 0,1")},
      {"AT+CEREG=2\r", kOk},
      {"AT+CEREG?\r", Line("+CEREG: 2,1,\"1A2B\",\"01C3D4E5\",7")},
      {"AT+CIMI\r", Line("262011234567890")},
      {"AT+CRC=1\r", kOk},
      {"AT+CRC?\r", Line("+CRC: 1")},
      {"AT+CLIP?\r", Line("+CLIP: 0,1")},
      {"AT+CPINR=\"SIM PIN\"\r", Line("+CPINR: SIM PIN,3,3")},
      {"AT+CPINR\r", "\r\n+CPINR: SIM PIN,3,3\r\n+CPINR: SIM PUK,10,10\r\n\r\nOK\r\n"},
      // Flight mode leaves the network; full function finds it again.
      {"AT+CFUN=4\r", kOk},
      {"AT+CREG?\r", Line("+CREG: 0,0")},
      {"AT+CFUN=1\r", kOk},
      {"AT+CREG?\r", Line("+CREG: 0,1")},
      {"AT+CFUN=2\r", "\r\nERROR\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(phone.Say(c.command), c.answer) << c.command;
}

TEST(ModuleAnswers, RingsAsCringWithCrc) {
  PhoneHarness phone;
  ASSERT_EQ(phone.Say("ATE0;+CRC=1\r"), "ATE0;+CRC=1\r\r\nOK\r\n");
  phone.model.Ring("+4930123");
  EXPECT_EQ(phone.Wait(100), "\r\n+CRING: VOICE\r\n");
}

TEST(ModuleProfiles, QuectelStartsUpCountsFromZeroAndSaysUnknownError) {
  PhoneHarness phone("quectel");
  EXPECT_EQ(phone.Wait(500),
            "\r\nRDY\r\n\r\n+CFUN: 1\r\n\r\n+CPIN: READY\r\n\r\n+QUSIM: 1\r\n"
            "\r\n+QIND: SMS DONE\r\n\r\n+QIND: PB DONE\r\n");
  ASSERT_EQ(phone.Say("ATE0;+CMEE=1\r"), "ATE0;+CMEE=1\r\r\nOK\r\n");
  EXPECT_EQ(
      phone.Say("AT+CPMS=?\r"),
      Line("+CPMS: (\"ME\",\"SM\",\"MT\",\"SR\"),(\"ME\",\"SM\",\"MT\"),(\"ME\",\"SM\",\"MT\")"));
  ASSERT_TRUE(phone.model.DeliverText("+4930123", "first"));
  EXPECT_EQ(phone.model.Messages("SM").at(0).index, 0);
  EXPECT_EQ(phone.Say("AT+CMGR=0\r").substr(0, 11), "\r\n+CMGR: 0,");
  EXPECT_EQ(phone.Say("AT+CMGD=0\r"), kOk);
  EXPECT_EQ(phone.Say("AT+CMGR=20\r"), "\r\n+CMS ERROR: 321\r\n");  // 0 to 19
  EXPECT_EQ(phone.Say("AT+CMGS=10\r"), "\r\n> ");
  EXPECT_EQ(phone.Say("0011\x1A", 1000), "\r\n+CMS ERROR: 500\r\n");
  EXPECT_EQ(phone.Say("AT+CMEE=2;+CMGF=1\r"), "\r\n+CMS ERROR: unknown error\r\n");
}

TEST(ModuleProfiles, SimcomSaysReadyAndEndsLinesWithCrCrLf) {
  PhoneHarness phone("simcom");
  EXPECT_EQ(phone.Wait(500),
            "\r\nRDY\r\r\n\r\n+CPIN: READY\r\r\n\r\nSMS DONE\r\r\n\r\nPB DONE\r\r\n"
            "\r\nCall Ready\r\r\n\r\nSMS Ready\r\r\n");
  EXPECT_EQ(phone.Say("AT+CGMM\r"), "AT+CGMM\r\r\nSIMCOM_SIM7600E-H\r\r\n\r\nOK\r\r\n");
  EXPECT_EQ(phone.Say("AT+COPS?\r"), "AT+COPS?\r\r\n+COPS: 0,0,\"3\"\r\r\n\r\nOK\r\r\n");
}

TEST(ModuleProfiles, HuaweiStickChattersRefusesAndWantsAllThreeMemories) {
  PhoneHarness phone("huawei-lte");
  EXPECT_EQ(phone.Wait(2000), "\r\n^RSSI: 18\r\n\r\n^HCSQ: \"LTE\",45,37,120,22\r\n");
  ASSERT_EQ(phone.Say("ATE0;+CMEE=1\r", 100), "ATE0;+CMEE=1\r\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CBC\r", 100), "\r\nCOMMAND NOT SUPPORT\r\n");
  EXPECT_EQ(phone.Say("AT+XYZ\r", 100), "\r\nCOMMAND NOT SUPPORT\r\n");
  EXPECT_EQ(phone.Say("AT+CPMS=\"SM\"\r", 100), "\r\n+CMS ERROR: 302\r\n");
  EXPECT_EQ(phone.Say("AT+CPMS=\"SM\",\"SM\",\"SM\"\r", 100), Line("+CPMS: 0,20,0,20,0,20"));
  EXPECT_EQ(phone.Wait(1000), "\r\n^MODE: 7,17\r\n");
}

TEST(ModuleProfiles, StatusReportsGoToTheirOwnMemory) {
  PhoneHarness phone("quectel");
  phone.Wait(500);
  ASSERT_EQ(phone.Say("ATE0;+CNMI=2,1,0,2,0\r"), "ATE0;+CNMI=2,1,0,2,0\r\r\nOK\r\n");
  ASSERT_TRUE(phone.model.DeliverStatusReport(7, "+4930123"));
  EXPECT_EQ(phone.Wait(100), "\r\n+CDSI: \"SR\",0\r\n");
  ASSERT_EQ(phone.model.Messages("SR").size(), 1u);
  EXPECT_EQ(phone.Say("AT+CPMS=\"SR\"\r"), Line("+CPMS: 1,100,0,20,0,20"));
  EXPECT_EQ(phone.Say("AT+CPMS=\"SM\",\"SR\"\r"), "\r\nERROR\r\n");
}

TEST(ModuleProfiles, UbloxNamesTheOperatorInUcs2) {
  PhoneHarness phone("ublox");
  phone.Wait(500);
  ASSERT_EQ(phone.Say("ATE0;+CSCS=\"UCS2\"\r"), "ATE0;+CSCS=\"UCS2\"\r\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+COPS?\r"), Line("+COPS: 0,0,\"004B0050004E\""));
  EXPECT_EQ(phone.Say("AT+COPS=3,2;+COPS?\r"), Line("+COPS: 0,2,\"20408\""));
}

}  // namespace
