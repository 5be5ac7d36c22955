#include "link/line_reader.h"

void LineReader::Add(const std::string& bytes) {
  // Drop what has been read before growing, so the buffer holds at most one partial line.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  for (char c : bytes)
    if (c != '\0') buffer_ += c;
}

bool LineReader::Next(std::string* line) {
  for (;;) {
    const std::size_t end = buffer_.find_first_of("\r\n", start_);
    if (end == std::string::npos) {
      if (buffer_.size() - start_ < limit_) return false;
      *line = buffer_.substr(start_, limit_);
      start_ += limit_;
      return true;
    }
    const std::size_t length = end - start_;
    const std::size_t from = start_;
    start_ = end + 1;
    if (length == 0) continue;
    if (length > limit_) {
      // A long line arrived in one piece: its cut pieces count as lines, as when it trickles in.
      *line = buffer_.substr(from, limit_);
      start_ = from + limit_;
      return true;
    }
    *line = buffer_.substr(from, length);
    return true;
  }
}

void LineReader::Clear() {
  buffer_.clear();
  start_ = 0;
}
