// The simulated network's USSD services, raw on the line: what each request gets, the menu a
// session keeps open, the packed form of Huawei-class sticks and a push.
#include <gtest/gtest.h>

#include "tests/phonesim/phone_harness.h"
#include "tools/phonesim/control_channel.h"

namespace {

using phonesim_test::kOk;
using phonesim_test::PhoneHarness;

TEST(PhoneUssd, EachServiceAnswersAfterTheOk) {
  const struct {
    const char* request;
    std::string answer;
    // Counted from the request. For 1500, Say takes 100 ms and the silent wait 1350, so nothing
    // may arrive by 1450 ms; the next 200 ms, up to 1650, must bring the answer.
    uint32_t after_ms;
  } cases[] = {
      {"*100#", "+CUSD: 0,\"Balance: 5.00 EUR, valid until 31.12.2027\",15", 1500},
      {"*123#", "+CUSD: 1,\"1 Balance\n2 Top up\",15", 1500},
      {"*135#", "+CUSD: 0,\"Bonus: 100 MB\",15", 9500},
      {"*144#", "+CUSD: 0,\"04110430043B0430043D0441003A002000340032002020BD\",72", 1500},
      {"*999#", "+CUSD: 4", 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // A new phone for each case keeps a menu session opened by one request from swallowing the
    // next. ATE0 turns the echo off, so the comparisons see replies only.
    PhoneHarness phone;
    phone.Say("ATE0\r");
    EXPECT_EQ(phone.Say(std::string("AT+CUSD=1,\"") + c.request + "\",15\r", 100), kOk);
    EXPECT_EQ(phone.Wait(c.after_ms - 150), "") << "not before the network's delay";
    EXPECT_EQ(phone.Wait(200), "\r\n" + c.answer + "\r\n");
  }
}

TEST(PhoneUssd, AMenuTakesItsRepliesUntilItEndsOrIsCancelled) {
  PhoneHarness phone;
  phone.Say("ATE0\r");
  // Sends one request or menu reply, checks its OK and returns what follows within 2000 ms, enough
  // for the 1500 ms delay.
  const auto request = [&](const std::string& text) {
    EXPECT_EQ(phone.Say("AT+CUSD=1,\"" + text + "\",15\r", 100), kOk);
    return phone.Wait(2000);
  };
  EXPECT_EQ(request("*123#"), "\r\n+CUSD: 1,\"1 Balance\n2 Top up\",15\r\n");
  // A wrong choice does not end the session: the first number stays 1 and the menu is repeated, so
  // the next reply is still taken as a choice.
  EXPECT_EQ(request("7"), "\r\n+CUSD: 1,\"Invalid choice\n1 Balance\n2 Top up\",15\r\n");
  EXPECT_EQ(request("2"), "\r\n+CUSD: 1,\"Enter the voucher code\",15\r\n");
  EXPECT_EQ(request("4711"), "\r\n+CUSD: 0,\"Voucher 4711 accepted. Balance: 15.00 EUR\",15\r\n");
  EXPECT_EQ(request("1"), "\r\n+CUSD: 4\r\n") << "the session has ended: 1 is no code";

  EXPECT_EQ(request("*123#"), "\r\n+CUSD: 1,\"1 Balance\n2 Top up\",15\r\n");
  // After the cancel, the same "1" that would have been a menu choice is treated as a new request
  // and gets 4.
  EXPECT_EQ(phone.Say("AT+CUSD=2\r"), kOk);
  EXPECT_EQ(request("1"), "\r\n+CUSD: 4\r\n");
}

TEST(PhoneUssd, TheRequestAndAnswerTravelInTheCharacterSet) {
  PhoneHarness phone;
  phone.Say("ATE0;+CSCS=\"UCS2\"\r");
  // With UCS2 chosen, each character of "*100#" travels as four hex digits, 002A for the star, and
  // the answer comes back in the same form. The 2000 ms cover both the OK and the delayed answer.
  EXPECT_EQ(phone.Say("AT+CUSD=1,\"002A0031003000300023\",15\r", 2000),
            std::string(kOk) +
                "\r\n+CUSD: 0,\"00420061006C0061006E00630065003A00200035002E0030"
                "00300020004500550052002C002000760061006C0069006400200075006E0074"
                "0069006C002000330031002E00310032002E0032003000320037\",15\r\n");
}

TEST(PhoneUssd, AHuaweiClassStickWantsPackedSeptetsAndAnswersSo) {
  phonesim::Profile huawei;
  ASSERT_TRUE(phonesim::FindProfile("huawei-lte", &huawei));
  // The profile's own unsolicited lines would otherwise mix with the replies, which are compared
  // whole.
  huawei.noise.clear();
  PhoneHarness phone(huawei);
  phone.Say("ATE0\r");
  for (const char* plain : {"*100#", "002A0031003000300023"})  // text, and UCS2 hex
    EXPECT_EQ(phone.Say("AT+CUSD=1,\"" + std::string(plain) + "\",15\r", 2000), "\r\nERROR\r\n")
        << plain;
  // "*123#" packed; the answer "1 Balance\n2 Top up" packed.
  EXPECT_EQ(phone.Say("AT+CUSD=1,\"AA986C3602\",15\r", 2000),
            std::string(kOk) + "\r\n+CUSD: 1,\"319030CC0EBBC765850C447DC3417538\",15\r\n");
}

TEST(PhoneUssd, AMalformedOrEarlyRequestIsRefused) {
  PhoneHarness phone;
  phone.Say("ATE0\r");
  // In turn: a request without quotes, a mode outside 0 to 2, and one parameter too many.
  for (const char* bad : {"AT+CUSD=1,*100#\r", "AT+CUSD=3\r", "AT+CUSD=1,\"*100#\",15,1\r"})
    EXPECT_EQ(phone.Say(bad, 2000), "\r\nERROR\r\n") << bad;
  EXPECT_EQ(phone.Say("AT+CUSD=?\r"), "\r\n+CUSD: (0-2)\r\n" + std::string(kOk));
  phone.Say("AT+CFUN=4\r");
  // +CMEE=1 takes effect within the same command line, so the refusal of the second command
  // already carries a number instead of a plain ERROR.
  EXPECT_EQ(phone.Say("AT+CMEE=1;+CUSD=1,\"*100#\",15\r", 2000), "\r\n+CME ERROR: 30\r\n");
}

TEST(PhoneUssd, TheControlCommandPushesAMessageAndEndsTheSession) {
  PhoneHarness phone;
  // Opens a menu session and lets its answer go by, so that Take below returns the pushed message
  // alone.
  phone.Say("ATE0;+CUSD=1,\"*123#\",15\r", 2000);
  ASSERT_TRUE(phonesim::ApplyControl(phone.model, "ussd Happy hour: calls free").ok);
  EXPECT_EQ(phone.Take(), "\r\n+CUSD: 0,\"Happy hour: calls free\",15\r\n");
  // The push closed the menu, so "1" is no longer a choice. The control command without a text is
  // refused.
  EXPECT_EQ(phone.Say("AT+CUSD=1,\"1\",15\r", 2000), std::string(kOk) + "\r\n+CUSD: 4\r\n");
  EXPECT_FALSE(phonesim::ApplyControl(phone.model, "ussd").ok);
}

}  // namespace
