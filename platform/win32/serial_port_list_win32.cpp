// The COM ports the system lists under HARDWARE\DEVICEMAP\SERIALCOMM: one value a port, its
// data the port's name ("COM7"). Only ports of the form COMn are taken: the serial device opens
// ports by number.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <type_traits>

#include "platform/serial_port_list.h"

namespace platform {
namespace {

// n for "COMn" (1 to 255), else 0.
int ComNumberOf(const wchar_t* name, DWORD length) {
  if (length < 4 || length > 6 || _wcsnicmp(name, L"COM", 3) != 0) return 0;
  int number = 0;
  for (DWORD i = 3; i < length; ++i) {
    if (name[i] < L'0' || name[i] > L'9') return 0;
    number = number * 10 + (name[i] - L'0');
  }
  return number >= 1 && number <= 255 ? number : 0;
}

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};

}  // namespace

std::vector<SerialPortName> ListSerialPorts(const std::vector<std::string>& patterns) {
  (void)patterns;
  std::vector<SerialPortName> ports;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                    &opened) != ERROR_SUCCESS)
    return ports;
  std::unique_ptr<std::remove_pointer<HKEY>::type, KeyCloser> key(opened);
  std::set<int> seen;
  for (DWORD index = 0;; ++index) {
    wchar_t value_name[256];
    DWORD name_length = 256;
    wchar_t data[64];
    DWORD data_size = sizeof data;
    DWORD type = 0;
    const LONG result = RegEnumValueW(key.get(), index, value_name, &name_length, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &data_size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    // A value too long for a port's name is not one.
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    DWORD length = data_size / sizeof(wchar_t);
    while (length > 0 && data[length - 1] == L'\0') --length;
    const int number = ComNumberOf(data, length);
    if (number > 0 && seen.insert(number).second) ports.push_back({number, std::string()});
  }
  return ports;
}

std::vector<std::string> DefaultSerialPortPatterns() { return {}; }

}  // namespace platform
