// Text helpers for the commands the driver writes and the answers it reads.
#pragma once
#include <string>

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

// The text with every blank removed (phone numbers are sent without them).
std::string WithoutBlanks(const std::string& text);

// Seconds from a setting as milliseconds, kept within what a time-out can hold.
int SettingMilliseconds(long long seconds);
