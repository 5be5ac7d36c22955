// -v: the diagnostic log's lines on standard error as they are written, decoded and with secrets
// masked. The log goes to a private temporary file that is read back and emptied as it grows,
// and removed at the end.
#pragma once
#include <cstdint>
#include <string>

namespace cli {

class LogTail {
 public:
  LogTail();  // does nothing until Start
  ~LogTail();
  LogTail(const LogTail&) = delete;
  LogTail& operator=(const LogTail&) = delete;

  // Turns the log on; false when no temporary file could be made.
  bool Start();
  // Copies what was logged since the last call to standard error.
  void Flush();

 private:
  std::string path_;
  uint32_t last_flush_ = 0;
};

// The text with the arguments of commands that carry a PIN or password replaced by asterisks.
std::string MaskSecrets(const std::string& text);

}  // namespace cli
