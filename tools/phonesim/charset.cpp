#include "tools/phonesim/charset.h"

#include "platform/codepage.h"
#include "tools/phonesim/gsm_alphabet.h"
#include "tools/phonesim/pdu.h"

namespace phonesim {

bool IsKnownCharset(const std::string& name) {
  for (const char* known : {"GSM", "IRA", "8859-1", "PCCP437", "UCS2", "HEX"})
    if (name == known) return true;
  return false;
}

std::string EncodeCharset(const std::u16string& text, const std::string& charset) {
  if (charset == "UCS2") {
    std::string octets;
    for (char16_t ch : text) {
      octets.push_back(static_cast<char>(ch >> 8));
      octets.push_back(static_cast<char>(ch & 0xFF));
    }
    return ToHex(octets);
  }
  if (charset == "GSM" || charset == "HEX") {
    std::string septets;
    ToGsmSeptets(text, &septets);
    return charset == "HEX" ? ToHex(septets) : septets;
  }
  if (charset == "PCCP437") return platform::FromUtf16(text, 437);
  std::string bytes;
  const char16_t limit = charset == "8859-1" ? 0xFF : 0x7F;
  for (char16_t ch : text) bytes.push_back(ch <= limit ? static_cast<char>(ch) : '?');
  return bytes;
}

bool DecodeCharset(const std::string& text, const std::string& charset, std::u16string* out) {
  out->clear();
  std::string octets;
  if (charset == "UCS2") {
    if (text.size() % 4 != 0 || !FromHex(text, &octets)) return false;
    for (std::size_t i = 0; i < octets.size(); i += 2)
      out->push_back(static_cast<char16_t>((static_cast<unsigned char>(octets[i]) << 8) |
                                           static_cast<unsigned char>(octets[i + 1])));
    return true;
  }
  if (charset == "HEX" || charset == "GSM") {
    if (charset == "HEX" && !FromHex(text, &octets)) return false;
    const std::string& septets = charset == "HEX" ? octets : text;
    for (char c : septets)
      if (static_cast<unsigned char>(c) > 0x7F) return false;
    *out = FromGsmSeptets(septets);
    return true;
  }
  if (charset == "PCCP437") {
    bool ok = false;
    *out = platform::ToUtf16(text, 437, &ok);
    return ok;
  }
  for (char c : text) {
    if (charset == "IRA" && static_cast<unsigned char>(c) > 0x7F) return false;
    out->push_back(static_cast<unsigned char>(c));
  }
  return true;
}

std::u16string FromUtf8(const std::string& text) { return platform::ToUtf16(text, 65001); }
std::string ToUtf8(const std::u16string& text) { return platform::FromUtf16(text, 65001); }

}  // namespace phonesim
