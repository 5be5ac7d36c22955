#include "link/command_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/com_port.h"
#include "base/result_codes.h"
#include "platform/pump.h"
#include "tests/support/fake_system.h"
#include "tests/support/fake_transport.h"

namespace {

using testing_support::FakeTransport;
using testing_support::VirtualClock;

// Answers as real phones send them: the bytes after the command (echo included), what the
// exchange returns, and what is set aside for the unsolicited scan.
struct Case {
  const char* name;
  std::string command, exit, phone, answer, set_aside;
};

const std::string kPdu =
    "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07";

std::vector<Case> Cases() {
  return {
      {"OK inside a phone-book name", "AT+CPBR=1\r", "",
       "AT+CPBR=1\r\r\n+CPBR: 1,\"+4930123\",145,\"BOOK CLUB\"\r\n\r\nOK\r\n",
       "+CPBR: 1,\"+4930123\",145,\"BOOK CLUB\"\r\nOK\r\n", ""},
      {"OK inside the echo", "AT+CPBW=1,\"+4930123\",145,\"OK Garage\"\r", "",
       "AT+CPBW=1,\"+4930123\",145,\"OK Garage\"\r\r\nOK\r\n", "OK\r\n", ""},
      {"ERROR inside an operator", "AT+COPS?\r", "",
       "\r\n+COPS: 0,0,\"TERROR TELECOM\"\r\n\r\nOK\r\n", "+COPS: 0,0,\"TERROR TELECOM\"\r\nOK\r\n",
       ""},
      {"an error with text", "AT+CPIN?\r", "", "\r\n+CME ERROR: 10 TOKEN\r\n",
       "+CME ERROR: 10 TOKEN\r\n", ""},
      {"a +CMS error", "AT+CMGD=3\r", "", "AT+CMGD=3\r\r\n+CMS ERROR: 321\r\n",
       "+CMS ERROR: 321\r\n", ""},
      {"unsolicited lines before, between and after", "AT+CGMI\r", "",
       "AT+CGMI\r\r\n^RSSI: 12\r\n+CREG: 1\r\nMarvell\r\n*EMRDY: 1\r\n\r\nOK\r\n+WIND: 4\r\n",
       "Marvell\r\nOK\r\n", "+CREG: 1\r\n*EMRDY: 1\r\n+WIND: 4\r\n"},
      {"a module's noise and CR CR LF line ends: neither answer nor kept", "AT+CPIN?\r", "",
       "\r\nRDY\r\r\n\r\n^HCSQ: \"LTE\",45,37\r\r\n\r\n+QIND: SMS DONE\r\n+CPIN: READY\r\r\n"
       "\r\nCall Ready\r\nSMS Ready\r\n\r\nOK\r\r\n\r\n+CMTI: \"ME\",0\r\n^DSFLOWRPT: 1E,0\r\n"
       "+UUSTS: 0,0\r\n^RSSI: 18\r\n",
       "+CPIN: READY\r\nOK\r\n", "+CMTI: \"ME\",0\r\n"},
      {"noise the command asked for is its answer", "AT^HCSQ?\r", "",
       "\r\n^RSSI: 18\r\n^HCSQ: \"LTE\",45\r\n\r\nOK\r\n", "^HCSQ: \"LTE\",45\r\nOK\r\n", ""},
      {"a vendor's refusal ends the exchange", "AT+CBC\r", "",
       "AT+CBC\r\r\nCOMMAND NOT SUPPORT\r\n", "COMMAND NOT SUPPORT\r\n", ""},
      {"a message handed over inside an answer", "AT+CSQ\r", "",
       "\r\n+CMT: ,24\r\n" + kPdu + "\r\n+CSQ: 17,99\r\n\r\nOK\r\n", "+CSQ: 17,99\r\nOK\r\n",
       "+CMT: ,24\r\n" + kPdu + "\r\n"},
      {"RING and +CMTI before the answer", "AT+CPMS?\r", "",
       "\r\nRING\r\n\r\n+CMTI: \"SM\",3\r\n\r\n+CPMS: \"SM\",3,30\r\n\r\nOK\r\n",
       "+CPMS: \"SM\",3,30\r\nOK\r\n", "RING\r\n+CMTI: \"SM\",3\r\n"},
      {"zero bytes", "AT\r", "", std::string("\r\n\0+CMTI: \"SM\",4\r\n\0\0\r\nO\0K\r\n", 28),
       "OK\r\n", "+CMTI: \"SM\",4\r\n"},
      {"bare line ends, echo off", "AT+CSQ\r", "", "+CSQ: 5,99\nOK\n", "+CSQ: 5,99\r\nOK\r\n", ""},
      {"a message list with its PDU lines", "AT+CMGL=4\r", "",
       "\r\n+CMGL: 1,1,,24\r\n" + kPdu + "\r\n+CMTI: \"SM\",2\r\n+CMGL: 2,1,,24\r\n" + kPdu +
           "\r\nOK\r\n",
       "+CMGL: 1,1,,24\r\n" + kPdu + "\r\n+CMGL: 2,1,,24\r\n" + kPdu + "\r\nOK\r\n",
       "+CMTI: \"SM\",2\r\n"},
      {"the prompt", "AT+CMGS=24\r", ">", "AT+CMGS=24\r\r\n> ", "> \r\n", ""},
      {"a dial failure", "ATD+4930123;\r", "NO", "ATD+4930123;\r\r\nBUSY\r\n", "BUSY\r\n", ""},
      {"an exit word only at a line's start", "AT+CGMI\r", "SIEMENS",
       "\r\nMADE BY SIEMENS\r\nSIEMENS AG\r\n", "MADE BY SIEMENS\r\nSIEMENS AG\r\n", ""},
      {"an identity list", "AT+CGMM\r", "",
       "\r\n+CGMM: \"GSM900\",\"GSM1800\",\"MODEL=V3\"\r\nOK\r\n",
       "+CGMM: \"GSM900\",\"GSM1800\",\"MODEL=V3\"\r\nOK\r\n", ""},
  };
}

// Runs `c` with the phone's bytes cut into `chunks`.
void Exchange(const Case& c, const std::vector<std::string>& chunks) {
  VirtualClock clock;
  FakeTransport transport(clock);
  transport.on_write = [&](const std::string&) {
    transport.chunks.assign(chunks.begin(), chunks.end());
  };
  CommandChannel channel(clock);
  channel.Attach(&transport);
  EXPECT_EQ(channel.SendCommand(c.command, c.exit, 2000), c.answer);
  EXPECT_EQ(channel.Status(), rc::kOk);
  EXPECT_EQ(transport.written, c.command);
  channel.ReadInput();
  EXPECT_EQ(channel.UnsolicitedText(), c.set_aside);
}

TEST(CommandChannel, ReadsAnswersAsWholeLinesWhereverTheBytesAreCut) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Exchange(c, {c.phone});
    for (std::size_t cut = 1; cut < c.phone.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      Exchange(c, {c.phone.substr(0, cut), c.phone.substr(cut)});
    }
    std::vector<std::string> bytes;
    for (char b : c.phone) bytes.emplace_back(1, b);
    Exchange(c, bytes);
  }
}

