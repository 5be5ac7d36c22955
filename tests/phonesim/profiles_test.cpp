// The quirks of the named phones.
#include <gtest/gtest.h>

#include "tests/phonesim/phone_harness.h"
#include "tools/phonesim/control_channel.h"

namespace {

using phonesim_test::kOk;
using phonesim_test::PhoneHarness;

TEST(PhoneProfiles, EveryNamedProfileExists) {
  for (const std::string& name : phonesim::ProfileNames()) {
    phonesim::Profile profile;
    EXPECT_TRUE(phonesim::FindProfile(name, &profile)) << name;
    EXPECT_EQ(profile.name, name);
  }
  phonesim::Profile profile;
  EXPECT_FALSE(phonesim::FindProfile("nokia-3310", &profile));
}

TEST(PhoneProfiles, WavecomOffersHexAndShowsUcs2NamesWithTheSimPrefix) {
  PhoneHarness phone("wavecom");
  ASSERT_EQ(phone.Say("ATE0\r"), "ATE0\r\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CGMI\r"), "\r\nWAVECOM MODEM\r\n\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CSCS=?\r"), "\r\n+CSCS: (\"GSM\",\"PCCP437\",\"HEX\")\r\n\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CSCS=\"HEX\"\r"), kOk);
  EXPECT_EQ(phone.Say("AT+CPBW=1,\"+4930\",145,\"800416\"\r"), kOk);
  EXPECT_EQ(phone.Say("AT+CPBW=2,\"+4931\",145,\"Bob\"\r"), kOk);
  ASSERT_TRUE(phone.model.WritePhonebook("SM", 3, "+4932", "\xD0\x96"));  // the same name
  const std::string padded = "800416" + std::string(30, 'F');             // 18-octet record
  EXPECT_EQ(phone.Say("AT+CPBR=1,3\r"), "\r\n+CPBR: 1,\"+4930\",145,\"" + padded +
                                            "\"\r\n+CPBR: 2,\"+4931\",145,\"Bob\"\r\n"
                                            "+CPBR: 3,\"+4932\",145,\"" +
                                            padded + "\"\r\n\r\nOK\r\n");
  EXPECT_EQ(phone.model.Phonebook("SM")[0].name, "\xD0\x96");
}

TEST(PhoneProfiles, IdentityQuirks) {
  PhoneHarness motorola("motorola-e365");
  EXPECT_EQ(motorola.Say("AT+CGMI\r"), "AT+CGMI\r\r\nOK\r\n");  // no manufacturer at all
  EXPECT_EQ(motorola.Say("AT+CGMM\r"), "AT+CGMM\r\r\nE365\r\n\r\nOK\r\n");

  PhoneHarness sony("sony-ericsson");
  EXPECT_EQ(sony.Say("ATE0;+CGMI\r"), "ATE0;+CGMI\r\r\nSONY ERICSSON\r\n\r\nOK\r\n");
  // An empty slot reads as a zero-length message instead of an error.
  EXPECT_EQ(sony.Say("AT+CMGR=1\r"), "\r\n+CMGR: 0,,0\r\n00\r\n\r\nOK\r\n");
}

