// The serial device beneath CComPort: the few effects of the Win32 communications API that the
// transport relies on, so that its own logic (chunking, time limits, statuses) is the same on
// every system and can be tested against an in-process double.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Why an open failed, as far as the system says: the user may not use the device, another
// program holds it, there is no such device, or another reason (kCannotOpen).
enum class SerialOpen { kOk, kCannotOpen, kSettingsRefused, kDenied, kBusy, kNoDevice };

// Result of starting or polling a read or write.
enum class IoState { kDone, kPending, kFailed };

// A watch for arriving bytes kept by a thread of its own, so that an idle host is woken by the
// phone instead of looking from time to time. The notice runs on that thread and may only
// signal (post a message, set an event): it never reads or touches the device.
class ReadWatch {
 public:
  // Stops the watch: once it returns, the notice runs no more.
  virtual ~ReadWatch() = default;
  // Runs the notice once when bytes can be read (at once, possibly on the calling thread, when
  // some already wait); called again after each notice to watch on. False when the watch
  // cannot go on (the caller then looks from time to time).
  virtual bool Arm() = 0;
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Opens COM port `port` at `baud` with 8N1, raw bytes, no flow control, DTR and RTS raised,
  // and purges both queues. The range checks are the caller's.
  virtual SerialOpen Open(int port, int baud) = 0;
  // False when the system refuses to close; the device then stays open.
  virtual bool Close() = 0;
  virtual bool IsOpen() const = 0;

  // Reports and clears pending line errors; `queued` receives the bytes waiting to be read.
  // Returns true when an error was pending.
  virtual bool ClearErrors(std::size_t* queued) = 0;

  // Starts reading up to `n` bytes. kDone: `out` holds what was read (possibly fewer bytes).
  virtual IoState StartRead(std::size_t n, std::string* out) = 0;
  // Polls a read that StartRead left pending.
  virtual IoState PollRead(std::string* out) = 0;

  // Returns when bytes are queued to be read or `ms` milliseconds have passed.
  virtual void WaitReadable(uint32_t ms) = 0;

  // Starts writing `data`. kDone: `written` holds the count.
  virtual IoState StartWrite(const std::string& data, std::size_t* written) = 0;
  virtual IoState PollWrite(std::size_t* written) = 0;

  // Abandons a pending read or write and empties the matching queue.
  virtual void PurgeRead() = 0;
  virtual void PurgeWrite() = 0;

  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  // False when the modem status cannot be read.
  virtual bool GetModemStatus(bool* dsr, bool* cts) = 0;

  // True once the system said the device itself is gone (unplugged, powered off, its driver
  // unbound) rather than a single transfer failing; the next successful Open clears it.
  virtual bool Gone() const { return false; }

  // True when the device port `port` names is there now, so that opening it may succeed; a
  // cheap look, taken often while a lost phone is awaited. A system without such a look says
  // false, and a lost port is then tried on the reopening pauses alone.
  virtual bool Present(int port) const {
    (void)port;
    return false;
  }

  // A watch on the open device, or nullptr when it cannot be watched. It must go before the
  // device closes.
  virtual std::unique_ptr<ReadWatch> WatchReadable(std::function<void()> notice) {
    (void)notice;
    return nullptr;
  }
};

// The system's own device.
std::unique_ptr<SerialDevice> CreateSystemSerialDevice();

}  // namespace platform
