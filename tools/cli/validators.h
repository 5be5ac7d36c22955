// Checks on arguments that reach AT commands, so that nothing a user types can end a command or
// chain another one to it. A refused argument is a usage error: nothing is sent.
#pragma once
#include <CLI/CLI.hpp>

namespace cli {

// A phone number: digits, "*" and "#", an optional leading "+".
extern const CLI::Validator PhoneNumber;
// A phone-book name: any text without control characters or double quotes.
extern const CLI::Validator EntryName;
// DTMF tones: 0-9, "*", "#", A-D.
extern const CLI::Validator DtmfDigits;
// Numeric AT parameters: digits and commas.
extern const CLI::Validator AtParameters;

}  // namespace cli
