// The driver end to end: the native serial port on a real pseudo-terminal, served by the
// pagewren-phonesim program, on the real clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/mobile.h"
#include "base/result_codes.h"
#include "platform/serial_port_path.h"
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
  const CMobile::EntryRead read = mobile.PBRead(7);
  ASSERT_EQ(read.result, 1);
  EXPECT_EQ(read.entry.value().phone, "+491701234567");
  EXPECT_EQ(read.entry.value().name, "Zo\xC3\xAB");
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
    const CMobile::EntryRead read = mobile.PBRead(3);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.entry.value().name, "OK Garage, Smith");
    EXPECT_GE(mobile.SMSGetCount(), delivered);
    for (int pass = 0; pass < 3; ++pass)
      if (const auto message = mobile.CheckUnsolicited().message) {
        ++reported;
        EXPECT_EQ(message->text, "Round " + std::to_string(reported - 1));
      }
  }
  for (int pass = 0; pass < 20 && reported < delivered; ++pass) {
    if (mobile.CheckUnsolicited().event == 9001) ++reported;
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
      const ScanResult found = mobile.CheckUnsolicited();
      if (found.event == 9005 || found.event == 9006) events.push_back(found.event);
      if (found.event == 9005)
        ASSERT_TRUE(phonesim.Control(std::string("sms-stored +4917012345 ") + fault));
      if (found.message) {
        ++messages;
        EXPECT_EQ(found.message->text, fault);
      }
      usleep(50000);
    }
    EXPECT_EQ(events, (std::vector<int>{9005, 9006})) << fault;
    EXPECT_EQ(messages, 1) << fault;
    for (int pass = 0; pass < 10; ++pass) EXPECT_NE(mobile.CheckUnsolicited().event, 9001) << fault;
  }
  EXPECT_EQ(mobile.Disconnect(), 1);
}

// A phone that comes back under another path is looked for by its IMEI among the ports the
// system lists, past 10 s: another phone offered first is asked its IMEI and nothing else, and
// not taken.
TEST(PhonesimOverPty, APhoneBackUnderAnotherPathIsFoundByItsImei) {
  const std::string other_transcript = "/tmp/pagewren-other-phone-" + std::to_string(getpid());
  PhonesimProcess other(16, "generic", {"--pin", "1234", "--transcript", other_transcript});
  PhonesimProcess phonesim(15, "simcom");
  ASSERT_TRUE(phonesim.WaitReady());
  ASSERT_TRUE(other.WaitReady());
  platform::Services services = platform::SystemServices();
  services.list_serial_ports = [&] {
    return platform::ListSerialPorts({other.link(), phonesim.link() + "-*"});
  };
  CMobile mobile(services);
  phonesim.Aim(mobile);
  mobile.InitPIN = "4321";
  ASSERT_EQ(mobile.Connect(), 1) << mobile.last_error;
  const std::string imei = mobile.imei;
  ASSERT_FALSE(imei.empty());

  // Away 12 s: at 10 s only the other phone is there.
  ASSERT_TRUE(phonesim.Control("unplug 12000 new"));
  int event = 1;
  for (int pass = 0; pass < 60 && event == 1; ++pass, usleep(50000))
    event = mobile.CheckUnsolicited().event;
  ASSERT_EQ(event, 9005);
  for (int pass = 0; pass < 220; ++pass, usleep(50000))
    ASSERT_EQ(mobile.CheckUnsolicited().event, 1);
  EXPECT_TRUE(mobile.LinkLost());
  EXPECT_EQ(platform::NamedSerialPort(15), "") << "the port is the lost one again";
  std::stringstream said;
  said << std::ifstream(other_transcript).rdbuf();
  EXPECT_NE(said.str().find("AT+CGSN"), std::string::npos) << "the other phone was asked";
  EXPECT_EQ(said.str().find("AT+CPIN"), std::string::npos) << "and told nothing more";
  EXPECT_EQ(said.str().find("AT+CNMI="), std::string::npos);

  // Back at 12 s under link-2: found at the next try (15 s), with its messages.
  ASSERT_TRUE(phonesim.Control("sms-stored +4917012345 while away"));
  for (int pass = 0; pass < 200 && event != 9006; ++pass, usleep(50000))
    event = mobile.CheckUnsolicited().event;
  ASSERT_EQ(event, 9006);
  EXPECT_EQ(platform::NamedSerialPort(15), phonesim.link() + "-2");
  EXPECT_EQ(mobile.GetIMEI(), imei);
  ScanResult found;
  for (int pass = 0; pass < 40 && found.event != 9001; ++pass, usleep(50000))
    found = mobile.CheckUnsolicited();
  EXPECT_EQ(found.event, 9001);
  EXPECT_EQ(found.message.value().text, "while away");
  EXPECT_EQ(mobile.Disconnect(), 1);
  platform::NameSerialPort(15, "");
  unlink(other_transcript.c_str());
}

}  // namespace
