// Nokia smart messages: the payload goes to an application port of the phone (16-bit port
// addressing), in concatenated parts when it does not fit one message.
#include <vector>

#include "base/result_codes.h"
#include "codec/framing.h"
#include "codec/sms_codec.h"
#include "codec/submit_user_text.h"

namespace {

// 140 octets less the port header (7 octets with its length); with the concatenation element
// as well (12 octets) a part carries 128.
constexpr std::size_t kSingleOctets = 133;
constexpr std::size_t kPartOctets = 128;

}  // namespace

int FramePortMessage(const SmartPayload& payload, int port, const MessageOptions& options,
                     std::vector<std::string>& pdus) {
  const std::string& data = payload.user_data;
  if (data.empty()) return rc::kCannotBuild;

  // Source port 0.
  std::string ports = "0504" + CSmsCodec::HexWord(port) + "0000";
  std::size_t octets = data.size() / 2;
  if (octets <= kSingleOctets)
    return SmartMessagePdus(
        options, true, {CSmsCodec::HexOctet(static_cast<int>(octets + 7)) + "06" + ports + data},
        pdus);

  std::size_t parts = (octets + kPartOctets - 1) / kPartOctets;
  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < parts; ++i) {
    std::string chunk = data.substr(2 * kPartOctets * i, 2 * kPartOctets);
    bodies.push_back(CSmsCodec::HexOctet(static_cast<int>(chunk.size() / 2 + 12)) + "0B" + ports +
                     submit::ConcatenationElement(options.reference, parts, i + 1) + chunk);
  }
  return SmartMessagePdus(options, true, bodies, pdus);
}
