#include "link/answer_text.h"

void EraseAll(std::string& text, const std::string& what) {
  if (what.empty()) return;
  std::size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) text.erase(at, what.size());
}

void TrimLeadingLineEnds(std::string& text) {
  std::size_t n = text.find_first_not_of("\r\n");
  text.erase(0, n == std::string::npos ? text.size() : n);
}
