// The model behind the serial double, through the real serial transport.
#include "tests/support/simulated_phone.h"

#include <gtest/gtest.h>

#include "link/com_port.h"
#include "link/command_channel.h"

namespace {

using testing_support::FakeSystem;
using testing_support::SimulatedPhone;

// Members are built in this order and destroyed in reverse: phone, port and channel are made from
// system or its clock, so system has to come first.
class SimulatedPhoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port.port_number = 1;
    ASSERT_EQ(port.Open(), 1);
    channel.Attach(&port);
  }
  void TearDown() override { port.Close(); }

  FakeSystem system;
  SimulatedPhone phone{system};
  CComPort port{system.clock, system.NewSerialDevice()};
  CommandChannel channel{system.clock};
};

TEST_F(SimulatedPhoneTest, AnswersTheTransportAndRecordsTheExchange) {
  EXPECT_EQ(channel.SendCommand("AT\r", "", 2000), "OK\r\n");
  EXPECT_EQ(channel.SendCommand("AT+CGMM\r", "", 2000), "GSM Phone\r\nOK\r\n");
  EXPECT_EQ(phone.Commands(), (std::vector<std::string>{"AT\r", "AT+CGMM\r"}));
  const auto& transcript = phone.Transcript();
  ASSERT_GE(transcript.size(), 4u);
  EXPECT_TRUE(transcript[0].from_host);
  EXPECT_EQ(transcript[0].bytes, "AT\r");
  EXPECT_EQ(transcript[1].bytes, "AT\r");  // the echo
  EXPECT_EQ(transcript[2].bytes, "\r\nOK\r\n");
  // The time is virtual, so the 20 ms between command and answer can be compared exactly.
  EXPECT_EQ(transcript[2].time_ms - transcript[0].time_ms, 20u);
}

// The clock is not advanced between the ring and the read, so any delay on an injected line would
// leave the read empty.
TEST_F(SimulatedPhoneTest, InjectionsReachTheLineAtOnce) {
  phone.model().Ring("+4930123");
  EXPECT_EQ(port.Read(), "\r\nRING\r\n");
}

TEST_F(SimulatedPhoneTest, SplitAnswersArriveInTwoReads) {
  phonesim::Faults faults;
  // The split counts bytes of the answer, not of the echo. With the answer due at 20 ms, the read
  // at 30 ms finds the echo and the first 3 bytes, CR, LF and O; the other 3 follow 100 ms later,
  // before the read at 130 ms.
  faults.split_at = 3;
  faults.split_gap_ms = 100;
  phone.model().SetFaults(faults);
  port.Write("AT\r");
  system.clock.Advance(30);
  EXPECT_EQ(port.Read(), "AT\r\r\nO");
  system.clock.Advance(100);
  EXPECT_EQ(port.Read(), "K\r\n");
}

TEST_F(SimulatedPhoneTest, LineErrorsAndADroppedLine) {
  phone.InjectLineError();
  // The error shows as an empty read with status -7.
  EXPECT_EQ(port.Read(), "");
  EXPECT_EQ(port.status, -7);

  phone.DropLine();
  EXPECT_EQ(port.GetDsrCts(), 0);
  EXPECT_EQ(channel.SendCommand("AT\r", "", 1000), "");
  // The restored line works again without a new Open or Attach.
  phone.RestoreLine();
  EXPECT_EQ(port.GetDsrCts(), 1);
  EXPECT_EQ(channel.SendCommand("AT\r", "", 1000), "OK\r\n");
}

}  // namespace
