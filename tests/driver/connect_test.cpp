/*
 * Drives CMobile through opening, checking and closing a link, with a ScriptedPhone in place of
 * port, modem and clock. The fixture scripts an ordinary phone whose full dialogue is
 * OrdinaryConnectTranscript(); a test replaces single answers with On() before calling Connect(),
 * then compares the result, last_error, the recorded commands and the line events. Tables whose
 * rows need a link of their own build a new phone and mobile per row, so no answer or open port
 * carries over. Tests of calls on an open link can use Attach() instead, which skips the connect
 * dialogue.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/log_file.h"
#include "base/result_codes.h"
#include "platform/pump.h"
#include "tests/support/scripted_phone.h"

namespace {

using testing_support::OrdinaryConnectTranscript;
using testing_support::ScriptedPhone;
using testing_support::ScriptOrdinaryPhone;
using Commands = std::vector<std::string>;

class ConnectTest : public ::testing::Test {
 protected:
  ConnectTest() {
    ScriptOrdinaryPhone(phone_);
    // The control line calls are refused in mode 0, so the fixture starts in mode 1.
    mobile_.ConnectionMode = 1;
  }
  // Declared before mobile_, which is built from its services; destruction runs in reverse, so the
  // phone outlives the mobile.
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
};

TEST_F(ConnectTest, InitialisesAnOrdinaryPhone) {
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  // The whole dialogue is compared, so an added, dropped or reordered command fails here.
  EXPECT_EQ(phone_.commands, OrdinaryConnectTranscript());
  EXPECT_EQ(mobile_.imei, "351234567890123");
  EXPECT_EQ(mobile_.manufacturer, "SIEMENS");
  EXPECT_EQ(mobile_.model, "S55");
  EXPECT_EQ(mobile_.charset, "UCS2");
  EXPECT_EQ(mobile_.message_storage, "SM");
  // A busy flag left set would make a later CheckConnection answer 2 without asking the phone.
  EXPECT_EQ(mobile_.busy, 0);
  EXPECT_EQ(mobile_.connection.IsOpen(), 1);
  EXPECT_EQ(phone_.line().port, 1);
  EXPECT_EQ(phone_.line().baud, 9600);
}

TEST_F(ConnectTest, ASilentPhoneGetsSixProbesWithTheControlLinesToggled) {
  // One scripted answer serves repeated sends of the command, so all six probes meet silence.
  phone_.On("AT\r", {""});
  EXPECT_EQ(mobile_.Connect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNoAnswer);
  // Two probes for each of three settings of the control lines: the stored flags, both raised,
  // both dropped.
  EXPECT_EQ(phone_.commands, Commands(6, "AT\r"));
  // Opening raises both lines, Connect applies the stored flags, then the probes.
  const Commands expected = {"DTR+", "RTS+",   "DTR+",   "RTS+", "W:AT\r", "W:AT\r", "DTR+",
                             "RTS+", "W:AT\r", "W:AT\r", "DTR-", "RTS-",   "W:AT\r", "W:AT\r"};
  EXPECT_EQ(phone_.line().events, expected);
  EXPECT_FALSE(phone_.line().open);
  EXPECT_EQ(mobile_.busy, 0);
}

TEST_F(ConnectTest, APhoneThatAnswersTheThirdProbeIsConnected) {
  // Answers are used up in order: the first two probes meet silence and the third gets OK.
  phone_.On("AT\r", {"", "", "OK"});
  EXPECT_EQ(mobile_.Connect(), 1);
  // The count covers the whole dialogue, so it also shows that probing stops at the first answer
  // and no bare AT follows later.
  EXPECT_EQ(std::count(phone_.commands.begin(), phone_.commands.end(), "AT\r"), 3);
}

TEST_F(ConnectTest, APhoneRefusingPduModeIsDisconnected) {
  phone_.On("AT+CMGF=0\r", {"ERROR"});
  EXPECT_EQ(mobile_.Connect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kSmsReserved);
  // The refused command is the last one sent: without PDU mode Connect does not go on to the
  // remaining setup, and it closes the port again.
  EXPECT_EQ(phone_.commands.back(), "AT+CMGF=0\r");
  EXPECT_FALSE(phone_.line().open);
}

TEST_F(ConnectTest, RefusedSettingsAreTolerated) {
  for (const char* command : {"AT&F\r", "ATX4\r", "AT+CMER=1\r", "AT+CLIP=1\r"})
    phone_.On(command, {"ERROR"});
  EXPECT_EQ(mobile_.Connect(), 1);
  // The same transcript as for a willing phone: a refusal neither ends the dialogue nor causes a
  // repeat.
  EXPECT_EQ(phone_.commands, OrdinaryConnectTranscript());
}

TEST_F(ConnectTest, InitCnmiIsSentInsteadOfAskingThePhone) {
  mobile_.InitCNMI = "1,1,0,0,0";
  ASSERT_EQ(mobile_.Connect(), 1);
  Commands expected = OrdinaryConnectTranscript();
  auto at = std::find(expected.begin(), expected.end(), "AT+CNMI=?\r");
  // erase returns the entry after the query, which is the command built from the phone's offer. It
  // is overwritten with the preset value, so the dialogue is one command shorter.
  at = expected.erase(at);
  *at = "AT+CNMI=1,1,0,0,0\r";
  EXPECT_EQ(phone_.commands, expected);
}

// Each value is picked by a preference of its own field, not as the largest on offer. In the first
// row the ranges expand to 0,1,2 / 0,1,2,3 / 0,2 / 0,1,2 / 0,1 and give 2,3,0,1,0. In the second
// row the second field offers 0,1,2 but no 3, and 1 is taken rather than 2. That row has four
// groups, so its command carries four values.
TEST_F(ConnectTest, TheCnmiCommandIsChosenFromThePhonesOwnList) {
  struct Case {
    const char* offer;
    const char* command;  // empty: none sent
  } cases[] = {
      {"+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)\r\n\r\nOK", "AT+CNMI=2,3,0,1,0\r"},
      {"+CNMI: (0,1),(0-2),(1,2),(0,2)\r\n\r\nOK", "AT+CNMI=1,1,1,2\r"},
      {"+CNMI: (3),(2),(2,3),(3),(1,2)\r\n\r\nOK", "AT+CNMI=3,2,2,3,1\r"},
      {"+CNMI: (1),(4),(3),(0),(3)\r\n\r\nOK", "AT+CNMI=1,0,3,0,3\r"},  // fallbacks
      {"+CNMI: (0-2),(0-3)\r\n\r\nOK", "AT+CNMI=\r"},
      {"ERROR", ""},
  };
  for (const Case& c : cases) {
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    phone.On("AT+CNMI=?\r", {c.offer});
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    ASSERT_EQ(mobile.Connect(), 1) << c.offer;
    auto asked = std::find(phone.commands.begin(), phone.commands.end(), "AT+CNMI=?\r");
    ASSERT_NE(asked, phone.commands.end());
    // The setup command follows the query directly. When the query itself is refused there is
    // nothing to choose from, and the next step, the character set query, takes that place.
    EXPECT_EQ(*(asked + 1), *c.command ? c.command : "AT+CSCS=?\r") << c.offer;
  }
}

TEST_F(ConnectTest, ARefusedCnmiCommandIsLoggedAndConnectGoesOn) {
  const std::string path = ::testing::TempDir() + "pagewren_cnmi.log";
  // Text left by an earlier run could otherwise satisfy the search below.
  std::remove(path.c_str());
  CLogFile& log = DiagnosticLog();
  log.SetFileName(path);
  // With scrambling off the file can be searched as plain text.
  log.SetScramble(0);
  log.SetEnabled(1);
  phone_.On("AT+CNMI=2,3,0,1,0\r", {"+CMS ERROR: 303"});
  EXPECT_EQ(mobile_.Connect(), 1);
  // DiagnosticLog() hands out a shared object, so logging is switched off again before other tests
  // run.
  log.SetEnabled(0);
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_NE(text.str().find("CNMI Error: AT+CNMI=2,3,0,1,0"), std::string::npos);
}

// The choice depends on the manufacturer as well as on the offer. A SIEMENS takes UCS2 if listed,
// else PCCP437 or 8859-1, and falls back to GSM even where HEX is listed. The WAVECOM MODEM takes
// HEX from the very list that gives a SIEMENS PCCP437, and the SONY ERICSSON gets 8859-1 although
// its row offers UCS2.
TEST_F(ConnectTest, TheCharacterSetIsOneThePhoneOffers) {
  struct Case {
    const char* manufacturer;
    const char* offer;
    const char* charset;
  } cases[] = {
      {"SIEMENS", "+CSCS: (\"GSM\",\"UCS2\",\"HEX\")", "UCS2"},
      {"SONY ERICSSON", "+CSCS: (\"GSM\",\"UCS2\")", "8859-1"},
      {"WAVECOM MODEM", "+CSCS: (\"GSM\",\"HEX\",\"PCCP437\")", "HEX"},
      {"SIEMENS", "+CSCS: (\"GSM\",\"HEX\",\"PCCP437\")", "PCCP437"},
      {"SIEMENS", "+CSCS: (\"GSM\",\"HEX\",\"8859-1\")", "8859-1"},
      {"SIEMENS", "+CSCS: (\"GSM\",\"HEX\")", "GSM"},
  };
  for (const Case& c : cases) {
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    // The name has to be known before the set is chosen, so Connect must read the manufacturer
    // ahead of the AT+CSCS dialogue.
    phone.On("AT+CGMI\r", {std::string(c.manufacturer) + "\r\n\r\nOK"});
    phone.On("AT+CSCS=?\r", {std::string(c.offer) + "\r\n\r\nOK"});
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    ASSERT_EQ(mobile.Connect(), 1);
    EXPECT_EQ(mobile.charset, c.charset) << c.manufacturer << " " << c.offer;
    auto asked = std::find(phone.commands.begin(), phone.commands.end(), "AT+CSCS=?\r");
    ASSERT_NE(asked, phone.commands.end());
    EXPECT_EQ(*(asked + 1), "AT+CSCS=\"" + std::string(c.charset) + "\"\r");
  }
}

// The model supplies the manufacturer only if the phone gave none, and only on an exact match:
// "E365i" and "E365 " with a trailing blank leave the name empty, while a phone that calls itself
// SIEMENS stays one.
TEST_F(ConnectTest, AnUnnamedE365IsAMotorola) {
  struct Case {
    const char* cgmi;
    const char* model;
    const char* manufacturer;
  } cases[] = {
      {"ERROR", "E365", "MOTOROLA"},
      {"ERROR", "E365 ", ""},
      {"ERROR", "E365i", ""},
      {"SIEMENS\r\n\r\nOK", "E365", "SIEMENS"},
  };
  for (const Case& c : cases) {
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    phone.On("AT+CGMI\r", {c.cgmi});
    // The second manufacturer query must fail too, or its answer could fill in the name before the
    // model is considered.
    phone.On("AT+GMI\r", {"ERROR"});
    // The quotes enclose the trailing blank of "E365 ", so it stays part of the model and prevents
    // the match.
    phone.On("AT+CGMM\r", {"\"" + std::string(c.model) + "\"\r\n\r\nOK"});
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    ASSERT_EQ(mobile.Connect(), 1);
    EXPECT_EQ(mobile.manufacturer, c.manufacturer) << "[" << c.model << "]";
  }
}

TEST_F(ConnectTest, APinIsEnteredAndTheSimAwaited) {
  mobile_.InitPIN = "4711";
  phone_.On("AT+CPIN?\r", {"+CPIN: SIM PIN\r\n\r\nOK"});
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  Commands expected = OrdinaryConnectTranscript();
  const auto identity = std::find(expected.begin(), expected.end(), "AT+CGSN\r");
  // The lock state is asked and the PIN entered before the first identity query. The insertion
  // invalidates the iterator, so it is not used again afterwards.
  expected.insert(identity, {"AT+CPIN?\r", "AT+CPIN=\"4711\"\r"});
  expected.push_back("AT+CPMS?\r");  // the SIM is ready at the first question
  EXPECT_EQ(phone_.commands, expected);
}

// The PIN goes only to a SIM that asks for it, once; any other lock stops Connect before a
// code is sent, so no counted attempt is ever used up.
TEST(ConnectPin, ThePinGoesOnlyWhereTheSimAsksForIt) {
  struct Case {
    const char* state;  // the answer to AT+CPIN?
    const char* pin_answer;
    // The error column counts only in rows with result -1; a successful row does not compare
    // last_error.
    int result, error;
    int pins_sent;
  } cases[] = {
      {"+CPIN: SIM PIN\r\n\r\nOK", "OK", 1, rc::kOk, 1},
      {"+CPIN: READY\r\n\r\nOK", "OK", 1, rc::kOk, 0},
      {"+CPIN: SIM PIN\r\n\r\nOK", "+CME ERROR: 16", -1, rc::kWrongPassword, 1},
      {"+CPIN: SIM PUK\r\n\r\nOK", "OK", -1, rc::kPukRequired, 0},
      {"+CPIN: SIM PIN2\r\n\r\nOK", "OK", -1, rc::kPin2Required, 0},
      {"+CPIN: SIM PUK2\r\n\r\nOK", "OK", -1, rc::kPuk2Required, 0},
      {"+CPIN: PH-SIM PIN\r\n\r\nOK", "OK", -1, rc::kPhoneLockRequired, 0},
      {"+CPIN: PH-NET PIN\r\n\r\nOK", "OK", -1, rc::kPhoneLockRequired, 0},
      // A phone that cannot say is not sent the PIN blindly.
      {"ERROR", "OK", 1, rc::kOk, 0},
  };
  for (const Case& c : cases) {
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    phone.On("AT+CPIN?\r", {c.state});
    phone.On("AT+CPIN=\"4711\"\r", {c.pin_answer});
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    mobile.InitPIN = "4711";
    EXPECT_EQ(mobile.Connect(), c.result) << c.state;
    if (c.result != 1) {
      EXPECT_EQ(mobile.last_error, c.error) << c.state;
    }
    // A PIN refused with error 16 still counts one: the same code is not tried a second time.
    EXPECT_EQ(std::count(phone.commands.begin(), phone.commands.end(), "AT+CPIN=\"4711\"\r"),
              c.pins_sent)
        << c.state;
    // The port stays open exactly in the rows where Connect succeeds; a lock or a refused PIN
    // closes it.
    EXPECT_EQ(phone.line().open, c.result == 1) << c.state;
  }
}

TEST_F(ConnectTest, ASlowSimLeavesItsCodeButConnectSucceeds) {
  mobile_.InitPIN = "4711";
  // This answer never changes, so the wait for the SIM at the end of Connect runs its full length.
  phone_.On("AT+CPMS?\r", {"+CME ERROR: 14"});
  // Now() reads the phone's virtual clock, so the long waits cost no real time.
  const uint32_t start = phone_.Now();
  ASSERT_EQ(mobile_.Connect(), 1);
  // A result of 1 does not by itself mean kOk: the link is usable, and last_error tells that the
  // SIM was still not ready.
  EXPECT_EQ(mobile_.last_error, rc::kSimFailure);
  // Asked through the boot patience, then ten rounds more with a second's pause after each.
  EXPECT_GE(phone_.Now() - start, CMobile::kBootPatienceMs + 10000u);
  EXPECT_EQ(mobile_.connection.IsOpen(), 1);
}

// A phone just powered up answers "not ready" for a while: each such refusal is asked again
// after a pause that doubles, and Connect succeeds once the phone is ready.
TEST(SlowBoot, NotReadyAnswersAreAskedAgainWithGrowingPauses) {
  const char* not_ready[] = {"+CME ERROR: 3",   "+CME ERROR: 4",   "+CME ERROR: 10",
                             "+CME ERROR: 13",  "+CME ERROR: 14",  "+CME ERROR: 515",
                             "+CMS ERROR: 314", "+CMS ERROR: 500", "+CMS ERROR: 512"};
  for (const char* refusal : not_ready) {
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    // The last answer ends the series: three refusals and one OK make four sends and three pauses.
    phone.On("AT+CMGF=0\r", {refusal, refusal, refusal, "OK"});
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    ASSERT_EQ(mobile.Connect(), 1) << refusal;
    std::vector<uint32_t> times;
    // commands and command_times run in parallel, so the index of a command also finds the moment
    // it was sent.
    for (std::size_t i = 0; i < phone.commands.size(); ++i)
      if (phone.commands[i] == "AT+CMGF=0\r") times.push_back(phone.command_times[i]);
    ASSERT_EQ(times.size(), 4u) << refusal;
    // The pauses double from half a second (the answers themselves take no virtual time here
    // beyond the channel's pumping).
    EXPECT_NEAR(times[1] - times[0], 500, 60) << refusal;
    // Counted from the first send, the four go out at about 0, 500, 1500 and 3500 ms.
    EXPECT_NEAR(times[2] - times[1], 1000, 60) << refusal;
    EXPECT_NEAR(times[3] - times[2], 2000, 60) << refusal;
  }
}

TEST(SlowBoot, OtherRefusalsAreNotRepeatedAndPatienceEnds) {
  {
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    // The OK behind the refusal would reward a repeat: if Connect asked again it would succeed,
    // and the checks below would fail.
    phone.On("AT+CMGF=0\r", {"+CME ERROR: 16", "OK"});
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    EXPECT_EQ(mobile.Connect(), -1);
    EXPECT_EQ(mobile.last_error, rc::kSmsReserved);
    EXPECT_EQ(std::count(phone.commands.begin(), phone.commands.end(), "AT+CMGF=0\r"), 1);
  }
  {
    // A phone that never gets ready: Connect gives up after the patience, with its reason.
    ScriptedPhone phone;
    ScriptOrdinaryPhone(phone);
    phone.On("AT+CMGF=0\r", {"+CME ERROR: 14"});
    CMobile mobile(phone.services());
    mobile.ConnectionMode = 1;
    const uint32_t start = phone.Now();
    EXPECT_EQ(mobile.Connect(), -1);
    // The not-ready code decides the error here, whereas a final refusal of the same command, as
    // above, gives kSmsReserved.
    EXPECT_EQ(mobile.last_error, rc::kSimFailure);
    EXPECT_GE(phone.Now() - start, CMobile::kBootPatienceMs);
    // The upper bound keeps the last, longest pause from carrying Connect far beyond its patience.
    EXPECT_LT(phone.Now() - start, CMobile::kBootPatienceMs + 5000);
    EXPECT_FALSE(phone.line().open);
  }
}

TEST_F(ConnectTest, ThePinNeverReachesTheLog) {
  const std::string path = ::testing::TempDir() + "pagewren_pin.log";
  std::remove(path.c_str());
  CLogFile& log = DiagnosticLog();
  log.SetFileName(path);
  log.SetScramble(0);
  log.SetEnabled(1);
  // With echo on, the PIN comes back in the received text as well, so both directions of the log
  // have to hide it.
  phone_.echo = true;
  mobile_.InitPIN = "4711";
  phone_.On("AT+CPIN?\r", {"+CPIN: SIM PIN\r\n\r\nOK"});
  // The result is kept and checked after logging is off: a failing ASSERT leaves the test at once
  // and would leave the shared log enabled.
  const int result = mobile_.Connect();
  log.SetEnabled(0);
  ASSERT_EQ(result, 1);
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_EQ(text.str().find("4711"), std::string::npos);
  // The masked form must be present, so the check above cannot pass merely because the command was
  // not logged.
  EXPECT_NE(text.str().find("AT+CPIN=\"****\""), std::string::npos);
  EXPECT_NE(text.str().find("AT+CGSN"), std::string::npos) << "logging resumes after the PIN";
}

TEST_F(ConnectTest, SettingsThatCouldChainCommandsAreRefused) {
  struct Case {
    const char* pin;
    // A std::string rather than a char pointer, because one row holds a zero byte; its explicit
    // length of 4 keeps that byte in the value.
    std::string cnmi;
  } cases[] = {
      {"12\"34", ""},      {"1234\r", ""},         {"12\n34", ""},
      {"12\x1a", ""},      {"\x1b", ""},           {"", std::string("2,1\0", 4)},
      {"", "2,1;+CFUN=0"}, {"", "2,1\rAT+CFUN=0"},
  };
  for (const Case& c : cases) {
    // The rows can share one mobile because a refused Connect opens nothing that the next row
    // would find in its way.
    mobile_.InitPIN = c.pin;
    mobile_.InitCNMI = c.cnmi;
    // A quote would close the PIN's string, a carriage return would end the command, and a
    // semicolon outside quotes would start another one on the same line.
    EXPECT_EQ(mobile_.Connect(), -1);
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
  }
  EXPECT_TRUE(phone_.commands.empty());
  // The settings are checked before the port is opened, not just before they are sent.
  EXPECT_EQ(phone_.line().opens, 0);
}

TEST_F(ConnectTest, PortFailuresComeFromTheTransport) {
  phone_.line().present = false;
  EXPECT_EQ(mobile_.Connect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kOpenFailed);
  // The port is back, so the next failure can come only from the port number.
  phone_.line().present = true;
  mobile_.ComNumber = 64;
  EXPECT_EQ(mobile_.Connect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kBadPortOrDevice);
  mobile_.ComNumber = 1;
  ASSERT_EQ(mobile_.Connect(), 1);
  // A second Connect on an open link is an error, not a silent success, and it must still leave
  // busy at 0.
  EXPECT_EQ(mobile_.Connect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kAlreadyOpen);
  EXPECT_EQ(mobile_.busy, 0);
}

TEST_F(ConnectTest, DisconnectForgetsOnlyTheImei) {
  ASSERT_EQ(mobile_.Connect(), 1);
  EXPECT_EQ(mobile_.Disconnect(), 1);
  EXPECT_FALSE(phone_.line().open);
  // The IMEI belongs to the phone of the closed link and is emptied, while model and manufacturer
  // stay readable.
  EXPECT_EQ(mobile_.imei, "");
  EXPECT_EQ(mobile_.model, "S55");
  EXPECT_EQ(mobile_.manufacturer, "SIEMENS");

  ASSERT_EQ(mobile_.Connect(), 1);
  // A port that will not close makes Disconnect report failure instead of hiding it.
  phone_.line().refuse_close = true;
  EXPECT_EQ(mobile_.Disconnect(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kCloseFailed);
}

// The results are 0 for a closed link, 1 for an open link without an answer, 2 for a busy mobile
// and 3 for a phone that answers.
TEST_F(ConnectTest, CheckConnectionTellsTheLinkState) {
  EXPECT_EQ(mobile_.CheckConnection(), 0);
  phone_.Attach(mobile_);
  EXPECT_EQ(mobile_.CheckConnection(), 3);
  EXPECT_EQ(phone_.commands, Commands{"AT\r"});

  // A phone stuck waiting for message text answers once Ctrl-Z ends it.
  phone_.commands.clear();
  phone_.On("AT\r", {"", "OK"});
  EXPECT_EQ(mobile_.CheckConnection(), 3);
  // A silent first probe is followed by Ctrl-Z and exactly one more probe. The outer parentheses
  // keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(phone_.commands, (Commands{"AT\r", "\x1A", "AT\r"}));

  phone_.commands.clear();
  phone_.On("AT\r", {""});
  EXPECT_EQ(mobile_.CheckConnection(), 1);
  EXPECT_EQ(phone_.commands, (Commands{"AT\r", "\x1A", "AT\r"}));
  EXPECT_EQ(mobile_.busy, 0);

  phone_.commands.clear();
  // While busy is set nothing is sent, so a running exchange is not disturbed.
  mobile_.busy = 1;
  EXPECT_EQ(mobile_.CheckConnection(), 2);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(ConnectTest, ControlLineFlagsSetWhileDisconnectedApplyAtTheNextConnect) {
  // The value holds two flags, 1 for DTR and 2 for RTS: 2 drops DTR and raises RTS, and 1 does the
  // reverse. Without a link the value is only stored.
  EXPECT_EQ(mobile_.SetComDTRRTS(2), 1);
  EXPECT_TRUE(phone_.line().events.empty());
  ASSERT_EQ(mobile_.Connect(), 1);
  // Opening the port raises both lines first; the stored flags follow as the third and fourth
  // events.
  const Commands first_four(phone_.line().events.begin(), phone_.line().events.begin() + 4);
  EXPECT_EQ(first_four, (Commands{"DTR+", "RTS+", "DTR-", "RTS+"}));

  // While connected they go straight to the port and are not stored.
  phone_.line().events.clear();
  EXPECT_EQ(mobile_.SetComDTRRTS(1), 1);
  // The phone is probed before the lines are changed.
  EXPECT_EQ(phone_.line().events, (Commands{"W:AT\r", "DTR+", "RTS-"}));
  EXPECT_EQ(mobile_.control_lines, 2);
}

TEST_F(ConnectTest, ModemStatusIsReadWhileConnected) {
  EXPECT_EQ(mobile_.GetComDSRCTS(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotConnected);
  phone_.Attach(mobile_);
  phone_.line().dsr = true;
  // DSR counts 1 and CTS counts 2, so 0 means a working link with both lines low, and -1 is left
  // for errors.
  EXPECT_EQ(mobile_.GetComDSRCTS(), 1);
  phone_.line().dsr = false;
  phone_.line().cts = true;
  EXPECT_EQ(mobile_.GetComDSRCTS(), 2);
  phone_.line().cts = false;
  EXPECT_EQ(mobile_.GetComDSRCTS(), 0);
}

TEST_F(ConnectTest, ControlLinesAreRefusedInInfraredMode) {
  phone_.Attach(mobile_);
  mobile_.ConnectionMode = 0;
  EXPECT_EQ(mobile_.GetComDSRCTS(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
  // Overwrites the error of the previous call, so the kNotAllowed below must come from
  // SetComDTRRTS itself.
  mobile_.last_error = 1;
  phone_.line().events.clear();
  EXPECT_EQ(mobile_.SetComDTRRTS(3), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
  EXPECT_EQ(phone_.line().events, Commands{"W:AT\r"}) << "the lines were not touched";
}

// Splits the offer into groups and writes ranges out, so (1-3) becomes "1,2,3". Numbers outside
// parentheses form a group each, an empty group is kept so that later ones hold their position,
// and incomplete ranges such as "0-" are copied as they stand. The maximum cuts the list: five
// groups with a maximum of 2 give the first two. Empty text yields one empty group, not none.
TEST(ExpandCnmiRanges, WritesEveryRangeOutInFull) {
  struct Case {
    const char* text;
    int maximum;
    std::vector<std::string> groups;
  } cases[] = {
      {"(0-2),(0-3),(0,2),(0-2),(0,1)", 5, {"0,1,2", "0,1,2,3", "0,2", "0,1,2", "0,1"}},
      {"(0-2),(0-3),(0,2),(0-2),(0,1)", 2, {"0,1,2", "0,1,2,3"}},
      {"(1-3)", 5, {"1,2,3"}},
      {"0,1,2", 5, {"0", "1", "2"}},
      {"(0,1),,(2)", 5, {"0,1", "", "2"}},
      {"(-3),(0-)", 5, {"-3", "0-"}},
      {"", 5, {""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> groups;
    EXPECT_EQ(CMobile::ExpandCnmiRanges(groups, c.text, c.maximum),
              static_cast<int>(c.groups.size()))
        << c.text;
    EXPECT_EQ(groups, c.groups) << c.text;
  }
}

// The 24 in the announcement counts the bytes after the service centre field: the PDU has 32, and
// its first 8 (the length 07 and the seven bytes it covers) are left out.
TEST_F(ConnectTest, AMessageOfTheNextLinkIsSeenAfterADisconnect) {
  // "Hello" from +491701234567, handed over directly; the scan had passed one on the old link.
  const std::string cmt =
      "\r\n+CMT: ,24\r\n07919471101032F4040C9194711032547600004211213100004005"
      "C8329BFD06\r\n";
  ASSERT_EQ(mobile_.Connect(), 1);
  phone_.line().Feed(cmt);
  ASSERT_EQ(mobile_.CheckUnsolicited().event, 9001);
  ASSERT_EQ(mobile_.Disconnect(), 1);
  ASSERT_EQ(mobile_.Connect(), 1);
  // The same bytes again, so a scan position kept from the old link would already lie behind this
  // message and it would be missed.
  phone_.line().Feed(cmt);
  const ScanResult found = mobile_.CheckUnsolicited();
  EXPECT_EQ(found.event, 9001);
  EXPECT_EQ(found.message.value().text, "Hello");
}

}  // namespace
