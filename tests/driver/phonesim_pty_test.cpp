// The driver end to end: the native serial port on a real pseudo-terminal, served by the
// pagewren-phonesim program, on the real clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "driver/mobile.h"
#include "base/result_codes.h"
#include "tests/driver/phonesim_process.h"

namespace {

using testing_support::PhonesimProcess;

TEST(PhonesimOverPty, AWholeSession) {
  PhonesimProcess phonesim(12);
  ASSERT_TRUE(phonesim.WaitReady());

  CMobile mobile(platform::SystemServices());
  phonesim.Aim(mobile);
  ASSERT_EQ(mobile.Connect(), 1) << mobile.last_error;
  EXPECT_EQ(mobile.charset, "UCS2");

  EXPECT_EQ(mobile.GetManufacturer(), "GENERIC");
  EXPECT_EQ(mobile.GetModel(), "GSM Phone");
  EXPECT_EQ(mobile.GetIMEI(), "490154203237518");
  EXPECT_EQ(mobile.GetBatteryLevel(), 80);
  EXPECT_EQ(mobile.GetSignalLevel(), 20);
  EXPECT_EQ(mobile.GetNetInfo(), "26201");
  EXPECT_EQ(mobile.SetTime("24/05/17,13:20:05+08"), 1);
  EXPECT_EQ(mobile.GetTime().substr(0, 17), "24/05/17,13:20:05");
  EXPECT_EQ(mobile.GetSMSCNumber(), "+491710760000");

  EXPECT_EQ(mobile.PBSave(7, "+49 170 1234567", "Zo\xC3\xAB"), 1);
  ASSERT_EQ(mobile.PBRead(7), 1);
  EXPECT_EQ(mobile.pb_last_read_phone, "+491701234567");
  EXPECT_EQ(mobile.pb_last_read_name, "Zo\xC3\xAB");
  EXPECT_EQ(mobile.PBDelete(7), 1);

  EXPECT_EQ(mobile.CallDial("+4917099", 10), 1) << mobile.last_error;  // answered after 3 s
  EXPECT_EQ(mobile.CallHangup(), 1);
  EXPECT_EQ(mobile.CheckConnection(), 3);
  EXPECT_EQ(mobile.Disconnect(), 1);
}

TEST(PhonesimOverPty, AChattyModemLosesNoAnswerAndNoMessage) {
  PhonesimProcess phonesim(13, "chatty");
  ASSERT_TRUE(phonesim.WaitReady());

  CMobile mobile(platform::SystemServices());
  phonesim.Aim(mobile);
  ASSERT_EQ(mobile.Connect(), 1) << mobile.last_error;
  int delivered = 0, reported = 0;
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(phonesim.Control("sms-stored +4917012345 Round " + std::to_string(round)));
    ++delivered;
    EXPECT_EQ(mobile.GetManufacturer(), "GENERIC");
    EXPECT_EQ(mobile.GetModel(), "GSM Phone");
    EXPECT_EQ(mobile.GetIMEI(), "490154203237518");
    EXPECT_EQ(mobile.GetSignalLevel(), 20);
    EXPECT_EQ(mobile.GetNetInfo(), "26201");
    EXPECT_EQ(mobile.PBSave(3, "+4930123", "OK Garage, Smith"), 1);
    ASSERT_EQ(mobile.PBRead(3), 1);
    EXPECT_EQ(mobile.pb_last_read_name, "OK Garage, Smith");
    EXPECT_GE(mobile.SMSGetCount(), delivered);
    for (int pass = 0; pass < 3; ++pass)
      if (mobile.CheckUnsolicited() == 9001) {
        ++reported;
        EXPECT_EQ(mobile.new_message.text, "Round " + std::to_string(reported - 1));
      }
  }
  for (int pass = 0; pass < 20 && reported < delivered; ++pass) {
    if (mobile.CheckUnsolicited() == 9001) ++reported;
    usleep(50000);
  }
  EXPECT_EQ(reported, delivered) << "every +CMTI became an event";
  EXPECT_EQ(mobile.Disconnect(), 1);
}

// The phone unplugged and plugged in again, then restarted: each time the link is noticed lost,
// restored, and the message sent meanwhile is reported once.
TEST(PhonesimOverPty, AMessageCrossesAnUnplugAndAReboot) {
  PhonesimProcess phonesim(14, "simcom");
  ASSERT_TRUE(phonesim.WaitReady());
  CMobile mobile(platform::SystemServices());
  phonesim.Aim(mobile);
  ASSERT_EQ(mobile.Connect(), 1) << mobile.last_error;
  for (const char* fault : {"unplug 1500", "reboot 1500"}) {
    ASSERT_TRUE(phonesim.Control(fault));
    std::vector<int> events;
    int messages = 0;
    // Real time: at most 20 s for the loss, the pauses and the set-up.
    for (int pass = 0; pass < 400 && messages == 0; ++pass) {
      const int found = mobile.CheckUnsolicited();
      if (found == 9005 || found == 9006) events.push_back(found);
      if (found == 9005)
        ASSERT_TRUE(phonesim.Control(std::string("sms-stored +4917012345 ") + fault));
      if (found == 9001) {
        ++messages;
        EXPECT_EQ(mobile.new_message.text, fault);
      }
      usleep(50000);
    }
    EXPECT_EQ(events, (std::vector<int>{9005, 9006})) << fault;
    EXPECT_EQ(messages, 1) << fault;
    for (int pass = 0; pass < 10; ++pass) EXPECT_NE(mobile.CheckUnsolicited(), 9001) << fault;
  }
  EXPECT_EQ(mobile.Disconnect(), 1);
}

}  // namespace
