// The native serial device over a real pseudo-terminal, with a responder on the other side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/com_port.h"
#include "link/command_channel.h"
#include "platform/clock.h"
#include "platform/serial_device.h"

namespace {

// A pseudo-terminal whose far end is COM port `number` while the object lives; the test (or a
// responder) plays the phone on `master()`.
class PtyAsComPort {
 public:
  explicit PtyAsComPort(int number) : variable_("PAGEWREN_COM" + std::to_string(number)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return;
    grantpt(master_);
    unlockpt(master_);
    setenv(variable_.c_str(), ptsname(master_), 1);
  }
  ~PtyAsComPort() {
    HangUp();
    unsetenv(variable_.c_str());
  }
  int master() const { return master_; }
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  std::string variable_;
  int master_;
};

// The serial transport on the system's own device and clock, as a program has it.
struct SystemComPort : CComPort {
  explicit SystemComPort(int number)
      : CComPort(platform::RealClock(), platform::CreateSystemSerialDevice()) {
    port_number = number;
  }
};

// Answers "AT" with OK and every other command with ERROR, echo on.
class PtyResponder {
 public:
  explicit PtyResponder(int master) : master_(master), thread_([this] { Serve(); }) {}
  ~PtyResponder() {
    stop_ = true;
    thread_.join();
  }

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
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(ComPortPty, ExchangesAtOverARealTerminal) {
  PtyAsComPort pty(7);
  ASSERT_GE(pty.master(), 0);
  PtyResponder responder(pty.master());
  SystemComPort port(7);
  port.baud_rate = 115200;
  ASSERT_EQ(port.Open(), 1);
  CommandChannel channel(platform::RealClock());
  channel.Attach(&port);
  EXPECT_EQ(channel.SendCommand("AT\r", "", 2000), "OK\r\n");
  EXPECT_EQ(channel.SendCommand("ATX9\r", "", 2000), "ERROR\r\n");
  EXPECT_EQ(port.Close(), 1);
}

// Counts the watch's notices, which come from its own thread.
struct Notices {
  std::mutex mutex;
  std::condition_variable came;
  int count = 0;

  std::function<void()> Notice() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex);
      ++count;
      came.notify_all();
    };
  }
  // Waits (at most a generous while, for a loaded machine) until `n` notices came.
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    return came.wait_for(lock, std::chrono::seconds(10), [&] { return count >= n; });
  }
  int Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return count;
  }
};

TEST(ComPortPty, ArrivingBytesWakeTheWatchOncePerArming) {
  PtyAsComPort pty(9);
  ASSERT_GE(pty.master(), 0);
  SystemComPort port(9);
  ASSERT_EQ(port.Open(), 1);
  CommandChannel channel(platform::RealClock());
  channel.Attach(&port);
  Notices notices;
  ASSERT_TRUE(port.NotifyReadable(notices.Notice()));
  EXPECT_EQ(notices.Count(), 0) << "nothing has arrived";

  const std::string ring = "\r\nRING\r\n";
  pty.Send(ring);
  ASSERT_TRUE(notices.WaitFor(1));
  // Not armed again: more bytes, left unread for a while, bring no second notice.
  pty.Send(ring);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(notices.Count(), 1);
  // Armed while bytes wait: a notice at once. The notice never read them: the channel does.
  ASSERT_TRUE(port.NotifyReadable(notices.Notice()));
  ASSERT_TRUE(notices.WaitFor(2));
  channel.ReadInput();
  EXPECT_EQ(channel.UnsolicitedText(), "RING\r\nRING\r\n");

  // Armed with nothing waiting, then closed: the watch stops, and no notice comes after.
  ASSERT_TRUE(port.NotifyReadable(notices.Notice()));
  EXPECT_EQ(port.Close(), 1);
  const int after_close = notices.Count();
  pty.Send(ring);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(notices.Count(), after_close);
  EXPECT_FALSE(port.NotifyReadable(notices.Notice())) << "a closed port cannot be watched";
}

TEST(ComPortPty, AHungUpLineIsToldOnceAndThenNotWatched) {
  PtyAsComPort pty(10);
  ASSERT_GE(pty.master(), 0);
  SystemComPort port(10);
  ASSERT_EQ(port.Open(), 1);
  Notices notices;
  ASSERT_TRUE(port.NotifyReadable(notices.Notice()));
  pty.HangUp();
  ASSERT_TRUE(notices.WaitFor(1));
  // The host falls back to its timer rather than being woken without end.
  EXPECT_FALSE(port.NotifyReadable(notices.Notice()));
  EXPECT_EQ(notices.Count(), 1);
  EXPECT_EQ(port.Close(), 1);
}

TEST(ComPortPty, AMissingDeviceCannotBeOpened) {
  setenv("PAGEWREN_COM8", "/nonexistent/tty", 1);
  SystemComPort port(8);
  EXPECT_EQ(port.Open(), -1);
  EXPECT_EQ(port.status, -2);
  unsetenv("PAGEWREN_COM8");
}

}  // namespace
