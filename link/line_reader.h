// The bytes from the phone cut into lines: CR, LF or both end a line, empty lines are skipped,
// NUL bytes are removed. A line that never ends is cut at the limit, so the buffer stays
// bounded whatever the phone sends.
#pragma once
#include <cstddef>
#include <string>

class LineReader {
 public:
  explicit LineReader(std::size_t line_limit) : limit_(line_limit) {}

  void Add(const std::string& bytes);
  // The next whole line, without its end; false while none is complete.
  bool Next(std::string* line);
  // What has arrived of the line not yet ended.
  std::string Partial() const { return buffer_.substr(start_); }
  // Forgets everything not yet read as a line (a prompt the exchange has taken; a link closed).
  void Clear();

 private:
  std::size_t limit_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the unread part of the buffer begins
};