TEST(CommandChannel, TheTextAfterAPromptIsAnsweredWithThePromptingCommandsResult) {
  VirtualClock clock;
  FakeTransport transport(clock);
  CommandChannel channel(clock);
  channel.Attach(&transport);
  // The prompt's blank comes late, in front of the PDU's echo.
  transport.on_write = [&](const std::string&) { transport.chunks = {"AT+CMGS=24\r\r\n>"}; };
  EXPECT_EQ(channel.SendCommand("AT+CMGS=24\r", ">", 2000), "> \r\n");
  transport.on_write = [&](const std::string& pdu) {
    transport.chunks = {" " + pdu + "\r\n+CMTI: \"SM\",1\r\n+CMGS: 17\r\n\r\nOK\r\n"};
  };
  EXPECT_EQ(channel.SendCommand(kPdu + "\x1A", "", 2000), "+CMGS: 17\r\nOK\r\n");
  EXPECT_EQ(channel.UnsolicitedText(), "+CMTI: \"SM\",1\r\n");
  // Only the one text after the prompt: a later +CMGS: line is unasked again.
  transport.on_write = [&](const std::string&) { transport.chunks = {"\r\n+CMGS: 18\r\nOK\r\n"}; };
  EXPECT_EQ(channel.SendCommand("AT\r", "", 2000), "OK\r\n");
}

