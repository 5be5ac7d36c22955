// Reading the GSM 7-bit default alphabet and its extension table into Unicode.
#include "codec/gsm7_decode.h"

#include <array>
#include <cstdint>

#include "codec/gsm7_alphabet.h"
#include "codec/sms_codec.h"
#include "platform/codepage.h"

namespace {

using gsm7::kDefaultAlphabet;

// The character an escaped code stands for, 0 when the extension table has none.
char16_t ExtendedCharacter(unsigned code) {
  if (code == gsm7::kEscapeCode) return u' ';  // the escape to a further table shows as a space
  for (const gsm7::Extension& e : gsm7::kExtensions)
    if (e.code == code) return e.character;
  return 0;
}

constexpr std::array<int8_t, 256> MakeDigitValues() {
  std::array<int8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = -1;
  for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<int8_t>(d);
  for (int d = 0; d < 6; ++d) {
    table['A' + d] = static_cast<int8_t>(10 + d);
    table['a' + d] = static_cast<int8_t>(10 + d);
  }
  return table;
}
constexpr std::array<int8_t, 256> kDigitValues = MakeDigitValues();

}  // namespace

namespace gsm7 {

int HexOctets::operator[](std::size_t octet) const {
  if (octet >= size()) return 0;
  const int high = kDigitValues[static_cast<unsigned char>(hex_[2 * octet])];
  const int low = kDigitValues[static_cast<unsigned char>(hex_[2 * octet + 1])];
  return high < 0 || low < 0 ? 0 : high << 4 | low;
}

std::u16string DecodeSeptets(const HexOctets& octets, std::size_t first, std::size_t count) {
  const std::size_t available = octets.size() * 8 / 7;
  if (first >= available) return {};
  if (count > available - first) count = available - first;
  std::u16string text;
  text.reserve(count);
  // Septets come out of a bit accumulator fed octet by octet, low bits first.
  std::size_t next = first * 7 / 8;
  uint32_t bits = static_cast<uint32_t>(octets[next++]) >> (first * 7 % 8);
  unsigned held = 8 - static_cast<unsigned>(first * 7 % 8);
  bool escaped = false;
  for (std::size_t k = 0; k < count; ++k) {
    if (held < 7) {
      bits |= static_cast<uint32_t>(octets[next++]) << held;
      held += 8;
    }
    const unsigned code = bits & 0x7F;
    bits >>= 7;
    held -= 7;
    if (escaped) {
      const char16_t extended = ExtendedCharacter(code);
      text.push_back(extended ? extended : kDefaultAlphabet[code]);
      escaped = false;
    } else if (code == gsm7::kEscapeCode) {
      escaped = true;  // an escape with nothing after it shows nothing
    } else {
      text.push_back(kDefaultAlphabet[code]);
    }
  }
  return text;
}

}  // namespace gsm7

std::string CSmsCodec::DecodeGsm7(const std::string& hex) {
  return platform::FromUtf16(gsm7::DecodeAllSeptets(gsm7::HexOctets(hex)), decode_code_page);
}
