// Checks on arguments that reach AT commands, so that nothing a user types can end a command or
// chain another one to it. A refused argument is a usage error: nothing is sent.
#pragma once
#include <CLI/CLI.hpp>

namespace cli {

// A phone number: digits, "*" and "#", an optional leading "+"; spaces, dashes, dots and
// parentheses are dropped (a transform).
extern const CLI::Validator PhoneNumber;
// The same, of at most 20 digits: what a message's destination can hold.
extern const CLI::Validator MessageNumber;
// A standard bit rate from 1200 to 115200.
extern const CLI::Validator BaudRate;
// A phone-book name: any text without control characters or double quotes.
extern const CLI::Validator EntryName;
// DTMF tones: 0-9, "*", "#", A-D.
extern const CLI::Validator DtmfDigits;
// Numeric AT parameters: digits and commas.
extern const CLI::Validator AtParameters;
// A message text or AT command that is not empty.
extern const CLI::Validator NonEmptyText;
extern const CLI::Validator NonEmptyCommand;
// A USSD code: not empty, no quote or control character (they would end the AT command's string).
extern const CLI::Validator UssdCode;

}  // namespace cli
