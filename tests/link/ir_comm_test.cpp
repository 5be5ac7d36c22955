#include "link/ir_comm.h"

#include "link/command_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/result_codes.h"
#include "tests/support/fake_system.h"

namespace {

using testing_support::FakeIrdaPhone;
using testing_support::FakeSystem;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

class IrCommTest : public ::testing::Test {
 protected:
  IrCommTest() { system_.air->in_range.push_back(FakeIrdaPhone{}); }
  // The phone answers every write with `answer`.
  void Answer(const std::string& answer) {
    system_.air->on_write = [this, answer](const std::string&) { system_.air->input += answer; };
  }
  // One exchange through the command channel over this link.
  std::string Send(const std::string& command) {
    CommandChannel channel(system_.clock);
    channel.Attach(ir_.get());
    std::string answer = channel.SendCommand(command, "", 2000);
    channel_status_ = channel.Status();
    return answer;
  }
  void ExpectNothingHeld() {
    EXPECT_EQ(system_.air->sockets_held, 0);
    EXPECT_EQ(ir_->connected, 0);
  }

  FakeSystem system_;
  std::unique_ptr<CIrComm> ir_ = std::make_unique<CIrComm>(system_.clock, system_.NewIrdaSocket());
  int channel_status_ = 0;
};

TEST_F(IrCommTest, OpenConnectsToTheFirstPhoneInNineWireMode) {
  system_.air->in_range.push_back(FakeIrdaPhone{0x01020304});
  EXPECT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->status, rc::kOk);
  EXPECT_EQ(ir_->connected, 1);
  EXPECT_EQ(ir_->IsOpen(), 1);
  ASSERT_EQ(system_.air->connects.size(), 1u);
  EXPECT_EQ(system_.air->connects[0], FakeIrdaPhone{}.id);
  EXPECT_EQ(system_.air->nine_wire_set, 1);
  ASSERT_EQ(system_.air->ias_queries.size(), 1u);
  EXPECT_EQ(system_.air->ias_queries[0],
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
       [](auto& air) {
         air.in_range[0].parameters = Bytes({0x00, 0x01});
       }},
      {"9-wire option refused", [](auto& air) { air.refuse_nine_wire = true; }},
      {"connect refused", [](auto& air) { air.in_range[0].accepts_connect = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem fake;
    fake.air->in_range.push_back(FakeIrdaPhone{});
    c.arrange(*fake.air);
    CIrComm ir(fake.clock, fake.NewIrdaSocket());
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
    FakeSystem fake;
    fake.air->in_range.push_back(FakeIrdaPhone{});
    fake.air->in_range[0].parameters = c.parameters;
    CIrComm ir(fake.clock, fake.NewIrdaSocket());
    EXPECT_EQ(ir.Open(), c.result);
    EXPECT_EQ(ir.status, c.result == 1 ? rc::kOk : rc::kBadPortOrDevice);
    EXPECT_EQ(fake.air->sockets_held, c.result == 1 ? 1 : 0);
  }
}

TEST_F(IrCommTest, NoSocketGivesMinus2) {
  system_.air->can_create = false;
  EXPECT_EQ(ir_->Open(), -1);
  EXPECT_EQ(ir_->status, rc::kOpenFailed);
  EXPECT_EQ(system_.air->enumerations, 0);

  FakeSystem no_library;
  no_library.air->library_started = false;
  no_library.air->in_range.push_back(FakeIrdaPhone{});
  CIrComm ir(no_library.clock, no_library.NewIrdaSocket());
  EXPECT_EQ(ir.status, rc::kOpenFailed);
  EXPECT_EQ(ir.Open(), -1);
  EXPECT_EQ(ir.status, rc::kOpenFailed);
}

TEST_F(IrCommTest, OpenOnALiveLinkGivesMinus4AndKeepsIt) {
  ASSERT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->Open(), -1);
  EXPECT_EQ(ir_->status, rc::kAlreadyOpen);
  EXPECT_EQ(system_.air->connects.size(), 1u);
  EXPECT_EQ(system_.air->sockets_held, 1);
  Answer("\r\nOK\r\n");
  EXPECT_EQ(Send("AT\r"), "OK\r\n");
}

TEST_F(IrCommTest, CloseEndsTheLink) {
  EXPECT_EQ(ir_->Close(), 1);  // closed already: nothing to do
  ASSERT_EQ(ir_->Open(), 1);
  system_.air->input = "RING\r\n";
  EXPECT_EQ(ir_->Read(), "RING\r\n");
  EXPECT_EQ(ir_->Close(), 1);
  EXPECT_EQ(ir_->status, rc::kOk);
  ExpectNothingHeld();
  EXPECT_EQ(ir_->IsOpen(), 0);
  EXPECT_EQ(ir_->Read(), "");
  EXPECT_EQ(ir_->status, rc::kNotConnected);
}

TEST_F(IrCommTest, ARefusedCloseGivesMinus2AndTheLinkStays) {
  ASSERT_EQ(ir_->Open(), 1);
  system_.air->refuse_close = true;
  EXPECT_EQ(ir_->Close(), -1);
  EXPECT_EQ(ir_->status, rc::kOpenFailed);
  EXPECT_EQ(ir_->connected, 1);
  system_.air->refuse_close = false;
  EXPECT_EQ(ir_->Close(), 1);
  ExpectNothingHeld();
}

