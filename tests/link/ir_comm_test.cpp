#include "link/ir_comm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/result_codes.h"
#include "tests/support/fake_irda.h"
#include "tests/support/virtual_clock.h"

namespace {

using testing_support::FakeIrdaPhone;
using testing_support::ScopedFakeIrda;
using testing_support::ScopedVirtualClock;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

class IrCommTest : public ::testing::Test {
 protected:
  IrCommTest() { fake_.air->in_range.push_back(FakeIrdaPhone{}); }
  // The phone answers every write with `answer`.
  void Answer(const std::string& answer) {
    fake_.air->on_write = [this, answer](const std::string&) { fake_.air->input += answer; };
  }
  void ExpectNothingHeld() {
    EXPECT_EQ(fake_.air->sockets_held, 0);
    EXPECT_EQ(ir_->connected, 0);
  }

  ScopedVirtualClock clock_;
  ScopedFakeIrda fake_;
  std::unique_ptr<CIrComm> ir_ = std::make_unique<CIrComm>();
};

TEST_F(IrCommTest, OpenConnectsToTheFirstPhoneInNineWireMode) {
  fake_.air->in_range.push_back(FakeIrdaPhone{0x01020304});
  EXPECT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->status, rc::kOk);
  EXPECT_EQ(ir_->connected, 1);
  EXPECT_EQ(ir_->IsOpen(), 1);
  ASSERT_EQ(fake_.air->connects.size(), 1u);
  EXPECT_EQ(fake_.air->connects[0], FakeIrdaPhone{}.id);
  EXPECT_EQ(fake_.air->nine_wire_set, 1);
  ASSERT_EQ(fake_.air->ias_queries.size(), 1u);
  EXPECT_EQ(fake_.air->ias_queries[0],
            std::to_string(FakeIrdaPhone{}.id) + "/IrDA:IrCOMM/Parameters");
}

