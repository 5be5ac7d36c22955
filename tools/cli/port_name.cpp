#include "tools/cli/port_name.h"

#include <cctype>

namespace cli {

int ComPortNumber(const std::string& port) {
  std::string name = port.compare(0, 4, "\\\\.\\") == 0 ? port.substr(4) : port;
  if (name.size() < 4 || name.size() > 6) return 0;
  for (int i = 0; i < 3; ++i)
    name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  if (name.compare(0, 3, "COM") != 0 || name[3] == '0') return 0;
  int number = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number <= 255 ? number : 0;
}

}  // namespace cli
