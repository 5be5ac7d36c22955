// Names and numbers between local text and the character set the phone was switched to.
#include "driver/mobile.h"
#include "driver/command_text.h"

namespace {
bool IsUcs2Charset(const std::string& charset) { return charset == "UCS2" || charset == "HEX"; }
}  // namespace

std::string CMobile::DecodePhoneText(const std::string& text) {
  if (text.empty()) return text;
  // Names cross in the driver's pages, as messages do.
  if (Contains(manufacturer, "WAVECOM")) {
    // Wavecom marks UCS2 text with "80" and pads it with "FF" pairs; anything else is plain.
    if (text.compare(0, 2, "80") != 0) return text;
    const std::string hex = text.substr(2);
    std::size_t end = hex.size();
    while (end >= 2 && hex.compare(end - 2, 2, "FF") == 0) end -= 2;
    return end >= 2 ? CSmsCodec::DecodeUcs2(hex.substr(0, end), DecodePage) : text;
  }
  if (IsUcs2Charset(charset)) return CSmsCodec::DecodeUcs2(text, DecodePage);
  if (charset == "GSM") return CSmsCodec::DecodeGsm7(text, DecodePage);
  return text;
}

std::string CMobile::EncodePhoneText(const std::string& text) {
  if (text.empty()) return text;
  if (Contains(manufacturer, "WAVECOM"))
    return CSmsCodec::ClassifyText(text, EncodePage) == CSmsCodec::TEXT_UCS2
               ? "80" + CSmsCodec::EncodeUcs2(text, EncodePage)
               : text;
  if (IsUcs2Charset(charset)) return CSmsCodec::EncodeUcs2(text, EncodePage);
  if (charset == "GSM") return CSmsCodec::EncodeGsm7(text, EncodePage);
  return text;
}
