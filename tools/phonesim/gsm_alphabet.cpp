#include "tools/phonesim/gsm_alphabet.h"

namespace phonesim {
namespace {

// Basic table: septet value -> UTF-16. 0x1B (escape) maps to no character.
constexpr char16_t kBasic[128] = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', 0,         u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0'};

struct Extension {
  char septet;
  char16_t ch;
};
constexpr Extension kExtension[] = {{0x0A, u'\f'}, {0x14, u'^'},     {0x28, u'{'}, {0x29, u'}'},
                                    {0x2F, u'\\'}, {0x3C, u'['},     {0x3D, u'~'}, {0x3E, u']'},
                                    {0x40, u'|'},  {0x65, u'\u20AC'}};

}  // namespace

bool ToGsmSeptets(const std::u16string& text, std::string* septets) {
  bool all = true;
  septets->clear();
  for (char16_t ch : text) {
    bool found = false;
    for (int i = 0; i < 128 && !found; ++i) {
      if (i != 0x1B && kBasic[i] == ch) {
        septets->push_back(static_cast<char>(i));
        found = true;
      }
    }
    for (const Extension& e : kExtension) {
      if (!found && e.ch == ch) {
        septets->push_back(0x1B);
        septets->push_back(e.septet);
        found = true;
      }
    }
    if (!found) {
      septets->push_back('?');
      all = false;
    }
  }
  return all;
}

std::u16string FromGsmSeptets(const std::string& septets) {
  std::u16string text;
  for (std::size_t i = 0; i < septets.size(); ++i) {
    const int s = septets[i] & 0x7F;
    if (s != 0x1B) {
      text.push_back(kBasic[s]);
      continue;
    }
    char16_t ch = u' ';
    if (i + 1 < septets.size()) {
      ++i;
      for (const Extension& e : kExtension)
        if (e.septet == (septets[i] & 0x7F)) ch = e.ch;
    }
    text.push_back(ch);
  }
  return text;
}

std::string PackSeptets(const std::string& septets, int fill_bits) {
  std::string octets;
  unsigned accumulator = 0;
  int bits = fill_bits;
  for (char s : septets) {
    accumulator |= static_cast<unsigned>(s & 0x7F) << bits;
    bits += 7;
    while (bits >= 8) {
      octets.push_back(static_cast<char>(accumulator & 0xFF));
      accumulator >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) octets.push_back(static_cast<char>(accumulator & 0xFF));
  return octets;
}

std::string UnpackSeptets(const std::string& octets, int count, int fill_bits) {
  std::string septets;
  for (int i = 0; i < count; ++i) {
    const std::size_t bit = static_cast<std::size_t>(fill_bits) + 7u * static_cast<std::size_t>(i);
    const std::size_t byte = bit / 8;
    if (byte >= octets.size()) break;
    unsigned value = static_cast<unsigned char>(octets[byte]);
    if (byte + 1 < octets.size())
      value |= static_cast<unsigned>(static_cast<unsigned char>(octets[byte + 1])) << 8;
    septets.push_back(static_cast<char>((value >> (bit % 8)) & 0x7F));
  }
  return septets;
}

}  // namespace phonesim
