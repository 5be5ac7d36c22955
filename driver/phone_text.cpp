// Names and numbers between local text and the character set the phone was switched to.
#include "driver/mobile.h"
#include "driver/command_text.h"

namespace {
bool IsUcs2Charset(const std::string& charset) { return charset == "UCS2" || charset == "HEX"; }
}  // namespace

std::string CMobile::DecodePhoneText(const std::string& text) {
  if (text.empty()) return text;
  codec.decode_code_page = DecodePage;  // names cross in the driver's pages, as messages do
  if (Contains(manufacturer, "WAVECOM")) {
    // Wavecom marks UCS2 text with "80" and pads it with "FF" pairs; anything else is plain.
    if (text.compare(0, 2, "80") != 0) return text;
    const std::string hex = text.substr(2);
    std::size_t end = hex.size();
    while (end >= 2 && hex.compare(end - 2, 2, "FF") == 0) end -= 2;
    return end >= 2 ? codec.DecodeUcs2(hex.substr(0, end)) : text;
  }
  if (IsUcs2Charset(charset)) return codec.DecodeUcs2(text);
  if (charset == "GSM") return codec.DecodeGsm7(text);
  return text;
}

std::string CMobile::EncodePhoneText(const std::string& text) {
  if (text.empty()) return text;
  codec.encode_code_page = EncodePage;
  if (Contains(manufacturer, "WAVECOM"))
    return codec.ClassifyText(text) == CSmsCodec::TEXT_UCS2 ? "80" + codec.EncodeUcs2(text) : text;
  if (IsUcs2Charset(charset)) return codec.EncodeUcs2(text);
  if (charset == "GSM") return codec.EncodeGsm7(text);
  return text;
}