// A final result that comes after its command timed out never answers the next command; the
// lines around it that the phone sent unasked are kept.
TEST(CommandChannel, ALateFinalResultDoesNotAnswerTheNextCommand) {
  struct LateCase {
    const char* name;
    std::string before_write;  // arrived between the two commands
    std::string after_write;   // the phone's bytes once the next command is written
    std::string answer, set_aside;
  };
  const std::string kNext = "AT+CMGD=3\r";
  const std::vector<LateCase> cases = {
      {"late OK already waiting", "\r\nOK\r\n", kNext + "\r\n+CMS ERROR: 321\r\n",
       "+CMS ERROR: 321\r\n", ""},
      {"late OK in front of the echo", "", "\r\nOK\r\n" + kNext + "\r\n+CMS ERROR: 321\r\n",
       "+CMS ERROR: 321\r\n", ""},
      {"late ERROR amid unasked lines", "+CMTI: \"SM\",3\r\n",
       "\r\n+CME ERROR: 100\r\n+CREG: 1\r\n" + kNext + "\r\nOK\r\n", "OK\r\n",
       "+CMTI: \"SM\",3\r\n+CREG: 1\r\n"},
      {"echo off, the late result in front", "", "\r\nOK\r\n\r\n+CMS ERROR: 321\r\n",
       "+CMS ERROR: 321\r\n", ""},
      {"echo off, the late result lost", "", "\r\n+CMGD: (1,3)\r\nOK\r\n", "+CMGD: (1,3)\r\nOK\r\n",
       ""},
  };
  for (const LateCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock clock;
    FakeTransport transport(clock);
    CommandChannel channel(clock);
    channel.Attach(&transport);
    // The phone is slow to store the entry: no final result within the time-out.
    transport.on_write = [&](const std::string& command) { transport.chunks = {command}; };
    EXPECT_EQ(channel.SendCommand("AT+CPBW=1,\"+4930123\",145,\"OK Garage\"\r", "", 500), "");
    if (!c.before_write.empty()) transport.chunks = {c.before_write};
    transport.on_write = [&](const std::string&) { transport.chunks = {c.after_write}; };
    EXPECT_EQ(channel.SendCommand(kNext, "", 2000), c.answer);
    channel.ReadInput();
    EXPECT_EQ(channel.UnsolicitedText(), c.set_aside);
  }
}

TEST(CommandChannel, OnlyAPhoneThatTookTheCommandOwesAResult) {
  VirtualClock clock;
  FakeTransport transport(clock);
  CommandChannel channel(clock);
  channel.Attach(&transport);
  // Silent (asleep, or at another rate): the next answer, echo off, is its own.
  transport.on_write = [&](const std::string&) {};
  EXPECT_EQ(channel.SendCommand("AT\r", "", 500), "");
  transport.on_write = [&](const std::string&) { transport.chunks = {"\r\nOK\r\n"}; };
  EXPECT_EQ(channel.SendCommand("AT\r", "", 500), "OK\r\n");

  // Lines came, echo off, and then the phone lost the final result: the next bare OK cannot be
  // told from a late one and is dropped, but nothing is owed after that.
  transport.on_write = [&](const std::string&) {
    transport.chunks = {"\r\n+CPBR: 1,\"1\",129,\"A\"\r\n"};
  };
  EXPECT_EQ(channel.SendCommand("AT+CPBR=1,9\r", "", 500), "+CPBR: 1,\"1\",129,\"A\"\r\n");
  transport.on_write = [&](const std::string&) { transport.chunks = {"\r\nOK\r\n"}; };
  EXPECT_EQ(channel.SendCommand("AT\r", "", 500), "");
  EXPECT_EQ(channel.SendCommand("AT\r", "", 500), "OK\r\n");

  // A call's end after a dial that timed out is news, not a late result: it stays for the scan.
  transport.on_write = [&](const std::string& command) { transport.chunks = {command}; };
  EXPECT_EQ(channel.SendCommand("ATD+4930123;\r", "NO", 500), "");
  transport.chunks = {"\r\nNO CARRIER\r\n"};
  transport.on_write = [&](const std::string& command) {
    transport.chunks = {command + "\r\nOK\r\n"};
  };
  EXPECT_EQ(channel.SendCommand("AT\r", "", 500), "OK\r\n");
  channel.ReadInput();
  EXPECT_EQ(channel.UnsolicitedText(), "NO CARRIER\r\n");
}

