// UCS2 (UTF-16 as hex text) and the choice of alphabet for a text.
#include "codec/local_text.h"
#include "codec/sms_codec.h"
#include "platform/codepage.h"

std::u16string LocalCharacters(const std::string& text, int code_page) {
  bool ok = false;
  std::u16string characters = platform::ToUtf16(text, code_page, &ok);
  if (ok) return characters;
  characters.clear();
  for (unsigned char c : text) characters.push_back(c);
  return characters;
}

int CSmsCodec::ClassifyText(const std::string& text, int code_page) {
  std::u16string characters = LocalCharacters(text, code_page);
  // Motorola ringtone texts always travel as 8-bit data.
  if (characters.find(u"L35") != std::u16string::npos) return TEXT_8BIT;
  for (char16_t c : characters) {
    if (c > 0xFF) return TEXT_UCS2;
  }
  // The default alphabet reaches these only through its extension table, which is not used.
  if (characters.find_first_of(u"^{}\\[~]|") != std::u16string::npos) return TEXT_UCS2;
  return TEXT_GSM7;
}

std::string CSmsCodec::EncodeUcs2(const std::string& text, int code_page) {
  bool ok = false;
  std::u16string units = platform::ToUtf16(text, code_page, &ok);
  if (!ok) return {};
  std::string hex;
  hex.reserve(units.size() * 4);
  for (char16_t unit : units) hex += HexOctet(unit >> 8) + HexOctet(unit);
  return hex;
}

std::string CSmsCodec::DecodeUcs2(const std::string& hex, int code_page) {
  std::u16string units;
  units.reserve(hex.size() / 4);
  for (std::size_t at = 0; at + 3 < hex.size(); at += 4) {
    int octet = static_cast<int>(at / 2);
    char16_t unit = static_cast<char16_t>(ReadOctet(hex, octet) << 8 | ReadOctet(hex, octet + 1));
    if (unit == 0) break;  // U+0000 ends the text
    units.push_back(unit);
  }
  return platform::FromUtf16(units, code_page);
}
