// Bringing a modem's link up: the ports tried in turn, the identity checked, and the next try
// spaced out after a failure. Kept apart from the worker so that the driver's own link healing
// can take its place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/mobile.h"

namespace gateway {

class ModemLink {
 public:
  ModemLink(CMobile& mobile, std::vector<std::string> ports, std::string imei, std::string pin);

  // Connected to a port whose modem has the wanted IMEI (any, when none is wanted). False
  // while it is not, and until the next try is due; `error` then says why.
  bool Up();
  // Closes the link; the next Up() tries again after the back-off.
  void Down();
  bool connected() const { return connected_; }
  const std::string& port() const { return port_; }
  const std::string& error() const { return error_; }
  const std::string& imsi() const { return imsi_; }
  const std::string& imei() const { return imei_; }

 private:
  bool TryPort(const std::string& port);

  CMobile& mobile_;
  std::vector<std::string> ports_;
  std::string wanted_imei_, pin_;
  bool connected_ = false;
  std::string port_, imei_, imsi_, error_;
  uint32_t next_try_ = 0;
  uint32_t backoff_ms_ = 0;
};

// The driver's port number (1 to 63) for a port name: n for "COMn", else a number of its own
// that the name's device path is given to.
int PortNumber(const std::string& port);

}  // namespace gateway
