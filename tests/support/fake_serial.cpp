/*
 * Imitates a serial device in memory, with its state in a shared FakeSerialLine that the test can
 * set and inspect. Feed queues bytes with a due time, Ready counts those due on the clock, and the
 * device's reads, error checks and waits build on that count. Writes are recorded and then passed
 * to the on_write callback, which may feed a reply. A read or write is settled at its start or
 * stays pending for good, as the poll methods never complete one.
 */
#include "tests/support/fake_serial.h"

#include <algorithm>

namespace testing_support {

void FakeSerialLine::Feed(const std::string& bytes, uint32_t delay_ms) {
  const uint32_t due = clock.TickCount() + delay_ms;
  for (char c : bytes) input.push_back({due, c});
}

std::size_t FakeSerialLine::Ready() const {
  const uint32_t now = clock.TickCount();
  std::size_t n = 0;
  for (const Timed& t : input) {
    // The signed difference keeps the order right when the tick count wraps: at now FFFFFFFE, a
    // byte due at 5 gives -7 and is not ready, where a plain comparison would call it due.
    // Counting stops at the first byte not yet due, so bytes arrive in the order fed, even if a
    // later one has an earlier due time.
    if (static_cast<int32_t>(now - t.due) < 0) break;
    ++n;
  }
  return n;
}

namespace {

class FakeSerialDevice : public platform::SerialDevice {
 public:
  explicit FakeSerialDevice(std::shared_ptr<FakeSerialLine> line) : line_(std::move(line)) {}

  platform::SerialOpen Open(int port, int baud) override {
    if (!line_->present) return platform::SerialOpen::kNoDevice;
    line_->gone = false;
    line_->open = true;
    line_->port = port;
    line_->baud = baud;
    // The line is already marked open here, so IsOpen stays true until Close. The open is not
    // counted and DTR and RTS are not raised.
    if (line_->refuse_settings) return platform::SerialOpen::kSettingsRefused;
    ++line_->opens;
    SetDtr(true);
    SetRts(true);
    return platform::SerialOpen::kOk;
  }
  bool Close() override {
    if (line_->refuse_close) return false;
    line_->open = false;
    return true;
  }
  bool IsOpen() const override { return line_->open; }
  bool Gone() const override { return line_->gone; }
  bool Present(int) const override { return line_->present; }

  std::unique_ptr<platform::ReadWatch> WatchReadable(std::function<void()>) override {
    if (!line_->watchable) return nullptr;
    struct Watch : platform::ReadWatch {
      explicit Watch(FakeSerialLine& line) : line_(line) {}
      bool Arm() override {
        if (!line_.open || line_.gone) return false;
        ++line_.watches;
        return true;
      }
      // A plain reference that does not keep the line alive, so the watch must not outlive the
      // line.
      FakeSerialLine& line_;
    };
    return std::make_unique<Watch>(*line_);
  }

  bool ClearErrors(std::size_t* queued) override {
    *queued = line_->Ready();
    // Reported once: the flag is cleared here, so the next call finds no error.
    bool error = line_->line_error;
    line_->line_error = false;
    return error;
  }

  platform::IoState StartRead(std::size_t n, std::string* out) override {
    if (line_->gone) return platform::IoState::kFailed;
    if (line_->stall_reads) return platform::IoState::kPending;
    out->clear();
    // With nothing due the read still completes, with an empty string; it is pending only when
    // reads are stalled.
    std::size_t take = std::min(n, line_->Ready());
    for (std::size_t i = 0; i < take; ++i) {
      out->push_back(line_->input.front().byte);
      line_->input.pop_front();
    }
    return platform::IoState::kDone;
  }
  platform::IoState PollRead(std::string*) override { return platform::IoState::kPending; }

  // Sleeps on the virtual clock until the next byte is due, at most `ms`.
  void WaitReadable(uint32_t ms) override {
    if (line_->Ready() > 0) return;
    uint32_t wait = ms;
    if (!line_->input.empty()) {
      // With 30 ms to go, a limit of 100 sleeps 30 and a limit of 20 sleeps 20. A due time already
      // reached would give zero or less and is raised to 0, since a negative value would turn into
      // a huge unsigned wait.
      const auto due = static_cast<int32_t>(line_->input.front().due - line_->clock.TickCount());
      wait = std::min<uint32_t>(ms, static_cast<uint32_t>(std::max(due, 0)));
    }
    line_->clock.Sleep(wait);
  }

  platform::IoState StartWrite(const std::string& data, std::size_t* written) override {
    if (line_->gone) {
      *written = 0;
      return platform::IoState::kFailed;
    }
    // A bound of 0 means a stalled write, not a failed one, and the count is left untouched.
    if (line_->write_bound == 0) return platform::IoState::kPending;
    std::string taken = data.substr(0, std::min(data.size(), line_->write_bound));
    line_->written += taken;
    // Writes share one list with the DTR and RTS changes, so a test can check their order against
    // each other.
    line_->events.push_back("W:" + taken);
    *written = taken.size();
    // Called last, when the bytes are already recorded, so the peer sees them and can feed its
    // answer from within the call.
    if (line_->on_write) line_->on_write(taken);
    return platform::IoState::kDone;
  }
  platform::IoState PollWrite(std::size_t*) override { return platform::IoState::kPending; }

  // Drops bytes that are not yet due as well, so a reply still on its way never arrives.
  void PurgeRead() override { line_->input.clear(); }
  void PurgeWrite() override {}

  void SetDtr(bool on) override {
    line_->dtr = on;
    line_->events.push_back(on ? "DTR+" : "DTR-");
  }
  void SetRts(bool on) override {
    line_->rts = on;
    line_->events.push_back(on ? "RTS+" : "RTS-");
  }
  bool GetModemStatus(bool* dsr, bool* cts) override {
    if (line_->modem_status_fails) return false;
    *dsr = line_->dsr;
    *cts = line_->cts;
    return true;
  }

 private:
  std::shared_ptr<FakeSerialLine> line_;
};

}  // namespace

std::unique_ptr<platform::SerialDevice> MakeFakeSerialDevice(std::shared_ptr<FakeSerialLine> line) {
  return std::make_unique<FakeSerialDevice>(std::move(line));
}

}  // namespace testing_support
