// BuildEmsPdus: concatenated messages that carry a user data header; here the long text
// message (Code 2), the EMS kinds in framing_ems.cpp.
#include <vector>

#include "codec/sms_codec.h"
#include "link/result_codes.h"

namespace {

constexpr int kLongText = 2;
constexpr std::size_t kSingleOctets = 140;
// 140 octets less the six of the concatenation header.
constexpr std::size_t kPartOctets = 134;

// Process-wide: phones join the parts of one message by this reference, so two messages sent
// one after the other, from any control instance, must not share it.
unsigned char ems_reference = 17;

}  // namespace

int CSmsCodec::BuildEmsPdus() {
  ++ems_reference;
  if (code == kLongText) return BuildLongText(ems_reference);
  return FrameEmsElements(ems_reference);
}

int CSmsCodec::BuildLongText(int reference) {
  // A long text is never packed into septets: UCS2 when it needs it, else its bytes.
  bool ucs2 = ClassifyText(text) == TEXT_UCS2;
  std::string data = ucs2 ? EncodeUcs2(text) : EncodeOctets(text);
  std::size_t octets = data.size() / 2;
  dcs = ucs2 ? 0x08 : 0x04;
  udhi = octets > kSingleOctets ? 1 : 0;
  int result = BuildHeaderWithoutReport();
  if (result != rc::kOk) return result;

  if (!udhi) return StoreParts({HexOctet(static_cast<int>(octets)) + data});
  std::size_t parts = (octets + kPartOctets - 1) / kPartOctets;
  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < parts; ++i) {
    std::string chunk = data.substr(2 * kPartOctets * i, 2 * kPartOctets);
    bodies.push_back(HexOctet(static_cast<int>(chunk.size() / 2 + 6)) + "05" +
                     Concatenation(reference, parts, i + 1) + chunk);
  }
  return StoreParts(bodies);
}
