// The native serial device over a real pseudo-terminal, with a responder on the other side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "link/com_port.h"
#include "link/command_channel.h"

namespace {

class PtyResponder {
 public:
  PtyResponder() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    slave_name_ = ptsname(master_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~PtyResponder() {
    stop_ = true;
    thread_.join();
    close(master_);
  }
  const std::string& slave() const { return slave_name_; }

 private:
  void Serve() {
    std::string line;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      char buf[256];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      line.append(buf, static_cast<size_t>(n));
      std::size_t cr;
      while ((cr = line.find('\r')) != std::string::npos) {
        std::string cmd = line.substr(0, cr + 1);
        line.erase(0, cr + 1);
        std::string answer = cmd + (cmd == "AT\r" ? "\r\nOK\r\n" : "\r\nERROR\r\n");
        (void)!write(master_, answer.data(), answer.size());
      }
    }
  }
  int master_;
  std::string slave_name_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

TEST(ComPortPty, ExchangesAtOverARealTerminal) {
  PtyResponder responder;
  setenv("PAGEWREN_COM7", responder.slave().c_str(), 1);
  CComPort port;
  port.port_number = 7;
  port.baud_rate = 115200;
  ASSERT_EQ(port.Open(), 1) << responder.slave();
  CommandChannel channel;
  channel.Attach(&port);
  EXPECT_EQ(channel.SendCommand("AT\r", "", 2000), "OK\r\n");
  EXPECT_EQ(channel.SendCommand("ATX9\r", "", 2000), "ERROR\r\n");
  EXPECT_EQ(port.Close(), 1);
  unsetenv("PAGEWREN_COM7");
}

TEST(ComPortPty, AMissingDeviceCannotBeOpened) {
  setenv("PAGEWREN_COM8", "/nonexistent/tty", 1);
  CComPort port;
  port.port_number = 8;
  EXPECT_EQ(port.Open(), -1);
  EXPECT_EQ(port.status, -2);
  unsetenv("PAGEWREN_COM8");
}

}  // namespace
