#include "driver/command_text.h"

#include <algorithm>
#include <climits>

bool SafeInCommand(const std::string& value, AtField where) {
  const char delimiter = where == AtField::kQuoted ? '"' : ';';
  for (char c : value)
    if (c == '\r' || c == '\n' || c == 26 || c == 27 || c == '\0' || c == delimiter) return false;
  return true;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out = text;
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

int SettingMilliseconds(long long seconds) {
  return static_cast<int>(std::clamp(seconds * 1000, 0LL, static_cast<long long>(INT_MAX)));
}
