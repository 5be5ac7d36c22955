// Reading the GSM 7-bit default alphabet and its extension table into Unicode.
#include "codec/gsm7_decode.h"

#include <array>
#include <cstdint>

#include "codec/sms_codec.h"
#include "platform/codepage.h"

namespace {

constexpr char16_t kEscape = 0x1B;

const char16_t kDefaultAlphabet[128] = {
    u'@',    u'\u00A3', u'$',    u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n', u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',    u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', kEscape, u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',      u'"',    u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',    u')',      u'*',    u'+',      u',',      u'-',      u'.',      u'/',
    u'0',    u'1',      u'2',    u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',    u'9',      u':',    u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',    u'B',    u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',    u'I',      u'J',    u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',    u'Q',      u'R',    u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',    u'Y',      u'Z',    u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',    u'b',    u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',    u'i',      u'j',    u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',    u'q',      u'r',    u's',      u't',      u'u',      u'v',      u'w',
    u'x',    u'y',      u'z',    u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

// The character an escaped code stands for, 0 when the extension table has none.
char16_t Extension(unsigned code) {
  switch (code) {
    case 0x0A: return u'\f';  // page break
    case 0x14: return u'^';
    case 0x1B: return u' ';   // the escape to a further table, which is shown as a space
    case 0x28: return u'{';
    case 0x29: return u'}';
    case 0x2F: return u'\\';
    case 0x3C: return u'[';
    case 0x3D: return u'~';
    case 0x3E: return u']';
    case 0x40: return u'|';
    case 0x65: return u'\u20AC';
    default: return 0;
  }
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
      const char16_t extended = Extension(code);
      text.push_back(extended ? extended : kDefaultAlphabet[code]);
      escaped = false;
    } else if (kDefaultAlphabet[code] == kEscape) {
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
