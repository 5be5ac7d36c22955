#include "codec/melody_text.h"

namespace melody_text {

int ReadDecimal(const std::string& text, std::size_t pos, std::size_t* end) {
  std::size_t i = pos;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::size_t first_digit = i;
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000L) value = value * 10 + (text[i] - '0');
  }
  if (value > 1000000000L) value = 1000000000L;
  if (end) *end = i > first_digit ? i : pos;
  return static_cast<int>(negative ? -value : value);
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string RemoveChars(const std::string& text, const std::string& chars) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (chars.find(c) == std::string::npos) kept += c;
  }
  return kept;
}

}  // namespace melody_text
