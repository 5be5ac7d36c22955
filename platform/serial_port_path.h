// Serial ports named by a device path. A program that takes a path from its user (natively:
// "/dev/ttyUSB0", "/dev/serial/by-id/...") names a port number for it and opens that number.
// The Windows device opens COM ports by number only and does not look here.
#pragma once
#include <string>

namespace platform {

// Port `port` opens the device at `path` from now on; the empty path forgets the name.
void NameSerialPort(int port, const std::string& path);
// The path named for `port`, or the empty text.
std::string NamedSerialPort(int port);

}  // namespace platform