// Each way a phone can fail to qualify: -3, and no socket stays open.
TEST_F(IrCommTest, OpenFailsWithMinus3AndLeavesNoSocket) {
  struct Case {
    const char* name;
    void (*arrange)(testing_support::FakeIrdaAir&);
  };
  const Case cases[] = {
      {"no phone in range", [](auto& air) { air.in_range.clear(); }},
      {"enumeration fails", [](auto& air) { air.enumeration_fails = true; }},
      {"no IrCOMM class", [](auto& air) { air.in_range[0].has_ircomm = false; }},
      {"parameters not an octet sequence", [](auto& air) { air.in_range[0].ias_type = 1; }},
      {"parameters shorter than 3 bytes",
       [](auto& air) { air.in_range[0].parameters = Bytes({0x00, 0x01}); }},
      {"9-wire option refused", [](auto& air) { air.refuse_nine_wire = true; }},
      {"connect refused", [](auto& air) { air.in_range[0].accepts_connect = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedFakeIrda fake;
    fake.air->in_range.push_back(FakeIrdaPhone{});
    c.arrange(*fake.air);
    CIrComm ir;
    EXPECT_EQ(ir.Open(), -1);
    EXPECT_EQ(ir.status, rc::kBadPortOrDevice);
    EXPECT_EQ(ir.connected, 0);
    EXPECT_EQ(fake.air->sockets_held, 0);
    EXPECT_TRUE(fake.air->connects.empty());
  }
}

TEST_F(IrCommTest, TheServiceTypeMustCarryTheNineWireBit) {
  const struct {
    const char* name;
    std::string parameters;
    int result;
  } cases[] = {
      {"9-wire only", Bytes({0x00, 0x01, 0x04}), 1},
      {"after another parameter", Bytes({0x01, 0x02, 0xAA, 0xBB, 0x00, 0x01, 0x06}), 1},
      {"followed by a port type", Bytes({0x00, 0x01, 0x0E, 0x01, 0x01, 0x02}), 1},
      {"3-wire only", Bytes({0x00, 0x01, 0x02}), -1},
      {"the bit in another parameter", Bytes({0x01, 0x01, 0x04}), -1},
      {"the bytes inside another value", Bytes({0x01, 0x03, 0x00, 0x01, 0x04}), -1},
      {"an empty service type", Bytes({0x00, 0x00, 0x04, 0x00}), -1},
      {"a length past the end", Bytes({0x01, 0xFF, 0x00, 0x01, 0x04}), -1},
      {"a service type cut short", Bytes({0x01, 0x00, 0x00, 0x01}), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedFakeIrda fake;
    fake.air->in_range.push_back(FakeIrdaPhone{});
    fake.air->in_range[0].parameters = c.parameters;
    CIrComm ir;
    EXPECT_EQ(ir.Open(), c.result);
    EXPECT_EQ(ir.status, c.result == 1 ? rc::kOk : rc::kBadPortOrDevice);
    EXPECT_EQ(fake.air->sockets_held, c.result == 1 ? 1 : 0);
  }
}

TEST_F(IrCommTest, NoSocketGivesMinus2) {
  fake_.air->can_create = false;
  EXPECT_EQ(ir_->Open(), -1);
  EXPECT_EQ(ir_->status, rc::kOpenFailed);
  EXPECT_EQ(fake_.air->enumerations, 0);

  ScopedFakeIrda no_library;
  no_library.air->library_started = false;
  no_library.air->in_range.push_back(FakeIrdaPhone{});
  CIrComm ir;
  EXPECT_EQ(ir.status, rc::kOpenFailed);
  EXPECT_EQ(ir.Open(), -1);
  EXPECT_EQ(ir.status, rc::kOpenFailed);
}

TEST_F(IrCommTest, OpenOnALiveLinkGivesMinus4AndKeepsIt) {
  ASSERT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->Open(), -1);
  EXPECT_EQ(ir_->status, rc::kAlreadyOpen);
  EXPECT_EQ(fake_.air->connects.size(), 1u);
  EXPECT_EQ(fake_.air->sockets_held, 1);
  Answer("\r\nOK\r\n");
  EXPECT_EQ(ir_->SendCommand("AT\r", "", 2000), "OK\r\n");
}

TEST_F(IrCommTest, CloseEndsTheLinkAndEmptiesTheBuffer) {
  EXPECT_EQ(ir_->Close(), 1);  // closed already: nothing to do
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->input = "RING\r\n";
  EXPECT_EQ(ir_->Read(), "RING\r\n");
  EXPECT_EQ(ir_->receive_buffer, "RING\r\n");
  EXPECT_EQ(ir_->Close(), 1);
  EXPECT_EQ(ir_->status, rc::kOk);
  EXPECT_EQ(ir_->receive_buffer, "");
  ExpectNothingHeld();
  EXPECT_EQ(ir_->IsOpen(), 0);
  EXPECT_EQ(ir_->Read(), "");
  EXPECT_EQ(ir_->status, rc::kNotConnected);
}

TEST_F(IrCommTest, ARefusedCloseGivesMinus2AndTheLinkStays) {
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->refuse_close = true;
  EXPECT_EQ(ir_->Close(), -1);
  EXPECT_EQ(ir_->status, rc::kOpenFailed);
  EXPECT_EQ(ir_->connected, 1);
  fake_.air->refuse_close = false;
  EXPECT_EQ(ir_->Close(), 1);
  ExpectNothingHeld();
}

TEST_F(IrCommTest, DestructionClosesTheSocket) {
  ASSERT_EQ(ir_->Open(), 1);
  EXPECT_EQ(fake_.air->sockets_held, 1);
  ir_.reset();
  EXPECT_EQ(fake_.air->sockets_held, 0);
  EXPECT_FALSE(fake_.air->linked);
}

TEST_F(IrCommTest, APhoneBackInRangeIsReconnectedByTheNextOperation) {
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->Drop();
  fake_.air->in_range.push_back(FakeIrdaPhone{});
  Answer("\r\nOK\r\n");
  EXPECT_EQ(ir_->SendCommand("AT\r", "", 2000), "OK\r\n");
  EXPECT_EQ(ir_->status, rc::kOk);
  EXPECT_EQ(fake_.air->connects.size(), 2u);
  EXPECT_EQ(fake_.air->sockets_held, 1);
}

TEST_F(IrCommTest, APhoneOutOfRangeGetsOneReconnectThenMinus5) {
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->Drop();
  const int enumerations = fake_.air->enumerations;
  EXPECT_EQ(ir_->SendCommand("AT\r", "", 2000), "");
  EXPECT_EQ(ir_->status, rc::kNotConnected);
  EXPECT_EQ(fake_.air->enumerations, enumerations + 1);
  EXPECT_TRUE(fake_.air->written.empty());
  // Still counted as connected, holding no socket; later operations fail at once.
  EXPECT_EQ(ir_->connected, 1);
  EXPECT_EQ(fake_.air->sockets_held, 0);
  EXPECT_EQ(ir_->Write("AT\r"), -1);
  EXPECT_EQ(ir_->status, rc::kNotConnected);
  EXPECT_EQ(ir_->IsOpen(), 0);
  EXPECT_EQ(fake_.air->enumerations, enumerations + 1);
  // Open replaces the dead link once the phone is back.
  fake_.air->in_range.push_back(FakeIrdaPhone{});
  EXPECT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->IsOpen(), 1);
}

TEST_F(IrCommTest, ADeadLinkClosesCleanly) {
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->Drop();
  EXPECT_EQ(ir_->IsOpen(), 0);
  EXPECT_EQ(ir_->Close(), 1);
  EXPECT_EQ(ir_->status, rc::kOk);
  ExpectNothingHeld();
}

TEST_F(IrCommTest, SendCommandStripsTheEchoAndTheLeadingLineEnds) {
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->input = "+CMTI: \"SM\",3\r\n";  // arrived before the command
  Answer("AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
  EXPECT_EQ(ir_->SendCommand("AT+CSQ\r", "", 2000), "+CSQ: 17,99\r\n\r\nOK\r\n");
  EXPECT_EQ(fake_.air->written, "AT+CSQ\r");
  EXPECT_EQ(ir_->receive_buffer.find("+CMTI:"), 0u);
}

TEST_F(IrCommTest, AnAnswerEndingInTwoCarriageReturnsGetsOk) {
  ASSERT_EQ(ir_->Open(), 1);
  const struct {
    std::string answer, exit, result;
  } cases[] = {
      {"+CPBR: 1,\"123\",129,\"A\"\r\r", "\r\r", "+CPBR: 1,\"123\",129,\"A\"\r\rOK"},
      {"\r\nOK\r\r", "", "OK\r\r"},  // holds "OK" already
      {"ERROR\r\r", "", "ERROR\r\r"},  // a failure is never made a success
      {"+CME ERROR: 10\r\r", "", "+CME ERROR: 10\r\r"},
      {"+CSQ: 17,99\r\n", "", "+CSQ: 17,99\r\n"},  // no "\r\r": a plain time-out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Answer(c.answer);
    EXPECT_EQ(ir_->SendCommand("AT\r", c.exit, 500), c.result);
  }
}

TEST_F(IrCommTest, ACommandNotSentWholeGivesMinus6) {
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->send_bound = 3;
  EXPECT_EQ(ir_->SendCommand("AT+CGMI\r", "", 2000), "");
  EXPECT_EQ(ir_->status, rc::kWriteFailed);
  fake_.air->send_bound = 0;
  EXPECT_EQ(ir_->Write("AT\r"), -1);
  EXPECT_EQ(ir_->status, rc::kWriteFailed);
  EXPECT_EQ(ir_->SendCommand("AT\r", "", 2000), "");
  EXPECT_EQ(ir_->status, rc::kWriteFailed);
}

TEST_F(IrCommTest, ReadTakesAtMost1024BytesAndStopsAtAZeroByte) {
  ASSERT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->Read(), "");
  EXPECT_EQ(ir_->status, rc::kOk);
  fake_.air->input = std::string(1500, 'x');
  EXPECT_EQ(ir_->Read().size(), 1024u);
  EXPECT_EQ(ir_->Read().size(), 476u);
  fake_.air->input = std::string("AB\0CD", 5);
  EXPECT_EQ(ir_->Read(), "AB");
  fake_.air->input = std::string("\0Z", 2);
  EXPECT_EQ(ir_->Read(), "");
  EXPECT_EQ(ir_->status, rc::kReceiveError);
  fake_.air->input = "OK";
  fake_.air->receive_fails = true;
  EXPECT_EQ(ir_->Read(), "");
  EXPECT_EQ(ir_->status, rc::kReceiveError);
  EXPECT_EQ(ir_->receive_buffer, std::string(1500, 'x') + "AB");
}

TEST_F(IrCommTest, WaitForRunsToItsTimeOutWhenNothingEnds) {
  ASSERT_EQ(ir_->Open(), 1);
  const uint32_t start = clock_.clock.TickCount();
  EXPECT_EQ(ir_->WaitFor("OK", "ERROR", "", 3000), "");
  EXPECT_GE(clock_.clock.TickCount() - start, 3000u);
  EXPECT_EQ(ir_->status, rc::kOk);
  fake_.air->input = "partial";
  EXPECT_EQ(ir_->WaitFor("OK", "", "", 100), "partial");
  EXPECT_EQ(ir_->WaitFor("OK", "", "", 0), "");
}

TEST_F(IrCommTest, WaitForStopsOnAnyEndString) {
  ASSERT_EQ(ir_->Open(), 1);
  fake_.air->input = "> ";
  const uint32_t start = clock_.clock.TickCount();
  EXPECT_EQ(ir_->WaitFor("OK", "ERROR", "> ", 5000), "> ");
  EXPECT_LT(clock_.clock.TickCount() - start, 100u);
}

TEST(IrCommNative, ThisSystemHasNoIrdaSocket) {
  CIrComm ir;
  EXPECT_EQ(ir.status, rc::kOk);
  EXPECT_EQ(ir.Open(), -1);
  EXPECT_EQ(ir.status, rc::kOpenFailed);
  EXPECT_EQ(ir.IsOpen(), 0);
  EXPECT_EQ(ir.Close(), 1);
}

}  // namespace
