// An in-process serial line: what CComPort writes goes to a peer (a test or the phone model),
// and what the peer feeds arrives on the virtual clock. Line errors, stalled reads and a bound
// on what a write may take are there to test the transport's own logic byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_device.h"

namespace testing_support {

struct FakeSerialLine {
  explicit FakeSerialLine(platform::Clock& time) : clock(time) {}
  platform::Clock& clock;  // what the input's due times are read on

  // What opening finds.
  bool present = true;           // false: the device cannot be opened (-2)
  bool refuse_settings = false;  // true: line settings are refused (-3)
  bool refuse_close = false;
  // The device went away while open: reads and writes fail and it says it is gone (set
  // `present` false as well to keep it from opening again).
  bool gone = false;
  // True: the device can be watched for arriving bytes while it is open and not gone (the
  // watch never fires by itself; `watches` counts the times it was armed).
  bool watchable = false;
  int watches = 0;
  int opens = 0;  // successful opens so far
  int port = 0, baud = 0;
  bool open = false;

  // Input: bytes become readable at their due time.
  void Feed(const std::string& bytes, uint32_t delay_ms = 0);
  std::size_t Ready() const;  // bytes readable now
  bool line_error = false;    // reported (and cleared) by the next ClearErrors
  bool stall_reads = false;   // reads stay pending until purged

  // Output.
  std::string written;                               // every byte written, in order
  std::size_t write_bound = SIZE_MAX;                // bytes a write may take; 0 stalls writes
  std::function<void(const std::string&)> on_write;  // the peer

  // Control lines; `events` records "DTR+", "RTS-" and "W:<bytes>" in order.
  bool dtr = false, rts = false, dsr = false, cts = false;
  bool modem_status_fails = false;
  std::vector<std::string> events;

  struct Timed {
    uint32_t due;
    char byte;
  };
  std::deque<Timed> input;
};

std::unique_ptr<platform::SerialDevice> MakeFakeSerialDevice(std::shared_ptr<FakeSerialLine> line);

}  // namespace testing_support
