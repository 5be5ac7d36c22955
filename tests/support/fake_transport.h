// An in-process transport for the command channel: what the channel writes goes to a peer (a
// test), and each read hands over the next chunk the peer queued, so a test decides exactly
// where the phone's bytes are cut. Waits take time on the virtual clock.
#pragma once
#include <deque>
#include <functional>
#include <string>

#include "link/transport.h"
#include "platform/clock.h"

namespace testing_support {

class FakeTransport : public Transport {
 public:
  explicit FakeTransport(platform::Clock& clock) : clock_(clock) {}
  int Open() override {
    open = true;
    return 1;
  }
  int Close() override {
    open = false;
    return 1;
  }
  bool Ready() override { return open; }
  std::string Read() override;
  int Write(const std::string& text) override;
  void WaitReadable(uint32_t ms) override;
  int Status() const override { return status; }

  bool open = true;
  int status = 1;
  std::deque<std::string> chunks;  // handed over one a read
  std::string written;
  std::function<void(const std::string&)> on_write;  // the phone

 private:
  platform::Clock& clock_;
};

}  // namespace testing_support
