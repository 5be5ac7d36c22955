// Reading GSM 7-bit text into Unicode, with the default or a national language's tables.
#include "codec/gsm7_decode.h"

#include <array>
#include <cstdint>

#include "codec/gsm7_alphabet.h"
#include "codec/sms_codec.h"
#include "platform/codepage.h"

namespace {

using gsm7::kEscapeCode;

char16_t ShownOrSpace(char16_t c) { return c ? c : u' '; }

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

std::u16string DecodeSeptets(const HexOctets& octets, std::size_t first, std::size_t count,
                             TablePair tables) {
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
      // The escape to a further table, which no table defines, shows as a space.
      const char16_t shifted = code == kEscapeCode ? u' ' : tables.shift[code];
      text.push_back(shifted ? shifted : ShownOrSpace(tables.basic[code]));
      escaped = false;
    } else if (code == kEscapeCode) {
      escaped = true;  // an escape with nothing after it shows nothing
    } else {
      text.push_back(ShownOrSpace(tables.basic[code]));
    }
  }
  return text;
}

}  // namespace gsm7

std::string CSmsCodec::DecodeGsm7(const std::string& hex, int code_page) {
  return platform::FromUtf16(gsm7::DecodeAllSeptets(gsm7::HexOctets(hex)), code_page);
}
