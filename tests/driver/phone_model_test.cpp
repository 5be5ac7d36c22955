// The driver against the phone model, in-process on the virtual clock: whole sessions and the
// phones whose quirks change what the driver does.
#include "tests/support/simulated_phone.h"
#include "tests/support/last_reads.h"

#include <gtest/gtest.h>

#include "driver/mobile.h"
#include "base/result_codes.h"

namespace {

using testing_support::FakeSystem;
using testing_support::LastReads;
using testing_support::SimulatedPhone;
using Commands = std::vector<std::string>;

// Each test calls Use first, because phone_ is null until then and model() dereferences it. The
// tests then drive mobile_ and check both its results and the state or transcript of the phone
// behind it.
class DriverOnPhoneModel : public ::testing::Test {
 protected:
  // A phone of the named profile on COM1; the driver set for the serial line.
  void Use(const std::string& profile) {
    phone_ = std::make_unique<SimulatedPhone>(system_, profile);
    mobile_.ConnectionMode = 1;
  }
  phonesim::PhoneModel& model() { return phone_->model(); }
  uint32_t Now() { return system_.clock.TickCount(); }

  // Outlives the phone and the driver, which are both built on it, so it must stay the first
  // member.
  FakeSystem system_;
  std::unique_ptr<SimulatedPhone> phone_;
  CMobile mobile_{system_.services()};
  LastReads reads_{mobile_};
};

TEST_F(DriverOnPhoneModel, ConnectsAndInitialisesAGenericPhone) {
  Use("generic");
  ASSERT_EQ(mobile_.Connect(), 1) << phone_->TranscriptText();
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  // The whole list is compared, so an added, dropped or moved set-up command fails here. Order
  // matters: AT+CMEE=1 turns on numeric error codes before the queries that may fail, and the
  // character set is chosen after the manufacturer has been asked, as the Sony Ericsson and
  // Wavecom tests need.
  EXPECT_EQ(phone_->Commands(),
            (Commands{"AT\r", "AT&F\r", "ATE1\r", "ATV1\r", "ATQ0\r", "ATX4\r", "AT+CMEE=1\r",
                      "AT+CMER=1\r", "AT+CGSN\r", "AT+CGMI\r", "AT+CGMM\r", "AT+CLIP=1\r",
                      "AT+CMGF=0\r", "AT+CNMI=?\r", "AT+CNMI=2,3,0,1,0\r", "AT+CSCS=?\r",
                      "AT+CSCS=\"UCS2\"\r", "AT+CPMS?\r"}));
  EXPECT_EQ(mobile_.imei, "490154203237518");
  EXPECT_EQ(mobile_.manufacturer, "GENERIC");
  EXPECT_EQ(mobile_.model, "GSM Phone");
  EXPECT_EQ(mobile_.charset, "UCS2");
  // The driver's idea of the character set and the phone's actual one must agree, or names would
  // be written in one and read in the other.
  EXPECT_EQ(model().charset(), "UCS2");
  EXPECT_EQ(mobile_.message_storage, "SM");
}

TEST_F(DriverOnPhoneModel, ReadsWhatThePhoneKnows) {
  Use("generic");
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.GetManufacturer(), "GENERIC");
  EXPECT_EQ(mobile_.GetModel(), "GSM Phone");
  EXPECT_EQ(mobile_.GetIMEI(), "490154203237518");
  EXPECT_EQ(mobile_.GetVersion(), "1.0");
  model().SetBattery(0, 80);
  EXPECT_EQ(mobile_.GetBatteryLevel(), 80);
  // With 1 as the first value the level of 80 is not passed on: the result is 101, just outside
  // the 0 to 100 scale, so callers must not treat it as a percentage.
  model().SetBattery(1, 80);
  EXPECT_EQ(mobile_.GetBatteryLevel(), 101);
  model().SetSignal(17, 99);
  EXPECT_EQ(mobile_.GetSignalLevel(), 17);
  EXPECT_EQ(mobile_.GetNetInfo(), "26201");
  EXPECT_EQ(mobile_.last_error, rc::kOk);
}

