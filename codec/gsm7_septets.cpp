// Unicode to the GSM 7-bit default alphabet and its extension table, and the packing of septets
// behind a user data header.
#include "codec/gsm7_septets.h"

#include <array>
#include <cstdint>

#include "codec/gsm7_alphabet.h"

namespace {

using gsm7::kDefaultAlphabet;
using gsm7::kExtensions;

// Codes of the Latin-1 range, looked up for every character: kBasic + code for the basic
// table, kExtended + code for the extension table, 0 for none.
constexpr uint16_t kBasic = 0x100;
constexpr uint16_t kExtended = 0x200;

const std::array<uint16_t, 256>& Latin1Codes() {
  static const std::array<uint16_t, 256> codes = [] {
    std::array<uint16_t, 256> table{};
    for (int n = 0; n < 128; ++n)
      if (n != static_cast<int>(gsm7::kEscapeCode) && kDefaultAlphabet[n] < 256)
        table[kDefaultAlphabet[n]] = static_cast<uint16_t>(kBasic | n);
    for (const gsm7::Extension& e : kExtensions)
      if (e.character < 256) table[e.character] = static_cast<uint16_t>(kExtended | e.code);
    return table;
  }();
  return codes;
}

// The Greek capitals and the euro sign, the only characters beyond Latin-1.
uint16_t WideCode(char16_t c) {
  for (int n = 0x10; n <= 0x1A; ++n)
    if (kDefaultAlphabet[n] == c) return static_cast<uint16_t>(kBasic | n);
  for (const gsm7::Extension& e : kExtensions)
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
