#include "link/answer_text.h"

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

void EraseAll(std::string& text, const std::string& what) { ReplaceAll(text, what, ""); }

void TrimLeadingLineEnds(std::string& text) {
  std::size_t n = text.find_first_not_of("\r\n");
  text.erase(0, n == std::string::npos ? text.size() : n);
}

std::string UpToZeroByte(const std::string& data) { return data.substr(0, data.find('\0')); }

bool HoldsAnyEnd(const std::string& collected, const std::string& end1, const std::string& end2,
                 const std::string& end3) {
  for (const std::string* end : {&end1, &end2, &end3})
    if (!end->empty() && collected.find(*end) != std::string::npos) return true;
  return false;
}