TEST_F(IrCommTest, DestructionClosesTheSocket) {
  ASSERT_EQ(ir_->Open(), 1);
  EXPECT_EQ(system_.air->sockets_held, 1);
  ir_.reset();
  EXPECT_EQ(system_.air->sockets_held, 0);
  EXPECT_FALSE(system_.air->linked);
}

TEST_F(IrCommTest, APhoneBackInRangeIsReconnectedByTheNextOperation) {
  ASSERT_EQ(ir_->Open(), 1);
  system_.air->Drop();
  system_.air->in_range.push_back(FakeIrdaPhone{});
  Answer("\r\nOK\r\n");
  EXPECT_EQ(Send("AT\r"), "OK\r\n");
  EXPECT_EQ(channel_status_, rc::kOk);
  EXPECT_EQ(system_.air->connects.size(), 2u);
  EXPECT_EQ(system_.air->sockets_held, 1);
}

TEST_F(IrCommTest, APhoneOutOfRangeGetsOneReconnectThenMinus5) {
  ASSERT_EQ(ir_->Open(), 1);
  system_.air->Drop();
  const int enumerations = system_.air->enumerations;
  EXPECT_EQ(Send("AT\r"), "");
  EXPECT_EQ(channel_status_, rc::kNotConnected);
  EXPECT_EQ(system_.air->enumerations, enumerations + 1);
  EXPECT_TRUE(system_.air->written.empty());
  // Still counted as connected, holding no socket; later operations fail at once.
  EXPECT_EQ(ir_->connected, 1);
  EXPECT_EQ(system_.air->sockets_held, 0);
  EXPECT_EQ(ir_->Write("AT\r"), 0);
  EXPECT_EQ(ir_->status, rc::kNotConnected);
  EXPECT_EQ(ir_->IsOpen(), 0);
  EXPECT_EQ(system_.air->enumerations, enumerations + 1);
  // Open replaces the dead link once the phone is back.
  system_.air->in_range.push_back(FakeIrdaPhone{});
  EXPECT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->IsOpen(), 1);
}

TEST_F(IrCommTest, ADeadLinkClosesCleanly) {
  ASSERT_EQ(ir_->Open(), 1);
  system_.air->Drop();
  EXPECT_EQ(ir_->IsOpen(), 0);
  EXPECT_EQ(ir_->Close(), 1);
  EXPECT_EQ(ir_->status, rc::kOk);
  ExpectNothingHeld();
}

TEST_F(IrCommTest, AWriteNotSentWholeGivesMinus6) {
  ASSERT_EQ(ir_->Open(), 1);
  system_.air->send_bound = 3;
  EXPECT_EQ(ir_->Write("AT+CGMI\r"), 3);
  system_.air->send_bound = 0;
  EXPECT_EQ(ir_->Write("AT\r"), 0);
  EXPECT_EQ(ir_->status, rc::kWriteFailed);
}

TEST_F(IrCommTest, ReadTakesAtMost1024BytesZeroBytesIncluded) {
  ASSERT_EQ(ir_->Open(), 1);
  EXPECT_EQ(ir_->Read(), "");
  EXPECT_EQ(ir_->status, rc::kOk);
  system_.air->input = std::string(1500, 'x');
  EXPECT_EQ(ir_->Read().size(), 1024u);
  EXPECT_EQ(ir_->Read().size(), 476u);
  system_.air->input = std::string("AB\0CD", 5);
  EXPECT_EQ(ir_->Read(), std::string("AB\0CD", 5));
  system_.air->input = "OK";
  system_.air->receive_fails = true;
  EXPECT_EQ(ir_->Read(), "");
  EXPECT_EQ(ir_->status, rc::kReceiveError);
}

TEST_F(IrCommTest, WaitReadableEndsWhenBytesArriveOrTheTimeIsUp) {
  ASSERT_EQ(ir_->Open(), 1);
  const uint32_t start = system_.clock.TickCount();
  ir_->WaitReadable(20);
  EXPECT_GE(system_.clock.TickCount() - start, 20u);
  system_.air->input = "OK";
  const uint32_t again = system_.clock.TickCount();
  ir_->WaitReadable(20);
  EXPECT_LE(system_.clock.TickCount() - again, 1u);
}

TEST_F(IrCommTest, AnAnswerEndingInTwoCarriageReturnsGetsOk) {
  ASSERT_EQ(ir_->Open(), 1);
  const struct {
    std::string answer, result;
  } cases[] = {
      {"\r\n+CPBR: 1,\"123\",129,\"A\"\r\r", "+CPBR: 1,\"123\",129,\"A\"\r\nOK\r\n"},
      {"\r\nERROR\r\r", "ERROR\r\n"},  // a failure is never made a success
      {"\r\n+CME ERROR: 10\r\r", "+CME ERROR: 10\r\n"},
      {"\r\n+CPBR: 2\r\n", "+CPBR: 2\r\n"},  // no "\r\r": a plain time-out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Answer(c.answer);
    EXPECT_EQ(Send("AT+CPBR=1\r"), c.result);
  }
}

TEST(IrCommNative, ThisSystemHasNoIrdaSocket) {
  CIrComm ir(platform::RealClock(), platform::CreateSystemIrdaSocket());
  EXPECT_EQ(ir.status, rc::kOk);
  EXPECT_EQ(ir.Open(), -1);
  EXPECT_EQ(ir.status, rc::kOpenFailed);
  EXPECT_EQ(ir.IsOpen(), 0);
  EXPECT_EQ(ir.Close(), 1);
}

}  // namespace