TEST_F(DriverOnPhoneModel, ClockAndServiceCentreRoundTrip) {
  Use("generic");
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.SetTime("24/05/17,13:20:05+08"), 1);
  // The first 17 characters are the date, the comma and the time; the zone behind them is not
  // compared.
  EXPECT_EQ(mobile_.GetTime().substr(0, 17), "24/05/17,13:20:05");
  EXPECT_EQ(mobile_.SetTime("not a time"), -1);
  EXPECT_NE(mobile_.last_error, rc::kOk);

  // In UCS2 the phone gives the number in hexadecimal, and takes it only so.
  EXPECT_EQ(mobile_.GetSMSCNumber(), "+491710760000");
  EXPECT_EQ(mobile_.SetSMSCNumber("+49 171 0760001"), 1);
  EXPECT_EQ(mobile_.GetSMSCNumber(), "+491710760001");
}

TEST_F(DriverOnPhoneModel, PhoneBookRoundTrip) {
  Use("generic");
  ASSERT_EQ(mobile_.Connect(), 1);
  ASSERT_EQ(mobile_.PBSetStorage("SM"), 1);
  EXPECT_EQ(mobile_.PBGetStorage(), "SM");
  EXPECT_EQ(mobile_.PBGetCapacity(), 250);
  // The spaces in the number are dropped on the way out. The name needs UCS2, since its
  // second-last letter group holds a character (00EB) that the GSM alphabet lacks, while 03A9 is
  // in both.
  EXPECT_EQ(mobile_.PBSave(3, "+49 170 1234567", "Zo\xC3\xAB \xCE\xA9"), 1);  // UTF-8 locally
  EXPECT_EQ(mobile_.PBSave(4, "0301234", "Bob"), 1);
  EXPECT_EQ(mobile_.PBGetCount(), 2);
  ASSERT_EQ(reads_.PBRead(3), 1);
  EXPECT_EQ(reads_.Entry().phone, "+491701234567");
  EXPECT_EQ(reads_.Entry().name, "Zo\xC3\xAB \xCE\xA9");
  ASSERT_EQ(reads_.PBRead(4), 1);
  EXPECT_EQ(reads_.Entry().phone, "0301234");
  EXPECT_EQ(reads_.Entry().name, "Bob");

  EXPECT_EQ(mobile_.PBDelete(3), 1);
  // Reading an erased slot succeeds with empty fields; only an index outside the storage is an
  // error, as 251 is with a capacity of 250.
  EXPECT_EQ(reads_.PBRead(3), 1);
  EXPECT_EQ(reads_.Entry().phone, "");
  EXPECT_EQ(reads_.Entry().name, "");
  EXPECT_EQ(reads_.PBRead(251), -1);
  EXPECT_EQ(mobile_.last_error, rc::kInvalidIndex);
  // The letter gives kInvalidCharacters, not the kBadArgument with which the driver refuses quotes
  // and control characters before sending.
  EXPECT_EQ(mobile_.PBSave(5, "12a", "X"), -1);
  EXPECT_EQ(mobile_.last_error, rc::kInvalidCharacters);
}

TEST_F(DriverOnPhoneModel, ADialledCallIsAnsweredAndHungUp) {
  Use("generic");
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.CallDial("+4917099", 30), 1) << phone_->TranscriptText();
  ASSERT_EQ(model().Calls().size(), 1u);
  // State 0 is an active call in the numbering of AT+CLCC, so CallDial returned only after the
  // callee had answered.
  EXPECT_EQ(model().Calls()[0].state, 0);
  EXPECT_EQ(mobile_.CallSendDTMF("12#"), 1);
  EXPECT_EQ(model().DtmfSent(), "12#");
  EXPECT_EQ(mobile_.CallHangup(), 1);
  EXPECT_TRUE(model().Calls().empty());
}

