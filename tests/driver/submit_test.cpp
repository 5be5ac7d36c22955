/*
 * Checks how CMobile turns texts, ringtones and logos into PDUs, hands them to the phone and
 * reports the outcome. SubmitTest first asks the driver for the PDUs of a message, scripts the
 * phone's answers to exactly those strings, then sends and compares the commands, their times, the
 * return value and last_error. Settings that shape a PDU must therefore be in place before the
 * script is made. The later tests connect to a phone model instead and look at the PDUs it took,
 * either by decoding them or by comparing their user data with what the encoding calls gave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/result_codes.h"
#include "driver/ringtone_text.h"
#include "tests/support/melody_test_support.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/simulated_phone.h"
#include "tools/phonesim/pdu.h"

namespace {

using melody_test::TestData;
using testing_support::FakeSystem;
using testing_support::ScriptedPhone;
using testing_support::SimulatedPhone;
using Commands = std::vector<std::string>;

const std::string kCtrlZ = "\x1A";
const std::string kNumber = "+491701234567";
// Three parts, each with a text of its own.
const std::string kLongText = std::string(160, 'a') + std::string(160, 'b') + std::string(80, 'c');

// Puts the driver on a phone that answers by script, without a Connect call. Tests that change the
// delay, timeout or number of tries override the values set in the constructor.
class SubmitTest : public ::testing::Test {
 protected:
  SubmitTest() {
    phone_.Attach(mobile_);
    mobile_.SMSSendDelayTime = 1;
    mobile_.SMSSendTimeout = 40;
    mobile_.SMSSendTryTimes = 3;
  }

  // The PDU texts of a message, as the phone will see them.
  std::vector<std::string> Pdus(const std::string& text) {
    // Number and code are fixed, so the scripted PDUs match a send only if it too uses kNumber and
    // code 1 under the same settings.
    std::string lines = mobile_.SMSEncode(kNumber, text, 1);
    std::vector<std::string> pdus;
    // Cuts one line off the front per round. Text after the last line end would be dropped, and a
    // refused encoding, which is empty, gives an empty list.
    for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos; lines.erase(0, at + 2))
      pdus.push_back(lines.substr(0, at));
    return pdus;
  }
  // The command that announces `pdu`.
  static std::string Announce(const char* command, const std::string& pdu) {
    // Two hex digits make an octet, and the leading service centre octet is not counted: 50 digits
    // are 25 octets, announced as 24. This holds only for PDUs that begin with the single octet
    // 00; an empty string would make the unsigned subtraction wrap.
    return command + std::to_string(pdu.size() / 2 - 1) + "\r";
  }

  // The phone prompts for every part and takes it with `result` and reference `first`, the
  // next with first + 1, ...
  void TakeEvery(const std::vector<std::string>& pdus, const char* command, const char* result,
                 int first) {
    // Two answers are scripted per part: the prompt for the announcement, then the result for the
    // PDU closed by Ctrl-Z. With `first` 11, three parts get 11, 12 and 13. A test can call On
    // again for one of these commands to replace its answer.
    for (const std::string& pdu : pdus) {
      phone_.On(Announce(command, pdu), {"> "});
      phone_.On(pdu + kCtrlZ, {std::string(result) + std::to_string(first++) + "\r\n\r\nOK"});
    }
  }

  // Times run parallel to phone_.commands, so the index is the position in that list; at() throws
  // if fewer commands were sent.
  uint32_t SentAt(std::size_t command) const { return phone_.command_times.at(command); }

  // Has to stay ahead of mobile_: members are initialised in the order they are declared, and
  // mobile_ is built from this phone's services.
  ScriptedPhone phone_;
  CMobile mobile_{phone_.services()};
};

// The call returns the reference of the last part, 13, not that of the first.
TEST_F(SubmitTest, ALongTextGoesPartByPartSpacedByTheDelay) {
  const std::vector<std::string> pdus = Pdus(kLongText);
  ASSERT_EQ(pdus.size(), 3u);
  TakeEvery(pdus, "AT+CMGS=", "+CMGS: ", 11);

  EXPECT_EQ(mobile_.SMSSend(kNumber, kLongText, 1), 13);
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  Commands expected;
  for (const std::string& pdu : pdus)
    for (const std::string& c : {std::string("AT\r"), Announce("AT+CMGS=", pdu), pdu + kCtrlZ})
      expected.push_back(c);
  EXPECT_EQ(phone_.commands, expected);
  // Each part is announced a second after the one before was taken.
  for (std::size_t part = 1; part < 3; ++part) {
    // Every part takes three commands: AT, announcement, PDU. For part 1 this is command 4, its
    // announcement, less command 2, the PDU of part 0; for part 2 it is 7 less 5.
    const uint32_t gap = SentAt(3 * part + 1) - SentAt(3 * part - 1);
    EXPECT_GE(gap, 1000u) << part;
    EXPECT_LT(gap, 1200u) << part;
  }
}

TEST_F(SubmitTest, SavingReturnsTheStorageIndexWithoutWaiting) {
  const std::vector<std::string> pdus = Pdus("Hello");
  ASSERT_EQ(pdus.size(), 1u);
  TakeEvery(pdus, "AT+CMGW=", "+CMGW: ", 7);
  // A delay of 30 seconds would show at once in the elapsed time below, which has to stay under
  // one second.
  mobile_.SMSSendDelayTime = 30;
  const uint32_t start = phone_.Now();
  EXPECT_EQ(mobile_.SMSSave(kNumber, "Hello", 1), 7);
  EXPECT_EQ(phone_.commands, (Commands{"AT\r", Announce("AT+CMGW=", pdus[0]), pdus[0] + kCtrlZ}));
  EXPECT_LT(phone_.Now() - start, 1000u);
}

// Three attempts are allowed per part, and only the refused part is repeated. That makes 3
// commands for the first part and 3 + 4 + 4 for the second, as a retry begins with AT+CMGF=0. The
// third part is not announced at all.
TEST_F(SubmitTest, APartRefusedEveryTimeEndsTheMessage) {
  const std::vector<std::string> pdus = Pdus(kLongText);
  TakeEvery(pdus, "AT+CMGS=", "+CMGS: ", 11);
  // Replaces the answer TakeEvery gave for this PDU. The single answer serves all three attempts.
  phone_.On(pdus[1] + kCtrlZ, {"+CMS ERROR: 500"});

  EXPECT_EQ(mobile_.SMSSend(kNumber, kLongText, 1), -1);
  EXPECT_EQ(mobile_.last_error, rc::kPhoneError);
  Commands expected = {"AT\r", Announce("AT+CMGS=", pdus[0]), pdus[0] + kCtrlZ};
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) expected.push_back("AT+CMGF=0\r");
    for (const std::string& c :
         {std::string("AT\r"), Announce("AT+CMGS=", pdus[1]), pdus[1] + kCtrlZ})
      expected.push_back(c);
  }
  EXPECT_EQ(phone_.commands, expected);
}

// A phone still waiting at a PDU prompt would take the next command as message text; Ctrl-Z ends
// such an input. The send then succeeds with reference 5 while last_error keeps the failure, so
// success has to be read from the return value.
TEST_F(SubmitTest, ASilentPhoneGetsCtrlZAndTheNextAttemptResetsPduMode) {
  const std::vector<std::string> pdus = Pdus("Hello");
  TakeEvery(pdus, "AT+CMGS=", "+CMGS: ", 5);
  phone_.On("AT\r", {"", "OK"});
  EXPECT_EQ(mobile_.SMSSend(kNumber, "Hello", 1), 5);
  // The failed attempt stays on record.
  EXPECT_EQ(mobile_.last_error, rc::kNoAnswer);
  EXPECT_EQ(phone_.commands, (Commands{"AT\r", kCtrlZ, "AT+CMGF=0\r", "AT\r",
                                       Announce("AT+CMGS=", pdus[0]), pdus[0] + kCtrlZ}));
}

TEST_F(SubmitTest, ARetryWaitsOneSecondMoreThanTheAttemptBefore) {
  const std::vector<std::string> pdus = Pdus("Hello");
  TakeEvery(pdus, "AT+CMGS=", "+CMGS: ", 5);
  const std::string announce = Announce("AT+CMGS=", pdus[0]);
  // Answers are used in turn: the first announcement is refused, the second gets its prompt.
  phone_.On(announce, {"+CMS ERROR: 500", "> "});
  EXPECT_EQ(mobile_.SMSSend(kNumber, "Hello", 1), 5);
  ASSERT_EQ(phone_.commands,
            (Commands{"AT\r", announce, "AT+CMGF=0\r", "AT\r", announce, pdus[0] + kCtrlZ}));
  // Commands 1 and 4 are the two announcements. The delay is one second, so the retry comes after
  // two.
  const uint32_t gap = SentAt(4) - SentAt(1);
  EXPECT_GE(gap, 2000u);
  EXPECT_LT(gap, 2200u);
}

TEST_F(SubmitTest, ALateResultIsAwaitedAndConsumedNotSentAgain) {
  mobile_.SMSSendTimeout = 5;
  const std::vector<std::string> pdus = Pdus("Hello");
  phone_.On(Announce("AT+CMGS=", pdus[0]), {"> "});
  phone_.On(pdus[0] + kCtrlZ, {""});
  // The result comes 8 seconds after the PDU, later than the 5 seconds of SMSSendTimeout. Sending
  // again in between could deliver the message twice.
  phone_.Then(pdus[0] + kCtrlZ, "+CMGS: 7\r\n\r\nOK", 8000);
  EXPECT_EQ(mobile_.SMSSend(kNumber, "Hello", 1), 7);
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  EXPECT_EQ(phone_.commands, (Commands{"AT\r", Announce("AT+CMGS=", pdus[0]), pdus[0] + kCtrlZ}));

  // The next command gets its own answer, not the late one.
  phone_.On("AT+CBC\r", {"+CBC: 0,80\r\n\r\nOK"});
  // A late result left in the input would be read here as the answer to AT+CBC, and the level 80
  // would be missed.
  EXPECT_EQ(mobile_.GetBatteryLevel(), 80);
}

// Silence after a PDU does not tell whether the network has the message, so the three allowed
// tries are not used and the host gets kSentUnconfirmed. Compare a plain refusal, which proves
// that the part was not taken and may be repeated.
TEST_F(SubmitTest, APartWithoutAFinalResultIsReportedNotSentAgain) {
  mobile_.SMSSendTimeout = 5;
  const std::vector<std::string> pdus = Pdus(kLongText);
  TakeEvery(pdus, "AT+CMGS=", "+CMGS: ", 11);
  phone_.On(pdus[1] + kCtrlZ, {""});
  const uint32_t start = phone_.Now();
  EXPECT_EQ(mobile_.SMSSend(kNumber, kLongText, 1), -1);
  EXPECT_EQ(mobile_.last_error, rc::kSentUnconfirmed);
  // The second part went out once; the third waits for the host's decision.
  EXPECT_EQ(phone_.commands, (Commands{"AT\r", Announce("AT+CMGS=", pdus[0]), pdus[0] + kCtrlZ,
                                       "AT\r", Announce("AT+CMGS=", pdus[1]), pdus[1] + kCtrlZ}));
  EXPECT_GE(phone_.Now() - start, 60000u) << "a minute for the network, whatever the setting";
}

TEST_F(SubmitTest, APartThePhoneRefusedIsTriedAgain) {
  const std::vector<std::string> pdus = Pdus("Hello");
  TakeEvery(pdus, "AT+CMGS=", "+CMGS: ", 5);
  // The PDU itself is refused once and then taken, so it goes out twice. Error 38 is reported as
  // kNetworkCause, whereas 500 gives kPhoneError in the test above; the code outlives the
  // successful retry.
  phone_.On(pdus[0] + kCtrlZ, {"+CMS ERROR: 38", "+CMGS: 5\r\n\r\nOK"});
  EXPECT_EQ(mobile_.SMSSend(kNumber, "Hello", 1), 5);
  EXPECT_EQ(std::count(phone_.commands.begin(), phone_.commands.end(), pdus[0] + kCtrlZ), 2);
  EXPECT_EQ(mobile_.last_error, rc::kNetworkCause);
}

TEST_F(SubmitTest, FailuresOfTheEngine) {
  struct Case {
    const char* what;
    int tries;
    std::string pdu_answer;
    int last_error;
    std::size_t commands;
  } cases[] = {
      // Taken by the phone: never sent again.
      {"accepted without a result", 3, "OK", rc::kNoCmgResult, 3},
      {"no attempt allowed", 0, "+CMGS: 1\r\n\r\nOK", rc::kBadArgument, 0},
      {"no attempt allowed", -1, "+CMGS: 1\r\n\r\nOK", rc::kBadArgument, 0},
  };
  for (const Case& c : cases) {
    // The command count is per row, so what the row before sent must go first.
    phone_.commands.clear();
    mobile_.SMSSendTryTimes = c.tries;
    // The first PDU is used below without a size check: encoding has to work even when zero or a
    // negative number of tries makes the send fail.
    const std::vector<std::string> pdus = Pdus("Hello");
    phone_.On(Announce("AT+CMGS=", pdus[0]), {"> "});
    phone_.On(pdus[0] + kCtrlZ, {c.pdu_answer});
    EXPECT_EQ(mobile_.SMSSend(kNumber, "Hello", 1), -1) << c.what;
    EXPECT_EQ(mobile_.last_error, c.last_error) << c.what;
    EXPECT_EQ(phone_.commands.size(), c.commands) << c.what;
  }
}

TEST_F(SubmitTest, TheAnnouncedLengthLeavesOutTheServiceCentreOctet) {
  // Fifty digits are 25 octets, less one for the service centre. The return value is left alone,
  // since only the announcement matters here.
  mobile_.SubmitPdus({std::string(50, '0')}, CSmsCodec::MODE_SEND, "+491701234567");
  ASSERT_GE(phone_.commands.size(), 2u);
  EXPECT_EQ(phone_.commands[1], "AT+CMGS=24\r");

  phone_.commands.clear();
  // An empty list counts as success and does not even send the opening AT.
  EXPECT_EQ(mobile_.SubmitPdus({}, CSmsCodec::MODE_SEND, "+491701234567"), 1);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(SubmitTest, EncodingGivesEveryPduOnItsOwnLineUnsent) {
  // 200 characters exceed the 160 of a single message, so two parts result.
  const std::string lines = mobile_.SMSEncode(kNumber, std::string(200, 'a'), 1);
  const std::size_t first = lines.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  // The second line end is also the end of the string: exactly two lines, both closed. Pdus relies
  // on that closing line end.
  EXPECT_EQ(lines.find("\r\n", first + 2), lines.size() - 2);
  // A leading 00 gives no service centre address, which leaves the phone to use its own.
  EXPECT_EQ(lines.substr(0, 2), "00");
  EXPECT_EQ(lines.substr(first + 2, 2), "00");
  EXPECT_EQ(lines.find_first_not_of("0123456789ABCDEF\r\n"), std::string::npos);
  EXPECT_TRUE(phone_.commands.empty());
}

// The refused numbers include control characters that would break out of the command or the PDU
// input: Ctrl-Z ends the input, ESC cancels it and a carriage return ends the command line.
TEST_F(SubmitTest, ArgumentsThatCannotMakeAMessageAreRefusedUnsent) {
  struct Case {
    std::string phone, text;
    int code;
  } refused[] = {
      {kNumber, "Hi", 0},    {kNumber, "Hi", 6},    {"", "Hi", 1},         {kNumber, "", 1},
      {"+", "Hi", 1},        {"0170\x1A", "Hi", 1}, {"0170\x1B", "Hi", 1}, {"0170\r", "Hi", 1},
      {"0170\nAT", "Hi", 1}, {"SERVICE", "Hi", 1},  {"0170 123", "Hi", 1}, {"++49", "Hi", 1},
      {"49+170", "Hi", 1},
  };
  for (const Case& c : refused) {
    // Overwrites the kBadArgument left by the row before, which would otherwise satisfy the first
    // check.
    mobile_.last_error = 1;
    EXPECT_EQ(mobile_.SMSSend(c.phone, c.text, c.code), -1) << c.phone;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << c.phone;
    EXPECT_EQ(mobile_.SMSSave(c.phone, c.text, c.code), -1) << c.phone;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << c.phone;
    EXPECT_EQ(mobile_.SMSEncode(c.phone, c.text, c.code), "") << c.phone;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << c.phone;
    // Rows with another code are wrong in that code alone, and the ringtone and logo calls are
    // given codes of their own.
    if (c.code != 1) continue;
    EXPECT_EQ(mobile_.RingtoneSend(c.phone, c.text, 2001), -1) << c.phone;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << c.phone;
    EXPECT_EQ(mobile_.LogoSend(c.phone, c.text, 1001), -1) << c.phone;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << c.phone;
  }
  EXPECT_TRUE(phone_.commands.empty());
  for (const std::string phone : {"+491701234567", "01701234567", "*100#", "#31#0170"}) {
    EXPECT_NE(mobile_.SMSEncode(phone, "Hi", 1), "") << phone;
    EXPECT_EQ(mobile_.last_error, rc::kOk) << phone;
  }
}

TEST_F(SubmitTest, NationalLanguageTablesAreUsedWhenTheSettingAllowsThem) {
  mobile_.EncodePage = 65001;
  std::string turkish;  // "Işık " 30 times: 150 characters
  for (int k = 0; k < 30; ++k) turkish += "I\xC5\x9F\xC4\xB1k ";
  mobile_.NationalLanguage = 0;
  // 150 characters at 67 to a part give 67, 67 and 16.
  EXPECT_EQ(Pdus(turkish).size(), 3u);  // UCS2
  // Setting 1 names Turkish; -1 names no language and must arrive at the same tables. The header's
  // 7 octets take the room of 8 septets, leaving 152 of 160, enough for 150 characters of one
  // septet each.
  for (int language : {1, -1}) {
    mobile_.NationalLanguage = language;
    const std::vector<std::string> pdus = Pdus(turkish);
    ASSERT_EQ(pdus.size(), 1u) << language;
    // TP-UDHI set (beside TP-SRR and TP-VPF); the header names the Turkish single and locking
    // shift tables.
    EXPECT_EQ(pdus[0].substr(0, 4), "0071") << language;
    EXPECT_NE(pdus[0].find("06240101250101"), std::string::npos) << language;
  }
  // The setting itself is refused, even though "Hi" needs no national table.
  for (int language : {-2, 14, 0x7FFFFFFF}) {
    mobile_.NationalLanguage = language;
    EXPECT_EQ(mobile_.SMSSend(kNumber, "Hi", 1), -1) << language;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << language;
    EXPECT_EQ(mobile_.SMSSave(kNumber, "Hi", 2), -1) << language;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << language;
    EXPECT_EQ(mobile_.SMSEncode(kNumber, "Hi", 1), "") << language;
    EXPECT_EQ(mobile_.last_error, rc::kBadArgument) << language;
  }
  EXPECT_TRUE(phone_.commands.empty());
}

// The text has 10241 characters; at 153 to a part that is 67 parts. The arguments are valid, so
// the error is kCannotBuild and not kBadArgument.
TEST_F(SubmitTest, AMessageTheBuilderRefusesIsNotSent) {
  // More than 64 parts.
  EXPECT_EQ(mobile_.SMSSend(kNumber, std::string(64 * 160 + 1, 'a'), 1), -1);
  EXPECT_EQ(mobile_.last_error, rc::kCannotBuild);
  EXPECT_TRUE(phone_.commands.empty());
}

TEST_F(SubmitTest, EveryOperationWaitsForARunningOne) {
  mobile_.busy = 1;
  // Wrapped so that each entry yields true on its own failure value: -1 for the calls that send or
  // save, an empty string for those that encode.
  const std::function<bool()> calls[] = {
      [&] { return mobile_.SMSSend(kNumber, "Hi", 1) == -1; },
      [&] { return mobile_.SMSSave(kNumber, "Hi", 1) == -1; },
      [&] { return mobile_.SMSEncode(kNumber, "Hi", 1).empty(); },
      [&] { return mobile_.RingtoneSend(kNumber, "Tune:d=4,o=5,b=120:c", 2001) == -1; },
      [&] { return mobile_.RingtoneEncode("Tune:d=4,o=5,b=120:c", 2001).empty(); },
      [&] { return mobile_.LogoSend(kNumber, "logo.bmp", 1001) == -1; },
      [&] { return mobile_.LogoEncode("logo.bmp", 1001).empty(); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    // Without this reset the kBusy of the previous call would pass for this one's.
    mobile_.last_error = 1;
    EXPECT_TRUE(calls[i]()) << i;
    EXPECT_EQ(mobile_.last_error, rc::kBusy) << i;
  }
  EXPECT_TRUE(phone_.commands.empty());
}

// Texts go to the phone model, which reads each part with its own PDU reader: joined, the parts
// are the text as the host gave it.
TEST(TextsThroughThePhone, EveryTextArrivesWhole) {
  // 66 units of Latin text, so that the first emoji would straddle the first part's end.
  std::string emoji_text;
  // Six units, 11 times. The literal is broken before the "e" because a hex escape swallows all
  // hex digits that follow it.
  for (int i = 0; i < 11; ++i)
    emoji_text +=
        "Gr\xC3\xBC\xC3\x9F"
        "e ";
  for (int i = 0; i < 20; ++i) emoji_text += "\xF0\x9F\x98\x80 Sch\xC3\xB6n! ";
  // In the second row the euro sign and the brace take two septets each: 152 + 4 + 150 = 306,
  // which would just fill two parts of 153. The euro's pair may not be split, so the first part
  // ends at 152 and one "b" is left for a third. In the last row 69 + 1 + 2 = 72 units exceed the
  // 70 of a single UCS2 message.
  struct Case {
    std::string text;
    int code;
    std::size_t parts;
  } cases[] = {
      {emoji_text, 2, 4},  // 266 units: 66, 67, 67 and 66
      {std::string(152, 'a') + "\xE2\x82\xAC{" + std::string(150, 'b'), 2, 3},
      {"Est\xC3\xA1 bien, \xC5\x82\xC3\xB3"
       "d\xC5\xBA",
       1, 1},  // á, ł, ó, ź
      {std::string(69, 'x') + "\xC3\xA1\xF0\x9F\x98\x80", 1, 2},
  };
  for (const Case& c : cases) {
    // A new phone per case, so that SubmittedPdus holds this text's parts alone.
    FakeSystem system;
    SimulatedPhone phone(system);
    CMobile mobile(system.services());
    mobile.ConnectionMode = 1;
    mobile.SMSSendDelayTime = 0;
    mobile.EncodePage = 65001;
    ASSERT_EQ(mobile.Connect(), 1);
    // The phone chooses the reference, and 0 is a valid one; only a negative value means failure.
    EXPECT_GE(mobile.SMSSend(kNumber, c.text, c.code), 0) << c.text;
    EXPECT_EQ(mobile.last_error, rc::kOk);
    const std::vector<std::string> sent = phone.model().SubmittedPdus();
    EXPECT_EQ(sent.size(), c.parts) << c.text;
    std::string joined;
    for (const std::string& hex : sent) {
      phonesim::Tpdu pdu;
      std::string why;
      ASSERT_TRUE(phonesim::ParsePdu(hex, &pdu, &why)) << why;
      // Every part is decoded by itself, so a character cut in two at a border would spoil the
      // joined text.
      joined += phonesim::MessageText(pdu);
    }
    EXPECT_EQ(joined, c.text);
  }
}

// Ringtones and logos go to the phone model, which takes any message.
class SmartMessageTest : public ::testing::Test {
 protected:
  SmartMessageTest() : phone_(system_) {
    mobile_.ConnectionMode = 1;
    mobile_.SMSSendDelayTime = 0;
    // EXPECT, because a fatal ASSERT cannot be used in a constructor. The mode has to be set
    // before connecting.
    EXPECT_EQ(mobile_.Connect(), 1);
  }
  std::string WriteFile(const std::string& name, const std::string& content) {
    melody_test::WriteFile(folder_.File(name), content);
    return folder_.File(name);
  }
  // Whether the last message the phone took ends with the last of the encoded `lines`.
  bool LastSentEndsWith(std::string lines) {
    const std::vector<std::string> sent = phone_.model().SubmittedPdus();
    // At least one character must remain once the closing line end is cut off; otherwise the
    // subtraction could wrap or an empty ending would match anything.
    if (sent.empty() || lines.size() < 3) return false;
    lines.erase(lines.size() - 2);
    // For a single line rfind finds nothing, and npos + 1 wraps to 0, which takes the whole
    // string.
    const std::string last = lines.substr(lines.rfind('\n') + 1);
    // Strictly longer, since a sent PDU has its header ahead of the user data.
    return sent.back().size() > last.size() &&
           sent.back().compare(sent.back().size() - last.size(), last.size(), last) == 0;
  }

  FakeSystem system_;
  SimulatedPhone phone_;
  CMobile mobile_{system_.services()};
  melody_test::ScratchDir folder_;
};

// What reaches the ringtone builder: a file's text, or the name of a MIDI file.
TEST_F(SmartMessageTest, ARingtoneFileOfOneLineStandsForItsText) {
  const std::string tune = "Tune:d=4,o=5,b=120:c,e,g";
  const std::string file = WriteFile("tune.txt", tune);
  const std::string midi = TestData("midi/chord_drums.mid");
  struct Case {
    std::string ringtone;
    int code;
    std::string built;
  } cases[] = {
      {file, 2001, tune},
      {midi, 2011, midi},
      {tune, 2001, tune},
      {WriteFile("two.txt", tune + "\r\n" + tune), 2001, folder_.File("two.txt")},
  };
  // A file of two lines keeps its name, as does the MIDI file; only the one-line file is replaced
  // by its content.
  for (const Case& c : cases) EXPECT_EQ(RingtoneText(c.ringtone), c.built) << c.ringtone;
  // The encoding builds from the text (the sending too: ARingtoneIsSentAsItsEncodingGivesIt).
  const std::string encoded = mobile_.RingtoneEncode(tune, 2001);
  // Two failed encodings would be equal too, both being empty.
  EXPECT_NE(encoded, "");
  EXPECT_EQ(mobile_.RingtoneEncode(file, 2001), encoded);
}

TEST_F(SmartMessageTest, ARingtoneIsSentAsItsEncodingGivesIt) {
  const std::string tune = WriteFile("tune.txt", "Tune:d=4,o=5,b=120:c,e,g");
  for (const std::string& ringtone : {tune, TestData("midi/chord_drums.mid")}) {
    // Set anew for each ringtone, as the round before ended with 0.
    mobile_.SMSSendValidity = 10080;
    const std::string user_data = mobile_.RingtoneEncode(ringtone, 2001);
    ASSERT_NE(user_data, "") << ringtone << " " << mobile_.last_error;
    EXPECT_GE(mobile_.RingtoneSend(kNumber, ringtone, 2001), 0) << mobile_.last_error;
    EXPECT_TRUE(LastSentEndsWith(user_data)) << ringtone;
    // Only the user data is given, so it does not depend on the header's validity period.
    mobile_.SMSSendValidity = 0;
    EXPECT_EQ(mobile_.RingtoneEncode(ringtone, 2001), user_data);
  }
}

TEST_F(SmartMessageTest, ALogoIsSentFromItsPictureFile) {
  const std::string picture = TestData("pictures/bmp1.bmp");
  const std::string user_data = mobile_.LogoEncode(picture, 1001);
  ASSERT_NE(user_data, "") << mobile_.last_error;
  EXPECT_GE(mobile_.LogoSend(kNumber, picture, 1001), 0) << mobile_.last_error;
  EXPECT_TRUE(LastSentEndsWith(user_data));
  // Only the user data is given, so it does not depend on the header's validity period.
  mobile_.SMSSendValidity = 0;
  EXPECT_EQ(mobile_.LogoEncode(picture, 1001), user_data);
  // An operator logo carries the operator code of the settings.
  const std::string china_mobile = mobile_.LogoEncode(picture, 1002);
  // Picture and code stay the same, so a difference can come only from these two settings.
  mobile_.MobileMCC = 262;
  mobile_.MobileMNC = 1;
  const std::string telekom = mobile_.LogoEncode(picture, 1002);
  ASSERT_NE(telekom, "");
  EXPECT_NE(telekom, china_mobile);
}

TEST_F(SmartMessageTest, ALogoTitleIsInTheDriversCodePageWhateverWasEncodedBefore) {
  // An Alcatel logo carries its file's name: 0xC4 is the Cyrillic De in Windows-1251, which has
  // no GSM code and goes as a space (in Windows-1252 it would be the A umlaut, which has one).
  std::ifstream in(TestData("pictures/bmp1.bmp"), std::ios::binary);
  // The picture's bytes are copied unchanged; the new name is what the test is about.
  const std::string picture =
      WriteFile("\xC4x.bmp", std::string(std::istreambuf_iterator<char>(in), {}));
  mobile_.EncodePage = 1251;
  const std::string first = mobile_.LogoEncode(picture, 1021);
  EXPECT_NE(first.find("02" + CSmsCodec::EncodeGsm7(" x", 1252) + "04"), std::string::npos)
      << first;
  // Encoding a text in between must leave nothing behind that changes the title. The check for a
  // non-empty result makes sure that the encoding really ran.
  ASSERT_NE(mobile_.SMSEncode(kNumber, "Hello", 1), "");
  EXPECT_EQ(mobile_.LogoEncode(picture, 1021), first);
}

// Covers a text that is no ringtone, a logo code given for a ringtone and the reverse, and an
// empty picture file. That last one has an error of its own, kPictureUnreadable.
TEST_F(SmartMessageTest, WhatTheBuildersRefuseIsNotSent) {
  EXPECT_EQ(mobile_.RingtoneSend(kNumber, "no ringtone", 2001), -1);
  EXPECT_EQ(mobile_.last_error, rc::kCannotBuild);
  EXPECT_EQ(mobile_.RingtoneEncode("Tune:d=4,o=5,b=120:c", 1001), "");
  EXPECT_EQ(mobile_.last_error, rc::kCannotBuild);
  EXPECT_EQ(mobile_.LogoSend(kNumber, WriteFile("none.bmp", ""), 1001), -1);
  EXPECT_EQ(mobile_.last_error, rc::kPictureUnreadable);
  EXPECT_EQ(mobile_.LogoEncode(TestData("pictures/bmp1.bmp"), 2001), "");
  EXPECT_EQ(mobile_.last_error, rc::kCannotBuild);
  EXPECT_TRUE(phone_.model().SubmittedPdus().empty());
}

}  // namespace
