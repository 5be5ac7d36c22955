// The link that heals, on the virtual clock: the signs of a lost link, the pauses between the
// tries to open it again, the initialisation replayed and the messages kept meanwhile reported
// once each.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/result_codes.h"
#include "base/scan_events.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/sample_pdus.h"

namespace {

using testing_support::ScriptedPhone;
using testing_support::ScriptOrdinaryPhone;
using Commands = std::vector<std::string>;

const std::string& kHello = testing_support::kHelloPdu;  // 24 octets of TPDU

int Count(const Commands& commands, const std::string& command) {
  return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

class LinkHealingTest : public ::testing::Test {
 protected:
  LinkHealingTest() {
    ScriptOrdinaryPhone(phone_);
    phone_.On("AT+CSQ\r", {"+CSQ: 17,99\r\n\r\nOK"});
    mobile_.ConnectionMode = 1;
  }
  void Unplug() {
    phone_.line().gone = true;
    phone_.line().present = false;
  }
  // Passes every 100 ms of virtual time until one reports something other than "nothing
  // new", or `ms` have passed; that result (1 when nothing came).
  int PassUntilEvent(uint32_t ms) {
    const uint32_t start = phone_.Now();
    while (phone_.Now() - start < ms) {
      found_ = mobile_.CheckUnsolicited();
      if (found_.event != 1) return found_.event;
      phone_.clock().Sleep(100);
    }
    return 1;
  }

  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
  ScanResult found_;  // what the last pass found
};

TEST_F(LinkHealingTest, AnUnpluggedDeviceIsLostThenReopenedWithDoublingPauses) {
  ASSERT_EQ(mobile_.Connect(), 1);
  Unplug();
  const uint32_t lost_at = phone_.Now();
  EXPECT_EQ(mobile_.CheckUnsolicited().event, scan_event::kLinkLost);
  EXPECT_TRUE(mobile_.LinkLost());
  EXPECT_FALSE(phone_.line().open) << "the port is let go";

  // While lost, operations fail at once with the link's code.
  const uint32_t before = phone_.Now();
  EXPECT_EQ(mobile_.GetSignalLevel(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kLinkLost);
  EXPECT_EQ(mobile_.SMSSend("+491701234567", "hi", 1), -1);
  EXPECT_EQ(mobile_.last_error, rc::kLinkLost);
  EXPECT_EQ(phone_.Now(), before);
  EXPECT_EQ(mobile_.CheckConnection(), 1);
  EXPECT_EQ(mobile_.last_error, rc::kLinkLost);

  // The device is there again at once but cannot be set up until 5 s: only the pauses try it,
  // at 1 s, 3 s, 7 s and 15 s after the loss, so it is back at the third.
  phone_.line().present = true;
  phone_.line().refuse_settings = true;
  uint32_t set_up_at = 0;
  while (phone_.Now() - lost_at < 10000) {
    if (phone_.Now() - lost_at >= 5000 && phone_.line().refuse_settings) {
      phone_.line().refuse_settings = false;
      set_up_at = phone_.Now();
    }
    const int found = mobile_.CheckUnsolicited().event;
    if (found != 1) {
      EXPECT_EQ(found, scan_event::kLinkRestored);
      break;
    }
    phone_.clock().Sleep(100);
  }
  ASSERT_FALSE(mobile_.LinkLost());
  EXPECT_GT(set_up_at, 0u);
  const uint32_t restored_after = phone_.Now() - lost_at;
  EXPECT_GE(restored_after, 7000u);
  EXPECT_LT(restored_after, 8000u);
  EXPECT_EQ(phone_.line().opens, 2);
  EXPECT_EQ(mobile_.GetSignalLevel(), 17) << "operations work again";
}

// The device coming back is noticed by a cheap look every 200 ms, not at the next pause's end.
TEST_F(LinkHealingTest, ADeviceThatComesBackIsOpenedWithinAFifthOfASecond) {
  ASSERT_EQ(mobile_.Connect(), 1);
  Unplug();
  ASSERT_EQ(mobile_.CheckUnsolicited().event, scan_event::kLinkLost);
  for (const uint32_t away_ms : {5000u, 30000u}) {
    if (away_ms == 30000u) {
      Unplug();
      ASSERT_EQ(PassUntilEvent(1000), scan_event::kLinkLost);
    }
    EXPECT_EQ(PassUntilEvent(away_ms), 1) << "nothing to open while it is away";
    phone_.line().present = true;
    phone_.line().gone = false;
    const uint32_t back_at = phone_.Now();
    ASSERT_EQ(PassUntilEvent(2000), scan_event::kLinkRestored) << away_ms;
    EXPECT_LE(phone_.Now() - back_at, 300u) << away_ms;
  }
  EXPECT_EQ(phone_.line().opens, 3);
}

// An idle phone is asked its new-message reporting every 30 s: found back at power-on it has
// restarted unheard, and is healed as a restart; found silent it is lost within seconds.
TEST_F(LinkHealingTest, AnIdlePhoneIsAskedItsSettings) {
  const struct {
    std::vector<std::string> answers;  // to AT+CNMI?, in turn
    int event;                         // what the passes of the next 45 s report
  } kCases[] = {
      {{"+CNMI: 2,3,0,1,0\r\n\r\nOK"}, 1},
      {{"ERROR"}, 1},  // a phone that cannot tell is left alone
      {{"+CNMI: 0,0,0,0,0\r\n\r\nOK"}, scan_event::kLinkLost},
      {{"+CNMI: 0,0,0,0\r\n\r\nOK"}, scan_event::kLinkLost},
      {{""}, scan_event::kLinkLost},  // it hangs
  };
  for (const auto& c : kCases) {
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    phone.On("AT+CNMI?\r", c.answers);
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    ASSERT_EQ(mobile.Connect(), 1);
    const uint32_t start = phone.Now();
    int found = 1;
    while (found == 1 && phone.Now() - start < 45000) {
      found = mobile.CheckUnsolicited().event;
      phone.clock().Sleep(100);
    }
    EXPECT_EQ(found, c.event) << c.answers[0];
    const int asked = Count(phone.commands, "AT+CNMI?\r");
    EXPECT_GE(asked, 1) << c.answers[0];
    if (c.event == 1) EXPECT_LE(asked, 2) << "about once in 30 s: " << c.answers[0];
    if (c.answers[0].empty())
      EXPECT_EQ(asked, CMobile::kSilentExchanges) << "asked again soon after a silence";
    const auto first = std::find(phone.commands.begin(), phone.commands.end(), "AT+CNMI?\r");
    ASSERT_NE(first, phone.commands.end());
    EXPECT_GE(phone.command_times[first - phone.commands.begin()] - start, 30000u)
        << "not asked before 30 s";
  }
}

TEST_F(LinkHealingTest, APhoneFoundAtItsPowerOnSettingsIsSetUpAgainAndItsUnreadReportedOnce) {
  mobile_.message_storage = "SM";
  phone_.On("AT+CNMI?\r", {"+CNMI: 2,3,0,1,0\r\n\r\nOK", "+CNMI: 0,0,0,0,0\r\n\r\nOK",
                           "+CNMI: 2,3,0,1,0\r\n\r\nOK"});
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(PassUntilEvent(35000), 1) << "its settings as set";
  phone_.On("AT+CMGL=4\r", {"+CMGL: 1,0,,24\r\n" + kHello + "\r\n\r\nOK"});
  phone_.On("AT+CMGR=1\r", {"+CMGR: 0,,24\r\n" + kHello + "\r\n\r\nOK"});
  phone_.commands.clear();
  EXPECT_EQ(PassUntilEvent(31000), scan_event::kLinkLost);
  const uint32_t lost_at = phone_.Now();
  EXPECT_EQ(PassUntilEvent(5000), scan_event::kLinkRestored);
  EXPECT_LT(phone_.Now() - lost_at, 1000u) << "the phone is there: set up at once";
  for (const char* command : {"ATE1\r", "AT+CNMI=2,3,0,1,0\r", "AT+CMGL=4\r"})
    EXPECT_EQ(Count(phone_.commands, command), 1) << command;
  EXPECT_EQ(PassUntilEvent(1000), scan_event::kNewMessage);
  EXPECT_EQ(found_.message.value().index, 1);
  EXPECT_EQ(PassUntilEvent(40000), 1) << "reported once, and the phone set up stays up";
  EXPECT_EQ(Count(phone_.commands, "AT+CMGR=1\r"), 1);
}

TEST_F(LinkHealingTest, PausesGrowToThirtySecondsAndDisconnectEndsTheHealing) {
  ASSERT_EQ(mobile_.Connect(), 1);
  Unplug();
  ASSERT_EQ(mobile_.CheckUnsolicited().event, scan_event::kLinkLost);
  // 1+2+4+8+16+30 s: six tries in the first 61 s, then one every 30 s.
  EXPECT_EQ(PassUntilEvent(61000 + 29000), 1);
  phone_.line().present = true;
  const uint32_t waiting_since = phone_.Now();
  EXPECT_EQ(PassUntilEvent(40000), scan_event::kLinkRestored);
  EXPECT_LE(phone_.Now() - waiting_since, 30000u + 1000u);

  Unplug();
  ASSERT_EQ(mobile_.CheckUnsolicited().event, scan_event::kLinkLost);
  EXPECT_EQ(mobile_.Disconnect(), 1);
  EXPECT_FALSE(mobile_.LinkLost());
  phone_.line().present = true;
  EXPECT_EQ(PassUntilEvent(5000), 0) << "after Disconnect nothing is opened again";
  EXPECT_EQ(phone_.line().opens, 2);
}

TEST_F(LinkHealingTest, APhoneSilentForThreeExchangesInARowIsLost) {
  ASSERT_EQ(mobile_.Connect(), 1);
  phone_.On("AT+CSQ\r", {"", "", "+CSQ: 17,99\r\n\r\nOK"});
  EXPECT_EQ(mobile_.GetSignalLevel(), -1);
  EXPECT_EQ(mobile_.GetSignalLevel(), -1);
  EXPECT_FALSE(mobile_.LinkLost()) << "two silent exchanges are not yet a lost phone";
  EXPECT_EQ(mobile_.GetSignalLevel(), 17) << "an answer starts the count anew";
  phone_.On("AT+CSQ\r", {""});
  for (int i = 0; i < CMobile::kSilentExchanges; ++i) mobile_.GetSignalLevel();
  EXPECT_TRUE(mobile_.LinkLost());
  EXPECT_EQ(mobile_.last_error, rc::kLinkLost);
  EXPECT_EQ(mobile_.CheckUnsolicited().event, scan_event::kLinkLost);
}

TEST_F(LinkHealingTest, ARestartedPhoneIsSetUpAgainAndItsUnreadMessagesReportedOnce) {
  mobile_.message_storage = "SM";
  ASSERT_EQ(mobile_.Connect(), 1);
  // Place 1 unread (came while the phone restarted), place 2 already read.
  phone_.On("AT+CMGL=4\r",
            {"+CMGL: 1,0,,24\r\n" + kHello + "\r\n+CMGL: 2,1,,24\r\n" + kHello + "\r\n\r\nOK"});
  phone_.On("AT+CMGR=1\r", {"+CMGR: 0,,24\r\n" + kHello + "\r\n\r\nOK"});
  phone_.line().Feed("\r\nRDY\r\n\r\nCall Ready\r\n\r\nSMS Ready\r\n");
  phone_.commands.clear();
  EXPECT_EQ(PassUntilEvent(1000), scan_event::kLinkLost);
  EXPECT_EQ(PassUntilEvent(5000), scan_event::kLinkRestored);
  // The settings the restart lost are set again.
  for (const char* command : {"ATE1\r", "AT+CMGF=0\r", "AT+CSCS=\"UCS2\"\r", "AT+CMGL=4\r"})
    EXPECT_EQ(Count(phone_.commands, command), 1) << command;
  EXPECT_EQ(phone_.line().opens, 2);
  EXPECT_EQ(PassUntilEvent(1000), scan_event::kNewMessage);
  EXPECT_EQ(found_.message.value().index, 1);
  EXPECT_EQ(found_.message.value().text, "Hello");
  EXPECT_EQ(PassUntilEvent(3000), 1) << "reported once, and the read message not at all";
  EXPECT_EQ(Count(phone_.commands, "AT+CMGR=1\r"), 1);
  EXPECT_EQ(Count(phone_.commands, "AT+CMGR=2\r"), 0);
}

TEST_F(LinkHealingTest, AnotherPhoneOnThePortIsNotTaken) {
  ASSERT_EQ(mobile_.Connect(), 1);
  Unplug();
  ASSERT_EQ(mobile_.CheckUnsolicited().event, scan_event::kLinkLost);
  phone_.line().present = true;
  phone_.On("AT+CGSN\r", {"490154203237518\r\n\r\nOK"});
  EXPECT_EQ(PassUntilEvent(20000), 1);
  EXPECT_TRUE(mobile_.LinkLost());
  EXPECT_FALSE(phone_.line().open);
  EXPECT_EQ(mobile_.imei, "351234567890123") << "the phone that was connected";
}

TEST_F(LinkHealingTest, WithoutAutoReconnectTheLossIsToldAndTheLinkStaysDown) {
  mobile_.AutoReconnect = 0;
  ASSERT_EQ(mobile_.Connect(), 1);
  Unplug();
  EXPECT_EQ(mobile_.CheckUnsolicited().event, scan_event::kLinkLost);
  phone_.line().present = true;
  EXPECT_EQ(PassUntilEvent(60000), 1);
  EXPECT_EQ(phone_.line().opens, 1);
  EXPECT_EQ(mobile_.Disconnect(), 1);
  EXPECT_EQ(mobile_.Connect(), 1) << "a new Connect works as ever";
}

}  // namespace
