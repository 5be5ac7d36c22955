#include "platform/serial_port_path.h"

#include <map>

namespace platform {
namespace {
std::map<int, std::string>& Names() {
  static std::map<int, std::string> names;
  return names;
}
}  // namespace

void NameSerialPort(int port, const std::string& path) {
  if (path.empty())
    Names().erase(port);
  else
    Names()[port] = path;
}

std::string NamedSerialPort(int port) {
  const auto found = Names().find(port);
  return found == Names().end() ? std::string() : found->second;
}

}  // namespace platform
