#include "link/log_file.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "link/answer_text.h"
#include "platform/file.h"
#include "platform/local_time.h"

namespace {

std::string VFormat(const char* format, va_list args) {
  std::vector<char> buffer(300);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(static_cast<std::size_t>(n) + 1);
  }
}

}  // namespace

CLogFile::CLogFile() = default;

CLogFile& DiagnosticLog() {
  static CLogFile log;
  return log;
}

std::string XorBytes(const std::string& text, uint8_t value) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ value);
  return out;
}

int CLogFile::Write(const std::string& entry) {
  if (enabled_ == 0) return 0;
  if (file_name_.empty()) file_name_ = "Log.TXT";
  std::string text = entry;
  if (text.find("\r\n") == std::string::npos) {
    ReplaceAll(text, "\r", "\r\t");
    ReplaceAll(text, "\n", "\r\t");
    ReplaceAll(text, "\r\t", "\r\n");
  }
  platform::MakeParentFolders(file_name_);
  {
    platform::File file;
    if (!file.OpenReadWrite(file_name_)) return -1;
    file.Append(XorBytes(text, scramble_));
  }
  Trim();
  return 1;
}

int CLogFile::Trim() {
  platform::File file;
  if (!file.OpenReadWrite(file_name_)) return -1;
  const int64_t length = file.Size();
  const int64_t limit = static_cast<int64_t>(size_limit_) * 1024;
  if (length <= limit) return 1;
  // Keep the newest part, cut at a multiple of 1024 bytes from the old start.
  const int64_t start = ((length - limit) / 1024 + 1) * 1024;
  for (int64_t k = 0;; ++k) {
    std::string block = file.ReadAt(start + 1024 * k, 1024);
    file.WriteAt(1024 * k, block);
    if (block.size() < 1024) break;
  }
  file.Truncate(length - start);
  return 1;
}

std::string LogStamp() {
  platform::LocalTime t = platform::LocalNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%02d-%02d %02d:%02d:%02d.%03u] ", t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100,
                static_cast<unsigned>(t.millisecond % 1000));
  return stamp;
}

int CLogFile::WriteStamped(const std::string& text) {
  if (enabled_ == 0) return 0;
  return Write(LogStamp() + text);
}

int CLogFile::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  Write(text);
  return 1;
}

int CLogFile::FormatStamped(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  WriteStamped(text);
  return 1;
}

std::string MaskPin(const std::string& text) {
  if (text.compare(0, 8, "AT+CPIN=") != 0) return text;
  std::string masked = text;
  std::size_t open = masked.find('"');
  if (open == std::string::npos) {
    // An unquoted PIN: mask everything up to the line end.
    for (std::size_t i = 8; i < masked.size() && masked[i] != '\r' && masked[i] != '\n'; ++i)
      masked[i] = '*';
    return masked;
  }
  std::size_t close = masked.find('"', open + 1);
  if (close == std::string::npos) close = masked.size();
  for (std::size_t i = open + 1; i < close; ++i) masked[i] = '*';
  return masked;
}
