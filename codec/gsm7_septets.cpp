// Unicode to the GSM 7-bit default alphabet and its extension table, and the packing of septets
// behind a user data header.
#include "codec/gsm7_septets.h"

#include <array>
#include <cstdint>

namespace {

constexpr char16_t kNone = 0xFFFF;

// Entry n is the character of GSM code n (the escape code has none).
constexpr char16_t kAlphabet[128] = {
    u'@',    u'\u00A3', u'$',     u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',  u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',    u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', kNone,   u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',      u'"',     u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',    u')',      u'*',     u'+',      u',',      u'-',      u'.',      u'/',
    u'0',    u'1',      u'2',     u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',    u'9',      u':',     u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',    u'B',     u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',    u'I',      u'J',     u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',    u'Q',      u'R',     u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',    u'Y',      u'Z',     u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',    u'b',     u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',    u'i',      u'j',     u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',    u'q',      u'r',     u's',      u't',      u'u',      u'v',      u'w',
    u'x',    u'y',      u'z',     u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

// The extension table: each character follows the escape code with this code.
struct Extension {
  char16_t character;
  char code;
};
constexpr Extension kExtensions[] = {
    {u'\f', 0x0A}, {u'^', 0x14}, {u'{', 0x28}, {u'}', 0x29},      {u'\\', 0x2F},
    {u'[', 0x3C},  {u'~', 0x3D}, {u']', 0x3E}, {u'|', 0x40},      {u'\u20AC', 0x65},
};

// Codes of the Latin-1 range, looked up for every character: kBasic + code for the basic
// table, kExtended + code for the extension table, 0 for none.
constexpr uint16_t kBasic = 0x100;
constexpr uint16_t kExtended = 0x200;

const std::array<uint16_t, 256>& Latin1Codes() {
  static const std::array<uint16_t, 256> codes = [] {
    std::array<uint16_t, 256> table{};
    for (int n = 0; n < 128; ++n)
      if (kAlphabet[n] < 256) table[kAlphabet[n]] = static_cast<uint16_t>(kBasic | n);
    for (const Extension& e : kExtensions)
      if (e.character < 256) table[e.character] = static_cast<uint16_t>(kExtended | e.code);
    return table;
  }();
  return codes;
}

// The Greek capitals and the euro sign, the only characters beyond Latin-1.
uint16_t WideCode(char16_t c) {
  for (int n = 0x10; n <= 0x1A; ++n)
    if (kAlphabet[n] == c) return static_cast<uint16_t>(kBasic | n);
  for (const Extension& e : kExtensions)
    if (e.character == c) return static_cast<uint16_t>(kExtended | e.code);
  return 0;
}

const char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

namespace gsm7 {

bool SeptetsOf(std::u16string_view text, std::string& septets) {
  // Written by index into room for the worst case (every character escaped), then cut.
  septets.resize(2 * text.size());
  std::size_t n = 0;
  const std::array<uint16_t, 256>& latin1 = Latin1Codes();
  for (char16_t c : text) {
    const uint16_t code = c < 256 ? latin1[c] : WideCode(c);
    if (code == 0) {
      septets.clear();
      return false;
    }
    if (code & kExtended) septets[n++] = kEscape;
    septets[n++] = static_cast<char>(code & 0x7F);
  }
  septets.resize(n);
  return true;
}

void AppendPacked(const char* septets, std::size_t count, int fill_bits, std::string& hex) {
  if (count == 0) return;
  std::size_t at = hex.size();
  hex.resize(at + (count * 7 + fill_bits + 7) / 8 * 2);
  // Bits gather least significant first and leave whole octets as they fill.
  uint32_t bits = 0;
  int held = fill_bits;
  for (std::size_t k = 0; k < count; ++k) {
    bits |= static_cast<uint32_t>(static_cast<unsigned char>(septets[k]) & 0x7F) << held;
    held += 7;
    if (held >= 8) {
      hex[at++] = kHexDigits[(bits >> 4) & 0x0F];
      hex[at++] = kHexDigits[bits & 0x0F];
      bits >>= 8;
      held -= 8;
    }
  }
  if (held > 0) {
    hex[at++] = kHexDigits[(bits >> 4) & 0x0F];
    hex[at++] = kHexDigits[bits & 0x0F];
  }
}

}  // namespace gsm7
