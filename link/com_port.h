// The serial transport: a numbered COM port with fixed line settings, bounded reads and writes,
// and the command/answer exchange every AT command goes through. Waits keep the thread's
// messages served.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "link/answer_text.h"
#include "platform/serial_device.h"

class CComPort {
 public:
  CComPort();
  // Does not close the port: the owner calls Close first.
  virtual ~CComPort();

  int Open();
  int Close();
  bool IsOpen() const;
  std::string Read();
  int Write(const std::string& text);
  std::string WaitFor(const std::string& end1, const std::string& end2, const std::string& end3,
                      int timeout_ms);
  std::string SendCommand(const std::string& command, const std::string& exit,
                          int timeout_ms);
  int SetDtrRts(int flags);
  int GetDsrCts();
  void PumpMessages();

  int port_number = 0;
  int baud_rate = 9600;
  int status = 1;
  std::string receive_buffer;

  // The fixed time-outs (ms): read interval, read multiplier, read constant, write multiplier,
  // write constant.
  static constexpr int kReadTotalMultiplier = 50;
  static constexpr int kReadTotalConstant = 2000;
  static constexpr int kWriteTotalMultiplier = 50;
  static constexpr int kWriteTotalConstant = 2000;
  static constexpr std::size_t kChunk = 1024;

 private:
  std::unique_ptr<platform::SerialDevice> device_;
};
