#include "codec/ussd_text.h"

#include "codec/gsm7_decode.h"
#include "codec/gsm7_septets.h"

namespace ussd {

namespace {

constexpr char16_t kCarriageReturn = u'\r';

bool AllHex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

}  // namespace

Coding CodingOf(int dcs) {
  if (dcs < 0 || dcs > 255) return Coding::kGsm7;
  const int group = dcs >> 4;
  if (dcs == 0x11) return Coding::kUcs2;  // UCS2 preceded by its language
  if (group == 0x4 || group == 0x5 || group == 0x6 || group == 0x7 || group == 0x9) {
    switch ((dcs >> 2) & 0x3) {  // general data coding, and messages with a header
      case 1: return Coding::kEightBit;
      case 2: return Coding::kUcs2;
      default: return Coding::kGsm7;
    }
  }
  if (group == 0xF) return (dcs & 0x04) ? Coding::kEightBit : Coding::kGsm7;
  return Coding::kGsm7;  // the language groups and the reserved ones
}

std::optional<std::string> PackedRequest(std::u16string_view text) {
  std::string septets;
  if (!gsm7::SeptetsOf(text, septets)) return std::nullopt;
  if (septets.size() % 8 == 7) septets.push_back('\r');
  std::string hex;
  gsm7::AppendPacked(septets.data(), septets.size(), 0, hex);
  return hex;
}

std::optional<std::u16string> DecodeHexString(const std::string& str, Coding coding, bool packed) {
  if (!AllHex(str) || str.size() % 2 != 0) return std::nullopt;
  const gsm7::HexOctets octets(str);
  std::u16string text;
  switch (coding) {
    case Coding::kUcs2:
      if (str.size() % 4 != 0) return std::nullopt;
      for (std::size_t at = 0; at + 1 < octets.size(); at += 2)
        text.push_back(static_cast<char16_t>(octets[at] << 8 | octets[at + 1]));
      return text;
    case Coding::kEightBit:
      for (std::size_t at = 0; at < octets.size(); ++at)
        text.push_back(static_cast<char16_t>(octets[at]));
      return text;
    case Coding::kGsm7:
      if (!packed && str.find_first_not_of("0123456789") == std::string::npos) return std::nullopt;
      text = gsm7::DecodeAllSeptets(octets);
      // Octets that hold a multiple of 8 septets may end in seven spare bits: the CR that pads
      // them, or zeros that read as an "@" from senders that do not pad.
      if (octets.size() % 7 == 0 && !text.empty() &&
          (text.back() == kCarriageReturn || text.back() == u'@'))
        text.pop_back();
      return text;
  }
  return std::nullopt;
}

}  // namespace ussd