class ChannelOverSerial : public ::testing::Test {
 protected:
  ChannelOverSerial() {
    port_.port_number = 1;
    EXPECT_EQ(port_.Open(), 1);
    channel_.Attach(&port_);
  }
  testing_support::FakeSystem system_;
  CComPort port_{system_.clock, system_.NewSerialDevice()};
  CommandChannel channel_{system_.clock};
};

TEST_F(ChannelOverSerial, AnExchangeEndsAsSoonAsItsFinalResultArrives) {
  system_.line->on_write = [this](const std::string& command) {
    system_.line->Feed(command + "\r\n+CSQ: 17,99\r\n", 3);
    system_.line->Feed("\r\nOK\r\n", 5);
  };
  const uint32_t start = system_.clock.TickCount();
  EXPECT_EQ(channel_.SendCommand("AT+CSQ\r", "", 2000), "+CSQ: 17,99\r\nOK\r\n");
  EXPECT_EQ(system_.clock.TickCount() - start, 5u);
}

TEST_F(ChannelOverSerial, ATimeOutGivesTheLinesThatCameAndLeavesTheRest) {
  system_.line->on_write = [this](const std::string&) {
    system_.line->Feed("\r\n+CPBR: 1,\"1\",129,\"A\"\r\n+CPBR: 2", 40);
  };
  const uint32_t start = system_.clock.TickCount();
  EXPECT_EQ(channel_.SendCommand("AT+CPBR=1,2\r", "", 500), "+CPBR: 1,\"1\",129,\"A\"\r\n");
  EXPECT_GE(system_.clock.TickCount() - start, 500u);
  EXPECT_LE(system_.clock.TickCount() - start, 520u);
  EXPECT_EQ(channel_.Status(), rc::kOk);
  system_.line->on_write = nullptr;
  EXPECT_EQ(channel_.SendCommand("AT\r", "", 0), "") << "a zero time-out does not wait";
}

TEST_F(ChannelOverSerial, WaitsServeTheMessagesAtLeastEvery20Ms) {
  int pumps = 0;
  platform::SetPumpHooks([&] { ++pumps; }, nullptr);
  channel_.SendCommand("AT\r", "", 1000);
  platform::SetPumpHooks(nullptr, nullptr);
  EXPECT_GE(pumps, 50);
}

TEST_F(ChannelOverSerial, AReceiveErrorIsReportedWhenNoFinalResultCame) {
  system_.line->on_write = [this](const std::string&) {
    system_.line->line_error = true;
    system_.line->Feed("\r\n+CSQ: 1", 10);
  };
  EXPECT_EQ(channel_.SendCommand("AT+CSQ\r", "", 200), "");
  EXPECT_EQ(channel_.Status(), rc::kReceiveError);
}

TEST_F(ChannelOverSerial, WhatIsSetAsideStaysBoundedAndKeepsMessages) {
  // A chatty phone with nobody scanning: 20000 indicator reports, one new message among them.
  for (int i = 0; i < 20000; ++i) {
    system_.line->Feed("+CIEV: 2," + std::to_string(i % 32) + "\r\n");
    if (i == 100) system_.line->Feed("+CMTI: \"SM\",7\r\n");
    if (i % 500 == 0) channel_.ReadInput();
  }
  channel_.ReadInput();
  while (!system_.line->input.empty()) channel_.ReadInput();
  const std::string kept = channel_.UnsolicitedText();
  EXPECT_LE(kept.size(), CommandChannel::kStoreLimit);
  EXPECT_GE(kept.size(), CommandChannel::kStoreLimit - 64);
  EXPECT_EQ(kept.find("+CMTI: \"SM\",7\r\n"), 0u) << "the message outlives the noise";
  EXPECT_NE(kept.find("+CIEV: 2,31\r\n"), std::string::npos) << "the newest line is kept";
}

