// A clock that moves only when someone sleeps, so tests of waits and time-outs run instantly.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace testing_support {

class VirtualClock : public platform::Clock {
 public:
  explicit VirtualClock(uint32_t start = 100000) : now_(start) {}
  VirtualClock(const VirtualClock&) = delete;  // drivers and fakes hold on to it
  VirtualClock& operator=(const VirtualClock&) = delete;
  uint32_t TickCount() override { return now_; }
  void Sleep(uint32_t ms) override {
    now_ += ms;
    slept_ += ms;
    for (auto& hook : on_advance) hook(now_);
  }
  void Advance(uint32_t ms) { Sleep(ms); }
  uint64_t slept() const { return slept_; }

  // Called after every advance with the new time.
  std::vector<std::function<void(uint32_t)>> on_advance;

 private:
  uint32_t now_;
  uint64_t slept_ = 0;
};

}  // namespace testing_support