TEST(PhoneProfiles, SlowSimIsBusyForAWhileAfterThePin) {
  PhoneHarness phone("slow-sim");
  ASSERT_EQ(phone.Say("ATE0;+CMEE=1\r"), "ATE0;+CMEE=1\r\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CPIN?\r"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CPMS?\r"), "\r\n+CMS ERROR: 311\r\n");
  EXPECT_EQ(phone.Say("AT+CPIN=\"0000\"\r"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(phone.Say("AT+CPIN=\"1234\"\r"), kOk);
  EXPECT_EQ(phone.Say("AT+CPIN?\r"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CPMS?\r", 1000), "\r\n+CME ERROR: 14\r\n");
  phone.Wait(2000);
  EXPECT_EQ(phone.Say("AT+CPMS?\r"),
            "\r\n+CPMS: \"SM\",0,20,\"SM\",0,20,\"SM\",0,20\r\n\r\nOK\r\n");
}

TEST(PhoneProfiles, RefusedPduModeSilenceAndNoise) {
  PhoneHarness no_pdu("no-pdu");
  EXPECT_EQ(no_pdu.Say("ATE0;+CMGF=0\r"), "ATE0;+CMGF=0\r\r\nERROR\r\n");
  EXPECT_EQ(no_pdu.Say("AT+CMGF=?\r"), "\r\n+CMGF: (1)\r\n\r\nOK\r\n");

  PhoneHarness silent("silent");
  EXPECT_EQ(silent.Say("AT\r", 2000), "");

  PhoneHarness noisy("noisy");
  EXPECT_EQ(noisy.Say("AT\r"), "AT\r\r\nOK\r\n\r\n+CREG: 1\r\n");
  EXPECT_EQ(noisy.Say("AT\r"), "AT\r\r\nOK\r\n\r\n+CIEV: 2,3\r\n");
}

TEST(PhoneProfiles, SiemensKeepsObjectsWrittenInParts) {
  PhoneHarness phone("siemens");
  ASSERT_EQ(phone.Say("ATE0;+CMEE=1\r"), "ATE0;+CMEE=1\r\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT^SBNW=\"mid\",2,0\r"), kOk);
  const char* parts[] = {"4D546864", "000000", "06"};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(phone.Say("AT^SBNW=\"mid\",2," + std::to_string(k) + ",3\r"), "\r\n> ");
    EXPECT_EQ(phone.Say(std::string(parts[k - 1]) + "\x1A", 1000), kOk);
  }
  const phonesim::SiemensObject object = phone.model.Siemens("mid", 2);
  EXPECT_EQ(object.data, std::string("MThd\0\0\0\x06", 8));
  EXPECT_EQ(object.parts, 3);
  EXPECT_EQ(object.total, 3);
  // Parts out of order are refused; erasing empties the place.
  EXPECT_EQ(phone.Say("AT^SBNW=\"bmp\",0,2,2\r"), "\r\n+CME ERROR: 3\r\n");
  EXPECT_EQ(phone.Say("AT^SBNW=\"mid\",2,0\r"), kOk);
  EXPECT_TRUE(phone.model.Siemens("mid", 2).data.empty());

  PhoneHarness generic;
  EXPECT_EQ(generic.Say("AT^SBNW=\"mid\",2,0\r"), "AT^SBNW=\"mid\",2,0\r\r\nERROR\r\n");
}

TEST(PhoneFaults, ShapeTheAnswersButNotTheEcho) {
  PhoneHarness phone;
  phonesim::Faults faults;
  faults.garbage = "#~";
  faults.zero_byte_at = 2;
  phone.model.SetFaults(faults);
  EXPECT_EQ(phone.Say("AT\r"), std::string("AT\r#~\r\n\0OK\r\n", 12));

  faults = phonesim::Faults();
  faults.extra_delay_ms = 1000;
  phone.model.SetFaults(faults);
  EXPECT_EQ(phone.Say("AT\r", 500), "AT\r");
  EXPECT_EQ(phone.Wait(600), kOk);

  faults = phonesim::Faults();
  faults.silent = true;
  phone.model.SetFaults(faults);
  EXPECT_EQ(phone.Say("AT\r", 2000), "");

  phone.model.SetFaults(phonesim::Faults());
  phone.model.DropLine();
  EXPECT_EQ(phone.Say("AT\r", 2000), "");
  phone.model.RestoreLine();
  EXPECT_EQ(phone.Say("AT\r"), "AT\r\r\nOK\r\n");
}

}  // namespace

namespace {

TEST(PhoneFaults, AColdModuleIsNotReadyForItsFirstSeconds) {
  PhoneHarness phone("cold");
  phone.Wait(500);  // the start-up lines
  ASSERT_EQ(phone.Say("ATE0;+CMEE=1\r"), "ATE0;+CMEE=1\r\r\nOK\r\n");
  EXPECT_EQ(phone.Say("AT+CMGF=0\r"), "\r\n+CME ERROR: 14\r\n");
  EXPECT_EQ(phone.Say("AT+CGSN\r"), "\r\n490154203237518\r\n\r\nOK\r\n") << "identity needs no SIM";
  phone.Wait(5000);
  EXPECT_EQ(phone.Say("AT+CMGF=0\r"), kOk);
}

TEST(PhoneFaults, ARebootSilencesThePhoneThenRestoresItsPowerOnSettingsKeepingItsMessages) {
  PhoneHarness phone("simcom");
  phone.Wait(500);  // the start-up lines
  ASSERT_NE(phone.Say("ATE0;+CNMI=2,1,0,0,0\r").find("OK"), std::string::npos);
  ASSERT_TRUE(phone.model.DeliverText("+4930111222", "kept", phonesim::Route::kStored));
  phone.Wait(500);
  phone.model.Reboot(2000);
  EXPECT_EQ(phone.Say("AT\r", 1500), "") << "silent while it restarts";
  const std::string boot = phone.Wait(1000);
  EXPECT_NE(boot.find("RDY"), std::string::npos) << boot;
  EXPECT_NE(boot.find("SMS Ready"), std::string::npos) << boot;
  EXPECT_NE(phone.Say("AT+CNMI?\r").find("+CNMI: 0,0,0,0,0"), std::string::npos);
  EXPECT_NE(phone.Say("AT+CMGR=0\r").find("+CMGR: "), std::string::npos) << "messages kept";
}

TEST(PhoneFaults, AHungPhoneWakesAtEsc) {
  PhoneHarness phone;
  phone.model.Hang();
  EXPECT_EQ(phone.Say("AT\r", 1000), "");
  EXPECT_EQ(phone.Say("\x1b"
                      "ATE0\r"),
            "ATE0\r\r\nOK\r\n");
}

// The unplug command: how long the device is away, and whether it comes back under a path of
// its own; anything else after it is refused.
TEST(PhoneFaults, UnplugTakesATimeAndNew) {
  const struct {
    const char* command;
    bool ok;
    uint32_t away_ms;
    bool fresh_path;
  } kCases[] = {
      {"unplug", true, 3000, false},       {"unplug 500", true, 500, false},
      {"unplug 500 new", true, 500, true}, {"unplug new", false, 0, false},
      {"unplug 500 old", false, 0, false}, {"unplug 500 new new", false, 0, false},
  };
  for (const auto& c : kCases) {
    PhoneHarness phone;
    const phonesim::ControlResult result = phonesim::ApplyControl(phone.model, c.command);
    EXPECT_EQ(result.ok, c.ok) << c.command;
    if (!c.ok) continue;
    EXPECT_TRUE(result.drop_line) << c.command;
    EXPECT_EQ(result.restore_after_ms, c.away_ms) << c.command;
    EXPECT_EQ(result.fresh_path, c.fresh_path) << c.command;
  }
}

}  // namespace
