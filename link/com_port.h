// The serial transport: a numbered COM port with fixed line settings and bounded reads and
// writes. Waits keep the thread's messages served.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "link/transport.h"
#include "platform/clock.h"
#include "platform/serial_device.h"

class CComPort : public Transport {
 public:
  CComPort(platform::Clock& clock, std::unique_ptr<platform::SerialDevice> device);
  // Does not close the port: the owner calls Close first.
  virtual ~CComPort();

  int Open() override;
  int Close() override;
  bool IsOpen() const;
  bool Ready() override { return IsOpen(); }
  // One chunk of at most 1024 bytes, as they came (zero bytes included).
  std::string Read() override;
  // The count written; 0 on failure.
  int Write(const std::string& text) override;
  void WaitReadable(uint32_t ms) override;
  // The notice of the first call after Open stays until the watch stops.
  bool NotifyReadable(std::function<void()> notice) override;
  int Status() const override { return status; }
  bool Lost() const override { return device_->IsOpen() && device_->Gone(); }
  // The device of port_number is there to be opened (SerialDevice::Present).
  bool Present() const { return device_->Present(port_number); }
  int SetDtrRts(int flags);
  int GetDsrCts();
  void PumpMessages();

  int port_number = 0;
  int baud_rate = 9600;
  int status = 1;
  // What the system said to the last Open; the reason behind kOpenFailed.
  platform::SerialOpen open_result = platform::SerialOpen::kOk;

  // How long a read of queued bytes or a write may stay pending (ms): the multiplier for each
  // byte plus the constant, at most 1 s for a read and 2 s for a write; then it is abandoned.
  static constexpr int kReadTotalMultiplier = 50;
  static constexpr int kReadTotalConstant = 2000;
  static constexpr int kWriteTotalMultiplier = 50;
  static constexpr int kWriteTotalConstant = 2000;
  static constexpr std::size_t kChunk = 1024;
  // How long a read or write still pending waits between looks (messages are served between).
  static constexpr uint32_t kPendingPause = 1;

 private:
  platform::Clock& clock_;
  std::unique_ptr<platform::SerialDevice> device_;
  std::unique_ptr<platform::ReadWatch> watch_;  // goes before the device closes
};
