// glob(3) over the patterns; a device named by several links (by id, by path, its own name) is
// listed once, under the first name found.
#include <glob.h>
#include <stdlib.h>

#include <memory>
#include <set>

#include "platform/serial_port_list.h"

namespace platform {

std::vector<SerialPortName> ListSerialPorts(const std::vector<std::string>& patterns) {
  std::vector<SerialPortName> ports;
  std::set<std::string> devices;
  for (const std::string& pattern : patterns) {
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
      for (std::size_t i = 0; i < found.gl_pathc; ++i) {
        const std::string path = found.gl_pathv[i];
        std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
        // A dangling link names no device.
        if (real && devices.insert(real.get()).second) ports.push_back({0, path});
      }
    }
    globfree(&found);
  }
  return ports;
}

std::vector<std::string> DefaultSerialPortPatterns() {
  return {"/dev/serial/by-id/*", "/dev/ttyUSB*", "/dev/ttyACM*"};
}

}  // namespace platform
