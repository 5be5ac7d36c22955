// The GSM 7-bit default alphabet: Gsm7Table, septet packing, and local text into packed septets.
// Reading septets back is codec/gsm7_decode.cpp.
#include <array>
#include <vector>

#include "codec/gsm7.h"
#include "codec/local_text.h"
#include "codec/sms_codec.h"
#include "platform/codepage.h"

namespace {

// Entry n is the Windows-1252 byte for GSM code n. Where Windows-1252 lacks the character (the
// Greek capitals, the escape code) a look-alike stands in, so A3 and A4 appear twice.
const unsigned char kGsm7Table[128] = {
    0x40, 0xA3, 0x24, 0xA5, 0xE8, 0xE9, 0xF9, 0xEC, 0xF2, 0xC7, 0x0A, 0xD8, 0xF8, 0x0D, 0xC5, 0xE5,
    0xA4, 0x5F, 0xB5, 0xA3, 0xAB, 0xB8, 0xB0, 0xB7, 0xB2, 0xA8, 0xAE, 0xFF, 0xC6, 0xE6, 0xDF, 0xC9,
    0x20, 0x21, 0x22, 0x23, 0xA4, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0xA1, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xC4, 0xD6, 0xD1, 0xDC, 0xA7,
    0xBF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xE4, 0xF6, 0xF1, 0xFC, 0xE0,
};

constexpr unsigned char kSpace = 0x20;

// GSM code of each Windows-1252 byte: the lowest position that holds it, space when none does.
const std::array<unsigned char, 256>& CodeOfByte() {
  static const std::array<unsigned char, 256> codes = [] {
    std::array<unsigned char, 256> table;
    table.fill(kSpace);
    for (int n = 127; n >= 0; --n) table[kGsm7Table[n]] = static_cast<unsigned char>(n);
    return table;
  }();
  return codes;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

namespace gsm7 {

std::string Pack(const std::string& codes) {
  std::vector<unsigned char> octets((codes.size() * 7 + 7) / 8, 0);
  for (std::size_t k = 0; k < codes.size(); ++k) {
    unsigned septet = static_cast<unsigned char>(codes[k]) & 0x7F;
    std::size_t at = k * 7 / 8;
    unsigned shift = k * 7 % 8;
    octets[at] |= static_cast<unsigned char>(septet << shift);
    if (shift > 1) octets[at + 1] |= static_cast<unsigned char>(septet >> (8 - shift));
  }
  return CSmsCodec::HexOfBytes(octets.data(), octets.size());
}

}  // namespace gsm7

namespace {

// GSM codes of local text, one byte each.
std::string Gsm7Codes(const std::string& text, int code_page) {
  std::u16string characters = LocalCharacters(text, code_page);
  std::string codes;
  codes.reserve(characters.size());
  for (std::size_t i = 0; i < characters.size(); ++i) {
    char16_t c = characters[i];
    // A character outside the basic plane is one character, and one space.
    if (IsHighSurrogate(c) && i + 1 < characters.size() && IsLowSurrogate(characters[i + 1])) ++i;
    // The table holds Latin-1 characters only, none from 0x80 to 0x9F: there a Windows-1252
    // byte and its UTF-16 unit have the same value.
    codes.push_back(static_cast<char>(c <= 0xFF ? CodeOfByte()[c] : kSpace));
  }
  return codes;
}

}  // namespace

std::string CSmsCodec::EncodeGsm7(const std::string& text, int code_page) {
  return gsm7::Pack(Gsm7Codes(text, code_page));
}
