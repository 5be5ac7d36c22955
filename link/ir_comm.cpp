#include "link/ir_comm.h"

#include "link/result_codes.h"

int CIrComm::Open() {
  status = rc::kBadPortOrDevice;  // no device in range
  return -1;
}

int CIrComm::Close() {
  status = rc::kOk;
  connected = 0;
  return 1;
}

int CIrComm::IsOpen() { return 0; }

std::string CIrComm::Read() {
  status = rc::kNotConnected;
  return {};
}

int CIrComm::Write(const std::string&) {
  status = rc::kNotConnected;
  return -1;
}

std::string CIrComm::WaitFor(const std::string&, const std::string&, const std::string&, int) {
  status = rc::kNotConnected;
  return {};
}

std::string CIrComm::SendCommand(const std::string&, const std::string&, int) {
  status = rc::kNotConnected;
  return {};
}
