// The diagnostic log: one process-wide trace of every byte exchanged with the phone and of the
// driver's and control's steps. Off until the host turns it on. Entries are scrambled with a
// one-byte XOR so the file does not read as plain text; pagewren-logdecode turns it back.
#pragma once
#include <cstdint>
#include <string>

class CLogFile {
 public:
  CLogFile();

  int Write(const std::string& text);
  int WriteStamped(const std::string& text);
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int FormatStamped(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int Trim();

  void SetFileName(const std::string& path) { file_name_ = path; }
  void SetEnabled(int32_t enabled) { enabled_ = enabled; }
  void SetScramble(uint8_t value) { scramble_ = value; }
  // Size limit in units of 1024 bytes.
  void SetSizeLimit(int32_t kib) { size_limit_ = kib; }

  const std::string& FileName() const { return file_name_; }
  int32_t Enabled() const { return enabled_; }

 private:
  uint8_t scramble_ = 0;
  int32_t size_limit_ = 1024;
  std::string file_name_;
  int32_t enabled_ = 0;
};

// The one diagnostic log of the process.
CLogFile& DiagnosticLog();

// The byte every control instance scrambles its entries with (and the decoder unscrambles).
constexpr uint8_t kLogScramble = 0xA5;

// "[MM-DD HH:MM:SS.mmm] " for the current local time.
std::string LogStamp();

// Replaces the characters between the quotes of an "AT+CPIN=" command by asterisks, so the PIN
// never reaches the log. Other texts come back unchanged.
std::string MaskPin(const std::string& text);

// XORs every byte with `value` (scrambles and unscrambles alike).
std::string XorBytes(const std::string& text, uint8_t value);