TEST_F(ChannelOverSerial, AnEndlessLineLeavesMemoryBoundedAndAnAnswerStillEnds) {
  constexpr std::size_t kFlood = 200000;
  system_.line->on_write = [this](const std::string&) {
    system_.line->Feed(std::string(kFlood, 'x'));
    system_.line->Feed("\r\nOK\r\n", 100);
  };
  // Cut into lines at the limit, and every piece reaches the pass-through.
  const std::string answer = channel_.SendCommand("AT+CGMR\r", "", 5000);
  const std::size_t lines = (kFlood + CommandChannel::kLineLimit - 1) / CommandChannel::kLineLimit;
  EXPECT_EQ(answer.size(), kFlood + 2 * lines + 4);
  EXPECT_EQ(answer.substr(answer.size() - 4), "OK\r\n");
  // Unasked, the same flood is set aside and the store keeps only the newest.
  system_.line->Feed(std::string(kFlood, 'y'));
  while (!system_.line->input.empty()) channel_.ReadInput();
  EXPECT_LE(channel_.UnsolicitedText().size(), CommandChannel::kStoreLimit);
}

}  // namespace

namespace {

// The line a command's result announces after its OK (a USSD answer, a boot line) is waited
// for by its prefix; the other unasked lines stay for the scan, in order.
TEST(CommandChannel, WaitsForAnUnaskedLineByItsPrefix) {
  VirtualClock clock;
  FakeTransport transport(clock);
  CommandChannel channel(clock);
  channel.Attach(&transport);
  const uint32_t start = clock.TickCount();
  // The network's answer comes 3 s after the command's OK, behind a message announcement.
  clock.on_advance.push_back([&](uint32_t now) {
    if (now - start >= 3000 && now - start < 3020)
      transport.chunks.push_back("\r\n+CMTI: \"SM\",2\r\n\r\n+CUSD: 0,\"Balance 5.00\",15\r\n");
  });
  transport.on_write = [&](const std::string&) { transport.chunks = {"\r\nOK\r\n"}; };
  EXPECT_EQ(channel.SendCommand("AT+CUSD=1,\"*100#\",15\r", "", 2000), "OK\r\n");
  const auto line = channel.WaitForUnsolicited("+CUSD:", 10000);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->entry, "+CUSD: 0,\"Balance 5.00\",15");
  EXPECT_EQ(line->offset, std::string("+CMTI: \"SM\",2\r\n").size());
  EXPECT_GE(clock.TickCount() - start, 3000u);
  EXPECT_LT(clock.TickCount() - start, 3100u) << "returns as soon as the line came";
  EXPECT_EQ(channel.UnsolicitedText(), "+CMTI: \"SM\",2\r\n");

  // One that came before the wait counts; none at all ends at the time limit.
  transport.chunks = {"+CUSD: 2\r\n"};
  channel.ReadInput();
  EXPECT_EQ(channel.WaitForUnsolicited("+CUSD:", 0)->entry, "+CUSD: 2");
  const uint32_t before = clock.TickCount();
  EXPECT_FALSE(channel.WaitForUnsolicited("+CUSD:", 5000));
  EXPECT_EQ(clock.TickCount() - before, 5000u);
  EXPECT_EQ(channel.Status(), rc::kOk);
}

TEST(CommandChannel, AWaitForAnUnaskedLineEndsWhenTheLinkFails) {
  VirtualClock clock;
  FakeTransport transport(clock);
  CommandChannel channel(clock);
  channel.Attach(&transport);
  transport.status = rc::kReceiveError;
  const uint32_t before = clock.TickCount();
  EXPECT_FALSE(channel.WaitForUnsolicited("+CUSD:", 30000));
  EXPECT_EQ(channel.Status(), rc::kReceiveError);
  EXPECT_LT(clock.TickCount() - before, 100u) << "no wait on a dead link";
}

}  // namespace
