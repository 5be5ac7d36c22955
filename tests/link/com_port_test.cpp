#include "link/com_port.h"

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "tests/support/fake_system.h"

using testing_support::FakeSystem;

namespace {

class ComPortTest : public ::testing::Test {
 protected:
  FakeSystem system_;
  CComPort port_{system_.clock, system_.NewSerialDevice()};

  void OpenPort() {
    port_.port_number = 1;
    port_.baud_rate = 9600;
    ASSERT_EQ(port_.Open(), 1);
  }
};

TEST_F(ComPortTest, OpenChecksPortAndRateRangesWithoutTouchingTheDevice) {
  struct Case {
    int port, baud, result, status;
  } cases[] = {
      {0, 9600, -1, rc::kBadPortOrDevice},
      {64, 9600, -1, rc::kBadPortOrDevice},
      {1, 1199, -1, rc::kBadPortOrDevice},
      {1, 115201, -1, rc::kBadPortOrDevice},
      {1, 1200, 1, rc::kOk},
      {63, 115200, 1, rc::kOk},
  };
  for (const Case& c : cases) {
    CComPort port(system_.clock, system_.NewSerialDevice());
    port.port_number = c.port;
    port.baud_rate = c.baud;
    int opens_before = system_.line->opens;
    EXPECT_EQ(port.Open(), c.result) << c.port << " " << c.baud;
    EXPECT_EQ(port.status, c.status) << c.port << " " << c.baud;
    EXPECT_EQ(system_.line->opens - opens_before, c.result == 1 ? 1 : 0);
    port.Close();
  }
}

TEST_F(ComPortTest, OpenFailuresReportTheirCause) {
  system_.line->present = false;
  port_.port_number = 3;
  EXPECT_EQ(port_.Open(), -1);
  EXPECT_EQ(port_.status, rc::kOpenFailed);
  EXPECT_FALSE(port_.IsOpen());

  system_.line->present = true;
  system_.line->refuse_settings = true;
  EXPECT_EQ(port_.Open(), -1);
  EXPECT_EQ(port_.status, rc::kBadPortOrDevice);
  EXPECT_FALSE(port_.IsOpen()) << "a port whose settings were refused is closed again";
}

TEST_F(ComPortTest, ReopenIsRefusedAndThePortStaysUsable) {
  OpenPort();
  EXPECT_EQ(port_.Open(), -1);
  EXPECT_EQ(port_.status, rc::kAlreadyOpen);
  EXPECT_TRUE(port_.IsOpen());
  EXPECT_EQ(port_.Write("AT\r"), 3);
}

TEST_F(ComPortTest, CloseTwiceIsFine) {
  OpenPort();
  EXPECT_EQ(port_.Close(), 1);
  EXPECT_EQ(port_.Close(), 1);
  EXPECT_EQ(port_.status, rc::kOk);

  OpenPort();
  system_.line->refuse_close = true;
  EXPECT_EQ(port_.Close(), -1);
  EXPECT_EQ(port_.status, rc::kCloseFailed);
  EXPECT_TRUE(port_.IsOpen());
}

TEST_F(ComPortTest, ReadTakesAtMost1024BytesAChunk) {
  OpenPort();
  std::string big(2500, 'x');
  system_.line->Feed(big);
  EXPECT_EQ(port_.Read().size(), 1024u);
  EXPECT_EQ(port_.Read().size(), 1024u);
  EXPECT_EQ(port_.Read().size(), 452u);
  EXPECT_EQ(port_.Read(), "");
}

TEST_F(ComPortTest, ZeroBytesAreReadLikeAnyOther) {
  OpenPort();
  system_.line->Feed(std::string("AB\0CD", 5));
  EXPECT_EQ(port_.Read(), std::string("AB\0CD", 5));
  system_.line->Feed(std::string("\0XY", 3));
  EXPECT_EQ(port_.Read(), std::string("\0XY", 3));
  EXPECT_EQ(port_.status, rc::kOk);
}

TEST_F(ComPortTest, ALineErrorFailsOneReadOnly) {
  OpenPort();
  system_.line->Feed("OK\r\n");
  system_.line->line_error = true;
  EXPECT_EQ(port_.Read(), "");
  EXPECT_EQ(port_.status, rc::kReceiveError);
  EXPECT_EQ(port_.Read(), "OK\r\n");
}

TEST_F(ComPortTest, AStalledReadGivesUpAfterOneSecond) {
  OpenPort();
  system_.line->Feed("late");
  system_.line->stall_reads = true;
  uint64_t before = system_.clock.slept();
  EXPECT_EQ(port_.Read(), "");
  EXPECT_EQ(port_.status, rc::kReceiveError);
  EXPECT_GE(system_.clock.slept() - before, 1000u);
  EXPECT_LE(system_.clock.slept() - before, 1100u);
}

TEST_F(ComPortTest, WriteBoundsAndStatuses) {
  EXPECT_EQ(port_.Write("AT\r"), 0);
  EXPECT_EQ(port_.status, rc::kNotConnected);
  OpenPort();
  EXPECT_EQ(port_.Write(""), 0);
  EXPECT_EQ(port_.status, rc::kOk);

  system_.line->write_bound = 0;  // the device never takes a byte
  uint64_t before = system_.clock.slept();
  EXPECT_EQ(port_.Write("AT\r"), 0);
  EXPECT_EQ(port_.status, rc::kWriteFailed);
  EXPECT_GE(system_.clock.slept() - before, 2000u);
  EXPECT_LE(system_.clock.slept() - before, 2100u);
}

TEST_F(ComPortTest, WaitReadableReturnsWhenBytesArrive) {
  OpenPort();
  system_.line->Feed("OK", 7);
  uint32_t start = system_.clock.TickCount();
  port_.WaitReadable(20);
  EXPECT_EQ(system_.clock.TickCount() - start, 7u);
  port_.WaitReadable(20);
  EXPECT_EQ(system_.clock.TickCount() - start, 7u) << "bytes waiting: no wait at all";
  EXPECT_EQ(port_.Read(), "OK");
  port_.WaitReadable(20);
  EXPECT_EQ(system_.clock.TickCount() - start, 27u);
}

TEST_F(ComPortTest, ControlLines) {
  OpenPort();
  system_.line->events.clear();
  EXPECT_EQ(port_.SetDtrRts(2), 1);
  EXPECT_EQ(system_.line->events, (std::vector<std::string>{"DTR-", "RTS+"}));
  struct Case {
    bool dsr, cts, fails;
    int expected;
  } cases[] = {{true, true, false, 1},
               {true, false, false, 1},
               {false, true, false, 2},
               {false, false, false, 0},
               {true, true, true, 0}};
  for (const Case& c : cases) {
    system_.line->dsr = c.dsr;
    system_.line->cts = c.cts;
    system_.line->modem_status_fails = c.fails;
    EXPECT_EQ(port_.GetDsrCts(), c.expected);
  }
}

}  // namespace
