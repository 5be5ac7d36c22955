// The infrared IrCOMM transport. This build has no IrDA socket layer behind it yet: Open finds no
// phone in range (-3) and every other operation reports the link as not connected (-5).
#pragma once
#include <string>

class CIrComm {
 public:
  CIrComm() = default;
  virtual ~CIrComm() = default;

  int Open();
  int Close();
  int IsOpen();
  std::string Read();
  int Write(const std::string& text);
  std::string WaitFor(const std::string& end1, const std::string& end2, const std::string& end3,
                      int timeout_ms);
  std::string SendCommand(const std::string& command, const std::string& exit, int timeout_ms);

  std::string receive_buffer;
  int connected = 0;
  int status = 1;
};