// Busy and rejected calls both come out as kNoCarrier, so a caller cannot tell them apart by
// last_error.
TEST_F(DriverOnPhoneModel, DialFailuresCarryTheirReason) {
  struct Case {
    phonesim::CallOutcome outcome;
    int last_error;
  } cases[] = {
      {phonesim::CallOutcome::kBusy, rc::kNoCarrier},
      {phonesim::CallOutcome::kNoAnswer, rc::kCallNoAnswer},
      {phonesim::CallOutcome::kReject, rc::kNoCarrier},
      {phonesim::CallOutcome::kNoDialtone, rc::kNoDialtone},
  };
  Use("generic");
  ASSERT_EQ(mobile_.Connect(), 1);
  // All cases share one connected phone. The driver must therefore end each failed attempt with
  // ATH and leave no call behind, or the next case would start with a stale one.
  for (const Case& c : cases) {
    model().SetCallee("+4917088", c.outcome, 5000);
    EXPECT_EQ(mobile_.CallDial("+4917088", 30), -1) << phone_->TranscriptText();
    EXPECT_EQ(mobile_.last_error, c.last_error) << static_cast<int>(c.outcome);
    EXPECT_EQ(phone_->Commands().back(), "ATH\r");
    EXPECT_TRUE(model().Calls().empty());
  }
}

TEST_F(DriverOnPhoneModel, ForwardingIsRegisteredQueriedAndErased) {
  Use("generic");
  ASSERT_EQ(mobile_.Connect(), 1);
  // An empty string alone does not say why there is no number; last_error is kNoAnswer when
  // nothing is registered.
  EXPECT_EQ(mobile_.CallFQuery(1, 1), "");
  EXPECT_EQ(mobile_.last_error, rc::kNoAnswer);
  EXPECT_EQ(mobile_.CallFRegister(1, 1, "+49 170 55", 20), 1);
  EXPECT_EQ(mobile_.CallFQuery(1, 1), "+4917055");
  // The number was registered with 1 as the second argument, so a query with 4 must not find it.
  EXPECT_EQ(mobile_.CallFQuery(1, 4), "");
  EXPECT_EQ(mobile_.CallFErasure(1, 1), 1);
  EXPECT_EQ(mobile_.CallFQuery(1, 1), "");
}

TEST_F(DriverOnPhoneModel, ASilentPhoneIsProbedSixTimesAndLetGo) {
  Use("silent");
  const uint32_t start = Now();
  EXPECT_EQ(mobile_.Connect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoAnswer);
  // Six probes and no other command: the set-up does not begin until the phone has answered an AT.
  EXPECT_EQ(phone_->Commands(), Commands(6, "AT\r"));
  // Virtual time, so the test itself does not wait. 3000 ms over six probes is at least 500 ms
  // each on average, and the unsigned difference stays right even if the tick count wraps.
  EXPECT_GE(Now() - start, 3000u);
  EXPECT_FALSE(system_.line->open);
}

TEST_F(DriverOnPhoneModel, APhoneWithoutPduModeIsRefused) {
  Use("no-pdu");
  EXPECT_EQ(mobile_.Connect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kSmsReserved);
  // AT+CMGF=0 is the last command sent: once PDU mode is refused for good, Connect gives up the
  // set-up and closes the line.
  EXPECT_EQ(phone_->Commands().back(), "AT+CMGF=0\r");
  EXPECT_FALSE(system_.line->open);
}

TEST_F(DriverOnPhoneModel, SonyEricssonGetsLatin1AndItsOwnCnmi) {
  Use("sony-ericsson");
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.charset, "8859-1");
  EXPECT_EQ(model().charset(), "8859-1");
  const Commands commands = phone_->Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CNMI=2,3,0,1,0\r"), commands.end());
  EXPECT_EQ(mobile_.PBSave(1, "+4930", "Anna"), 1);
  // In Latin-1 the name travels as plain characters; 145 is the type for a number with a leading
  // plus.
  EXPECT_EQ(phone_->Commands().back(), "AT+CPBW=1,\"+4930\",145,\"Anna\"\r");
}

