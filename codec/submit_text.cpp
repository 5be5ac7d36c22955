// Text messages (Codes 1, 3, 4 and 5): independent messages of up to 140 octets each, without a
// user data header.
#include <algorithm>
#include <vector>

#include "codec/gsm7.h"
#include "codec/sms_codec.h"
#include "link/result_codes.h"

namespace {
constexpr std::size_t kPartOctets = 140;
constexpr std::size_t kPartSeptets = 160;
constexpr int kFlashText = 4;
}  // namespace

int CSmsCodec::BuildTextPdus() {
  dcs = 256;
  udhi = 0;
  int result = BuildHeaderWithoutReport();
  if (result != rc::kOk) return result;

  // Flash texts are marked with "^" at both ends, sent as U+0001.
  if (code == kFlashText && text.find('^') == std::string::npos) text = "^" + text + "^";

  int alphabet = ClassifyText(text);
  bool seven_bit = alphabet == TEXT_GSM7 && code != kFlashText;
  std::string data;
  std::size_t septets = 0;
  if (code == kFlashText || alphabet == TEXT_UCS2) {
    data = EncodeUcs2(text);
  } else if (seven_bit) {
    std::string codes = Gsm7Codes(text);
    septets = codes.size();
    data = gsm7::Pack(codes);
  } else {
    data = EncodeOctets(text);
  }
  if (code == kFlashText) {
    for (std::size_t at = 0; at + 4 <= data.size(); at += 4) {
      if (data.compare(at, 4, "005E") == 0) data.replace(at, 4, "0001");
    }
  }

  std::vector<std::string> bodies;
  for (std::size_t i = 0; 2 * kPartOctets * i < data.size(); ++i) {
    std::string chunk = data.substr(2 * kPartOctets * i, 2 * kPartOctets);
    std::size_t length = seven_bit ? std::min(kPartSeptets, septets - kPartSeptets * i)
                                   : chunk.size() / 2;
    bodies.push_back(HexOctet(static_cast<int>(length)) + chunk);
  }
  return StoreParts(bodies);
}
