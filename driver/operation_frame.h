// The frame every public driver operation runs in, and the small checks the operations share.
#pragma once
#include <string>

class CMobile;

// Holds the driver for one operation: waits for a running one (at most about a second), then
// sets the busy flag and the last error 1; clears the busy flag on every way out. When the
// driver stayed busy it sends nothing: the frame is false and the last error is -9.
class OperationFrame {
 public:
  explicit OperationFrame(CMobile& mobile);
  ~OperationFrame();
  OperationFrame(const OperationFrame&) = delete;
  OperationFrame& operator=(const OperationFrame&) = delete;

  explicit operator bool() const { return owned_; }

 private:
  CMobile& mobile_;
  bool owned_;
};

inline bool Contains(const std::string& text, const char* what) {
  return text.find(what) != std::string::npos;
}

// Where a host value stands inside an AT command.
enum class AtField { kQuoted, kUnquoted };

// False when the value holds a character that could end the command or chain another one to
// it: CR, LF, Ctrl-Z, ESC or NUL anywhere, a double quote inside quotes, ";" outside them.
bool SafeInCommand(const std::string& value, AtField where);

// A command that carries one quoted value: AT+Cxxx="value" and CR.
inline std::string QuotedCommand(const char* command, const std::string& value) {
  return std::string(command) + "\"" + value + "\"\r";
}

// Seconds from a setting as milliseconds, kept within what a time-out can hold.
int SettingMilliseconds(long long seconds);

// The text with every blank removed (phone numbers are sent without them).
std::string WithoutBlanks(const std::string& text);

// The figure `offset` fields after `memory` in the answer to `query` (a memory list of name,
// used, total, ...); -1 when `memory` is empty or not listed, or the answer failed.
int MemoryFigure(CMobile& m, const std::string& memory, const char* query, const char* prefix,
                 int offset);
