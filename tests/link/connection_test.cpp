#include "link/connection.h"

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "tests/support/fake_system.h"

namespace {

using testing_support::FakeSystem;

class ConnectionTest : public ::testing::Test {
 protected:
  FakeSystem system_;
  CConnection link_{system_.services()};
  void ConnectSerial() {
    link_.connection_mode = 1;
    link_.port_number = 4;
    link_.baud_rate = 19200;
    ASSERT_EQ(link_.Connect(), 1);
  }
};

TEST_F(ConnectionTest, SerialModeCopiesPortAndRate) {
  ConnectSerial();
  EXPECT_EQ(system_.line->port, 4);
  EXPECT_EQ(system_.line->baud, 19200);
  EXPECT_EQ(link_.IsOpen(), 1);
  EXPECT_EQ(link_.Connect(), -1);
  EXPECT_EQ(link_.Status(), rc::kAlreadyOpen);
  EXPECT_EQ(link_.Disconnect(), 1);
  EXPECT_EQ(link_.IsOpen(), 0);
}

TEST_F(ConnectionTest, InfraredModeUsesTheIrCommTransport) {
  link_.connection_mode = 0;
  EXPECT_EQ(link_.Connect(), -1);  // no phone in range yet
  EXPECT_EQ(link_.Status(), rc::kBadPortOrDevice);
  system_.air->in_range.push_back(testing_support::FakeIrdaPhone{});
  ASSERT_EQ(link_.Connect(), 1);
  EXPECT_EQ(system_.line->opens, 0);
  EXPECT_EQ(link_.IsOpen(), 1);
  system_.air->on_write = [this](const std::string&) { system_.air->input += "\r\nOK\r\n"; };
  EXPECT_EQ(link_.SendCommand("AT\r", "", 2000), "OK\r\n");
  EXPECT_EQ(system_.air->written, "AT\r");
  system_.air->Drop();
  EXPECT_EQ(link_.SendCommand("AT\r", "", 2000), "");
  EXPECT_EQ(link_.Status(), rc::kNotConnected);
  EXPECT_EQ(link_.Disconnect(), 1);
  EXPECT_EQ(link_.IsOpen(), 0);
}

TEST_F(ConnectionTest, LinesReadBetweenCommandsAreSetAsideUntilDropped) {
  ConnectSerial();
  system_.line->Feed("+CMTI: \"SM\",1\r\nRING\r\n+CMTI: \"SM\",2");
  link_.ReadInput();
  EXPECT_EQ(link_.UnsolicitedText(), "+CMTI: \"SM\",1\r\nRING\r\n");
  EXPECT_EQ(link_.DropUnsolicited(20), 15u) << "only whole lines go";
  EXPECT_EQ(link_.UnsolicitedText(), "RING\r\n");
  system_.line->Feed("\r\n");
  link_.ReadInput();
  EXPECT_EQ(link_.UnsolicitedText(), "RING\r\n+CMTI: \"SM\",2\r\n");
  EXPECT_EQ(link_.DropUnsolicited(1000), 21u);
  EXPECT_EQ(link_.UnsolicitedText(), "");
  // Closing forgets what was set aside.
  system_.line->Feed("RING\r\n");
  link_.ReadInput();
  EXPECT_EQ(link_.Disconnect(), 1);
  ConnectSerial();
  EXPECT_EQ(link_.UnsolicitedText(), "");
}

TEST_F(ConnectionTest, SendCommandCopiesTheChannelStatus) {
  link_.connection_mode = 1;
  EXPECT_EQ(link_.SendCommand("AT\r", "", 2000), "");
  EXPECT_EQ(link_.Status(), rc::kNotConnected);
  ConnectSerial();
  system_.line->write_bound = 1;
  EXPECT_EQ(link_.SendCommand("AT\r", "", 2000), "");
  EXPECT_EQ(link_.Status(), rc::kWriteFailed);
  system_.line->write_bound = SIZE_MAX;
  system_.line->on_write = [this](const std::string&) { system_.line->Feed("\r\nOK\r\n", 50); };
  EXPECT_EQ(link_.SendCommand("AT\r", "", 2000), "OK\r\n");
  EXPECT_EQ(link_.Status(), rc::kOk);
}

}  // namespace
