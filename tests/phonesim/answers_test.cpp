// The phone's answers, byte for byte, in the formats of 27.007 and 27.005.
#include <gtest/gtest.h>

#include "tests/phonesim/phone_harness.h"

namespace {

using phonesim_test::kOk;
using phonesim_test::PhoneHarness;

struct Exchange {
  const char* command;
  const char* answer;
  uint32_t wait_ms = 500;
};

void Script(PhoneHarness& phone, const std::vector<Exchange>& script) {
  for (const Exchange& e : script)
    EXPECT_EQ(phone.Say(e.command, e.wait_ms), e.answer)
        << "after " << phonesim::EscapeBytes(e.command);
}

TEST(PhoneAnswers, SettingsIdentityAndErrors) {
  PhoneHarness phone;
  Script(phone, {
                    {"AT\r", "AT\r\r\nOK\r\n"},  // echo is on after power-up
                    {"ATE0\r", "ATE0\r\r\nOK\r\n"},
                    {"AT\r", kOk},
                    {"at+csq\r", "\r\n+CSQ: 20,0\r\n\r\nOK\r\n"},
                    {"AT+CBC\r", "\r\n+CBC: 0,80\r\n\r\nOK\r\n"},
                    {"AT+CGSN\r", "\r\n490154203237518\r\n\r\nOK\r\n"},
                    {"AT+CGMI;+CGMM\r", "\r\nGENERIC\r\nGSM Phone\r\n\r\nOK\r\n"},
                    {"AT+GMR\r", "\r\n1.0\r\n\r\nOK\r\n"},
                    {"AT+XYZ\r", "\r\nERROR\r\n"},
                    {"AT+CPBR=999\r", "\r\nERROR\r\n"},  // +CMEE=0: errors are plain
                    {"AT+CMEE=1\r", kOk},
                    {"AT+CPBR=999\r", "\r\n+CME ERROR: 21\r\n"},
                    {"AT+CMGR=99\r", "\r\n+CMS ERROR: 321\r\n"},
                    {"AT+CMEE=2\r", kOk},
                    {"AT+CPBR=999\r", "\r\n+CME ERROR: invalid index\r\n"},
                    {"AT+CMEE?\r", "\r\n+CMEE: 2\r\n\r\nOK\r\n"},
                    {"ATV0\r", "0\r"},
                    {"AT+XYZ\r", "4\r"},
                    {"AT+CSQ\r", "+CSQ: 20,0\r\n0\r"},
                    {"ATV1Q1\r", ""},
                    {"AT\r", ""},
                    {"ATQ0\r", kOk},
                    {"junk without the prefix\r", ""},
                    {"AT&F\r", kOk},
                    {"AT\r", "AT\r\r\nOK\r\n"},  // factory settings: echo on again
                });
}

TEST(PhoneAnswers, MessageStoreAndSettings) {
  PhoneHarness phone;
  Script(phone,
         {
             {"ATE0+CMEE=1\r", "ATE0+CMEE=1\r\r\nOK\r\n"},
             {"AT+CMGF=?\r", "\r\n+CMGF: (0)\r\n\r\nOK\r\n"},
             {"AT+CMGF=0\r", kOk},
             {"AT+CMGF=1\r", "\r\n+CMS ERROR: 303\r\n"},
             {"AT+CNMI=?\r", "\r\n+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)\r\n\r\nOK\r\n"},
             {"AT+CNMI=2,3,0,1,0\r", kOk},
             {"AT+CNMI?\r", "\r\n+CNMI: 2,3,0,1,0\r\n\r\nOK\r\n"},
             {"AT+CNMI=3\r", "\r\n+CMS ERROR: 303\r\n"},
             {"AT+CSCS=?\r",
              "\r\n+CSCS: (\"GSM\",\"IRA\",\"8859-1\",\"PCCP437\",\"UCS2\")\r\n\r\nOK\r\n"},
             {"AT+CPMS=?\r",
              "\r\n+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")\r\n\r\nOK\r\n"},
             {"AT+CPMS?\r", "\r\n+CPMS: \"SM\",0,20,\"SM\",0,20,\"SM\",0,20\r\n\r\nOK\r\n"},
             {"AT+CPMS=\"XX\"\r", "\r\n+CMS ERROR: 302\r\n"},
             {"AT+CPMS=\"ME\",\"ME\",\"ME\"\r", "\r\n+CPMS: 0,100,0,100,0,100\r\n\r\nOK\r\n"},
             {"AT+CMGW=19\r", "\r\n> "},
             {"0031000C919471103254760000AD05C8329BFD06\x1A", "\r\n+CMGW: 1\r\n\r\nOK\r\n"},
             {"AT+CMGR=1\r",
              "\r\n+CMGR: 2,,19\r\n0031000C919471103254760000AD05C8329BFD06\r\n\r\nOK\r\n"},
             {"AT+CMGL=4\r",
              "\r\n+CMGL: 1,2,,19\r\n0031000C919471103254760000AD05C8329BFD06\r\n\r\nOK\r\n"},
             {"AT+CMGW=18\r", "\r\n> "},  // announced length does not match the PDU
             {"0031000C919471103254760000AD05C8329BFD06\x1A", "\r\n+CMS ERROR: 304\r\n"},
             {"AT+CMGS=19\r", "\r\n> "},
             {"0031000C91\x1B", kOk},  // ESC: nothing is sent
             {"AT+CPMS?\r", "\r\n+CPMS: \"ME\",1,100,\"ME\",1,100,\"ME\",1,100\r\n\r\nOK\r\n"},
             {"AT+CMGD=1\r", kOk},
             {"AT+CMGR=1\r", "\r\n+CMS ERROR: 321\r\n"},
         });
  EXPECT_EQ(phone.model.SubmittedPdus().size(), 1u);
}

TEST(PhoneAnswers, PhoneBookServiceCentreClockAndOperator) {
  PhoneHarness phone;
  Script(
      phone,
      {
          {"ATE0+CMEE=1\r", "ATE0+CMEE=1\r\r\nOK\r\n"},
          {"AT+CCLK?\r", "\r\n+CCLK: \"24/11/12,13:00:00+04\"\r\n\r\nOK\r\n"},
          {"AT+CSCA?\r", "\r\n+CSCA: \"+491710760000\",145\r\n\r\nOK\r\n"},
          {"AT+CPBS=?\r", "\r\n+CPBS: (\"SM\",\"ME\",\"MC\",\"LD\",\"RC\")\r\n\r\nOK\r\n"},
          {"AT+CPBW=1,\"+4930123\",145,\"Anna\"\r", kOk},
          {"AT+CPBR=1,3\r", "\r\n+CPBR: 1,\"+4930123\",145,\"Anna\"\r\n\r\nOK\r\n"},
          {"AT+CPBR=2\r", kOk},  // an empty location
          {"AT+CPBS?\r", "\r\n+CPBS: \"SM\",1,250\r\n\r\nOK\r\n"},
          {"AT+CPBW=1,\"123\",129,\"A name that is too long\"\r", "\r\n+CME ERROR: 24\r\n"},
          {"AT+CPBS=\"MC\"\r", kOk},
          {"AT+CPBW=1,\"123\",129,\"x\"\r", "\r\n+CME ERROR: 3\r\n"},
          {"AT+CPBS=\"SM\"\r", kOk},
          // In UCS2 names and the service centre travel as four hex digits a character.
          {"AT+CSCS=\"UCS2\"\r", kOk},
          {"AT+CPBR=1\r", "\r\n+CPBR: 1,\"+4930123\",145,\"0041006E006E0061\"\r\n\r\nOK\r\n"},
          {"AT+CPBW=2,\"0301\",129,\"00C40042\"\r", kOk},
          {"AT+CPBW=3,\"0301\",129,\"Bob\"\r", "\r\n+CME ERROR: 25\r\n"},
          {"AT+CSCA?\r",
           "\r\n+CSCA: \"002B003400390031003700310030003700360030003000300030\",145\r\n\r\nOK\r\n"},
          {"AT+CSCA=\"+4917\"\r", "\r\nERROR\r\n"},
          {"AT+CSCA=\"002B0034\"\r", kOk},
          {"AT+CSCS=\"8859-1\"\r", kOk},
          {"AT+CPBR=2\r",
           "\r\n+CPBR: 2,\"0301\",129,\"\xC4"
           "B\"\r\n\r\nOK\r\n"},
          {"AT+CSCA?\r", "\r\n+CSCA: \"+4\",145\r\n\r\nOK\r\n"},
          {"AT+COPS?\r", "\r\n+COPS: 0,0,\"Telekom.de\"\r\n\r\nOK\r\n"},
          {"AT+COPS=3,2\r", kOk},
          {"AT+COPS?\r", "\r\n+COPS: 0,2,\"26201\"\r\n\r\nOK\r\n"},
          {"AT+CCLK=\"24/02/30,10:00:00\"\r", "\r\nERROR\r\n"},
          {"AT+CCLK=\"24/02/29,23:59:58-08\"\r", kOk},
      });
  phone.Wait(3000);
  EXPECT_EQ(phone.Say("AT+CCLK?\r"), "\r\n+CCLK: \"24/03/01,00:00:01-08\"\r\n\r\nOK\r\n");
}

TEST(PhoneAnswers, CallsAndForwarding) {
  PhoneHarness phone;
  phone.model.SetCallee("+4930999", phonesim::CallOutcome::kBusy, 2000);
  Script(phone, {
                    {"ATE0+CMEE=1;+CLIP=1\r", "ATE0+CMEE=1;+CLIP=1\r\r\nOK\r\n"},
                    {"AT+VTS=1\r", "\r\n+CME ERROR: 3\r\n"},  // no call to send tones in
                    {"ATD+4930123;\r", kOk},
                    {"AT+CLCC\r", "\r\n+CLCC: 1,0,2,0,0,\"+4930123\",145\r\n\r\nOK\r\n"},
                });
  phone.Wait(1000);
  EXPECT_EQ(phone.Say("AT+CLCC\r"), "\r\n+CLCC: 1,0,3,0,0,\"+4930123\",145\r\n\r\nOK\r\n");
  phone.Wait(2000);
  Script(phone, {
                    {"AT+CLCC\r", "\r\n+CLCC: 1,0,0,0,0,\"+4930123\",145\r\n\r\nOK\r\n"},
                    {"AT+VTS=1;+VTS=#\r", kOk},
                    {"ATH\r", kOk},
                    {"AT+CLCC\r", kOk},
                    {"ATD+4930999;\r", kOk},
                });
  EXPECT_EQ(phone.Wait(2000), "\r\nBUSY\r\n");
  EXPECT_EQ(phone.Say("ATX0D+4930999;\r", 2500), "\r\nOK\r\n\r\nNO CARRIER\r\n");
  EXPECT_EQ(phone.model.DtmfSent(), "1#");

  phone.model.Ring("+4930555");
  EXPECT_EQ(phone.Take(), "\r\nRING\r\n\r\n+CLIP: \"+4930555\",145\r\n");
  EXPECT_EQ(phone.Wait(4000), "\r\nRING\r\n\r\n+CLIP: \"+4930555\",145\r\n");
  Script(phone, {
                    {"AT+CLCC\r", "\r\n+CLCC: 1,1,4,0,0,\"+4930555\",145\r\n\r\nOK\r\n"},
                    {"ATA\r", kOk},
                    {"AT+CLCC\r", "\r\n+CLCC: 1,1,0,0,0,\"+4930555\",145\r\n\r\nOK\r\n"},
                });
  phone.model.RemoteHangUp();
  EXPECT_EQ(phone.Take(), "\r\nNO CARRIER\r\n");

  // The driver's own forwarding commands: register, query, erase.
  Script(phone, {
                    {"AT+CCFC=2,3,\"+4930777\",145,1,,,20\r", kOk, 1000},
                    {"AT+CCFC=2,2\r", "\r\n+CCFC: 1,1,\"+4930777\",145,,,20\r\n\r\nOK\r\n", 1000},
                    {"AT+CCFC=2,2,,,2\r", "\r\n+CCFC: 0,2\r\n\r\nOK\r\n", 1000},
                    {"AT+CCFC=2,0,,,1\r", kOk, 1000},
                    {"AT+CCFC=2,2\r", "\r\n+CCFC: 0,7\r\n\r\nOK\r\n", 1000},
                    {"AT+CCFC=4,2\r", "\r\n+CME ERROR: 3\r\n"},
                });
}

}  // namespace
