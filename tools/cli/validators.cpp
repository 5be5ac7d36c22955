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

}  // namespace

const CLI::Validator PhoneNumber(
    [](std::string& value) -> std::string {
      const std::size_t digits = !value.empty() && value[0] == '+' ? 1 : 0;
      if (value.size() == digits ||
          value.find_first_not_of("0123456789*#", digits) != std::string::npos)
        return "not a phone number: " + value;
      return {};
    },
    "NUMBER");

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

}  // namespace cli
