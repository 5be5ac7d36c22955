// What the command channel needs of a link to the phone: the serial port, the infrared link
// and the tests' in-process double all offer it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class Transport {
 public:
  virtual ~Transport() = default;

  // 1 on success, -1 with the reason in Status().
  virtual int Open() = 0;
  virtual int Close() = 0;
  // Whether the link can carry an exchange now (the infrared link may reconnect to tell).
  virtual bool Ready() = 0;
  // What has arrived, without waiting for more; empty when nothing has (or on failure, with
  // the reason in Status()).
  virtual std::string Read() = 0;
  // The count of bytes written; anything short of the text's size is a failure.
  virtual int Write(const std::string& text) = 0;
  // Returns when bytes may be read or `ms` milliseconds have passed, whichever comes first.
  virtual void WaitReadable(uint32_t ms) = 0;
  // 1 after success, else the result code of the last failure.
  virtual int Status() const = 0;
  // Runs `notice` once, from another thread, when bytes can be read (at once when some
  // already wait); call again after each notice to watch on. The notice may only signal: it
  // must not touch the link. An empty notice stops the watch (once this returns, no notice
  // runs any more); Close stops it too. False when the link cannot be watched: the caller then
  // looks from time to time.
  virtual bool NotifyReadable(std::function<void()> notice) {
    (void)notice;
    return false;
  }
  // True when the device beneath the link went away: the link must be opened again.
  virtual bool Lost() const { return false; }
  // Some infrared phones end an answer with a bare "\r\r" instead of a result line.
  virtual bool EndsAnswersWithBareCrCr() const { return false; }
};
