// The serial ports the system offers now, where a phone that came back under another name is
// looked for.
#pragma once
#include <string>
#include <vector>

namespace platform {

// One port: natively the device's path; on Windows the COM port's number (the path empty).
struct SerialPortName {
  int number = 0;
  std::string path;
};

// Natively the devices that `patterns` (glob patterns) match, each device once however many
// links name it; on Windows the COM ports the system lists, and the patterns are not used.
std::vector<SerialPortName> ListSerialPorts(const std::vector<std::string>& patterns);

// Where a USB modem shows up again natively: its links by id, then every ttyUSB and ttyACM.
std::vector<std::string> DefaultSerialPortPatterns();

}  // namespace platform