TEST_F(DriverOnPhoneModel, WavecomGetsHexAndMarksUcs2Names) {
  Use("wavecom");
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.charset, "HEX");
  const Commands commands = phone_->Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CNMI=2,3,0,1,0\r"), commands.end());
  EXPECT_EQ(mobile_.PBSave(1, "+4930", "\xD0\x96mega"), 1);  // Cyrillic: not in the GSM alphabet
  // "80" marks UCS2, then come four digits a character: 0416 for the Cyrillic letter, 006D, 0065,
  // 0067 and 0061 for "mega".
  EXPECT_EQ(phone_->Commands().back(), "AT+CPBW=1,\"+4930\",145,\"800416006D006500670061\"\r");
  EXPECT_EQ(mobile_.PBSave(2, "+4931", "Anna"), 1);
  ASSERT_EQ(reads_.PBRead(1), 1);  // comes back padded with FF
  EXPECT_EQ(reads_.Entry().name, "\xD0\x96mega");
  ASSERT_EQ(reads_.PBRead(2), 1);
  EXPECT_EQ(reads_.Entry().name, "Anna");
}

TEST_F(DriverOnPhoneModel, AnUnnamedE365IsAMotorola) {
  Use("motorola-e365");
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.manufacturer, "MOTOROLA");
  EXPECT_EQ(mobile_.model, "E365");
}

TEST_F(DriverOnPhoneModel, ASlowSimIsAwaitedAfterThePin) {
  Use("slow-sim");
  // Set before Connect, which sends the PIN itself during the set-up.
  mobile_.InitPIN = "1234";
  ASSERT_EQ(mobile_.Connect(), 1) << phone_->TranscriptText();
  EXPECT_EQ(mobile_.last_error, rc::kOk) << "Connect waited until the SIM was ready";
  EXPECT_EQ(mobile_.message_storage, "SM");
  const Commands commands = phone_->Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CPIN=\"1234\"\r"), commands.end());
  const auto asked = std::count(commands.begin(), commands.end(), "AT+CPMS?\r");
  // The generic session asks AT+CPMS? once. More than two here shows that Connect repeats the
  // question until the SIM answers instead of returning early with no storage.
  EXPECT_GT(asked, 2);
  EXPECT_EQ(mobile_.GetSignalLevel(), 20) << "the SIM is ready now";
}

TEST_F(DriverOnPhoneModel, AColdModuleIsWaitedForAtConnect) {
  Use("cold");
  ASSERT_EQ(mobile_.Connect(), 1) << phone_->TranscriptText();
  EXPECT_EQ(mobile_.message_storage, "SM");
  const Commands commands = phone_->Commands();
  // A refused AT+CMGF=0 is tried again here, unlike with the phone that has no PDU mode, so a
  // module still starting up is not mistaken for one.
  EXPECT_GT(std::count(commands.begin(), commands.end(), "AT+CMGF=0\r"), 1);
  ASSERT_EQ(mobile_.SMSGetCount(), 0) << "the first operation finds the module ready";
}

TEST_F(DriverOnPhoneModel, UnsolicitedNoiseBetweenAnswersDoesNotDisturbASession) {
  Use("noisy");
  ASSERT_EQ(mobile_.Connect(), 1) << phone_->TranscriptText();
  // The level differs from the phone's usual 20, so a result of 17 must come from a fresh answer
  // amid the noise.
  model().SetSignal(17, 99);
  EXPECT_EQ(mobile_.GetSignalLevel(), 17);
  EXPECT_EQ(mobile_.GetNetInfo(), "26201");
  EXPECT_EQ(mobile_.PBSave(1, "+4930", "Anna"), 1);
  ASSERT_EQ(reads_.PBRead(1), 1);
  EXPECT_EQ(reads_.Entry().phone, "+4930");
}

}  // namespace
