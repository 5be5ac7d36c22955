// The GSM 7-bit default alphabet and its extension table, read by both the sending and the
// receiving side so that the two can never disagree about a character.
#pragma once

namespace gsm7 {

// The code that switches the next septet to the extension table.
constexpr unsigned kEscapeCode = 0x1B;

// Entry n is the character of GSM code n; the escape code's entry is unused.
extern const char16_t kDefaultAlphabet[128];

// A character of the extension table and the code that follows the escape for it.
struct Extension {
  char16_t character;
  unsigned char code;
};
extern const Extension kExtensions[10];

}  // namespace gsm7
