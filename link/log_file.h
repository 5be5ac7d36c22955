// The diagnostic log: one process-wide trace of every byte exchanged with the phone and of the
// driver's and control's steps. Off until the host turns it on. Entries are scrambled with a
// one-byte XOR so the file does not read as plain text; pagewren-logdecode turns it back.
// Secrets are masked here, in the one place every entry passes, never by the callers.
#pragma once
#include <cstdint>
#include <string>

#include "link/log_mask.h"

// Where the text of an entry comes from. Each stream is masked on its own, so the pieces of a
// command written in two parts, or read back in two parts, are recognised as one.
enum class LogStream { kSteps, kToPhone, kFromPhone };

class CLogFile {
 public:
  CLogFile();

  int Write(const std::string& text, LogStream stream = LogStream::kSteps);
  int WriteStamped(const std::string& text, LogStream stream = LogStream::kSteps);
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int FormatStamped(const char* format, ...) __attribute__((format(printf, 2, 3)));

  void SetFileName(const std::string& path) { file_name_ = path; }
  void SetEnabled(int32_t enabled) { enabled_ = enabled; }
  void SetScramble(uint8_t value) { scramble_ = value; }
  // Stamped entries of the two directions start "sent: " and "phone: ", so that a reader tells
  // a command from the phone's echo of it. Off unless set: the log's format stays as it is.
  void SetDirectionMarks(bool on) { direction_marks_ = on; }
  // Size limit of the current and the older file together, in units of 1024 bytes.
  void SetSizeLimit(int32_t kib) { size_limit_ = kib; }

  const std::string& FileName() const { return file_name_; }
  int32_t Enabled() const { return enabled_; }

 private:
  // Writes an entry already masked: line ends made CR LF, scrambled and appended. Once the
  // file holds half the size limit it becomes the older file (OlderLogPath), replacing the
  // previous older one, so the two together stay within about the limit.
  int Store(std::string text);

  uint8_t scramble_ = 0;
  int32_t size_limit_ = 1024;
  std::string file_name_;
  int32_t enabled_ = 0;
  bool direction_marks_ = false;
  CLogMask masks_[3];  // one per LogStream
};

// The one diagnostic log of the process.
CLogFile& DiagnosticLog();

// The byte every control instance scrambles its entries with (and the decoder unscrambles).
constexpr uint8_t kLogScramble = 0xA5;

// "[MM-DD HH:MM:SS.mmm] " for the current local time.
std::string LogStamp();

// The older log file kept beside `path`.
std::string OlderLogPath(const std::string& path);

// XORs every byte with `value` (scrambles and unscrambles alike).
std::string XorBytes(const std::string& text, uint8_t value);
