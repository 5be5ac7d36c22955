#include "tools/cli/validators.h"

#include <string>

namespace cli {
namespace {

CLI::Validator Allowed(const std::string& description, const std::string& characters,
                       const std::string& what) {
  return CLI::Validator(
      [characters, what](std::string& value) -> std::string {
        if (value.empty() || value.find_first_not_of(characters) != std::string::npos)
          return "not " + what + ": " + value;
        return {};
      },
      description);
}

// The number without the spaces, dashes, dots and parentheses people write in it.
std::string Dialable(const std::string& value) {
  std::string number;
  for (char c : value)
    if (std::string(" -.()").find(c) == std::string::npos) number += c;
  return number;
}

// Checks a number and leaves it dialable; at most `max_digits` digits, 0 for any number.
std::string CheckNumber(std::string& value, std::size_t max_digits) {
  const std::string number = Dialable(value);
  const std::size_t plus = !number.empty() && number[0] == '+' ? 1 : 0;
  if (number.size() == plus || number.find_first_not_of("0123456789*#", plus) != std::string::npos)
    return "not a phone number: " + value;
  if (max_digits != 0 && number.size() - plus > max_digits)
    return "number too long: " + std::to_string(number.size() - plus) + " digits, at most " +
           std::to_string(max_digits);
  value = number;
  return {};
}

}  // namespace

const CLI::Validator PhoneNumber([](std::string& value) { return CheckNumber(value, 0); },
                                 "NUMBER");

// A message's destination field holds 20 digits.
const CLI::Validator MessageNumber([](std::string& value) { return CheckNumber(value, 20); },
                                   "NUMBER");

const CLI::Validator BaudRate(
    [](std::string& value) -> std::string {
      for (const char* rate : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        if (value == rate) return {};
      return "not a standard rate: " + value +
             " (1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)";
    },
    "RATE");

const CLI::Validator EntryName(
    [](std::string& value) -> std::string {
      for (char c : value) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"')
          return "a name cannot hold control characters or double quotes";
      }
      return {};
    },
    "NAME");

const CLI::Validator DtmfDigits = Allowed("DIGITS", "0123456789*#ABCDabcd", "DTMF digits");
const CLI::Validator AtParameters = Allowed("N,N,...", "0123456789,", "numeric parameters");

// An empty argument is a mistake (a variable that was not set), never "read standard input".
const CLI::Validator NonEmptyText(
    [](std::string& value) -> std::string {
      return value.empty() ? "the text is empty (give - to read it from standard input)" : "";
    },
    "TEXT");

const CLI::Validator NonEmptyCommand(
    [](std::string& value) -> std::string { return value.empty() ? "the command is empty" : ""; },
    "COMMAND");

const CLI::Validator UssdCode(
    [](std::string& value) -> std::string {
      if (value.empty()) return "the code is empty";
      for (unsigned char c : value)
        if (c < 0x20 || c == 0x7F || c == '"')
          return "a USSD code holds no quotes or control characters";
      return "";
    },
    "CODE");

}  // namespace cli
