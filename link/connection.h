// The AT command channel: one set of operations over the serial or the infrared transport,
// chosen by the connection mode (0 infrared, anything else serial).
#pragma once
#include <string>

#include "link/com_port.h"
#include "link/ir_comm.h"

class CConnection {
 public:
  CConnection() = default;
  virtual ~CConnection() = default;

  int Connect();
  int Disconnect();
  int IsOpen();
  std::string SendCommand(const std::string& command, const std::string& exit, int timeout_ms);
  std::string ReadInput();
  std::string GetInput() const;
  void DropInput(int n);

  // The transport's status after the last operation.
  int Status() const { return status; }
  bool Serial() const { return connection_mode != 0; }

  CComPort serial;
  CIrComm infrared;
  int baud_rate = 9600;
  int port_number = 1;
  int connection_mode = 0;
  int status = 1;

 private:
  std::string& Buffer();
};
