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

std::string OlderLogPath(const std::string& path) { return path + ".1"; }

// Masked even while logging is off, so the mask knows where it is when logging comes on between
// the two parts of a command.
int CLogFile::Write(const std::string& text, LogStream stream) {
  const std::string masked = masks_[static_cast<int>(stream)].Apply(text);
  if (enabled_ == 0) return 0;
  return Store(masked);
}

int CLogFile::WriteStamped(const std::string& text, LogStream stream) {
  // The stamp goes on after masking, so it never stands between the two parts of a command.
  const std::string masked = masks_[static_cast<int>(stream)].Apply(text);
  if (enabled_ == 0) return 0;
  const char* mark = "";
  if (direction_marks_ && stream == LogStream::kToPhone) mark = "sent: ";
  if (direction_marks_ && stream == LogStream::kFromPhone) mark = "phone: ";
  return Store(LogStamp() + mark + masked);
}

int CLogFile::Store(std::string text) {
  if (file_name_.empty()) file_name_ = "Log.TXT";
  if (text.find("\r\n") == std::string::npos) {
    ReplaceAll(text, "\r", "\r\t");
    ReplaceAll(text, "\n", "\r\t");
    ReplaceAll(text, "\r\t", "\r\n");
  }
  platform::MakeParentFolders(file_name_);
  int64_t length = 0;
  {
    platform::File file;
    if (!file.OpenReadWrite(file_name_)) return -1;
    file.Append(XorBytes(text, scramble_));
    length = file.Size();
  }
  // The current file takes half the limit, then becomes the older one. A rename is all it
  // costs, and a crash at any point leaves both files whole.
  if (length >= static_cast<int64_t>(size_limit_) * 1024 / 2)
    platform::RenameOver(file_name_, OlderLogPath(file_name_));
  return 1;
}

std::string LogStamp() {
  platform::LocalTime t = platform::LocalNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%02d-%02d %02d:%02d:%02d.%03u] ", t.month % 100, t.day % 100,
                t.hour % 100, t.minute % 100, t.second % 100,
                static_cast<unsigned>(t.millisecond % 1000));
  return stamp;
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
