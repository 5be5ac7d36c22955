// Nokia smart messages: the payload goes to an application port of the phone (16-bit port
// addressing), in concatenated parts when it does not fit one message.
#include <vector>

#include "codec/kinds.h"
#include "codec/sms_codec.h"
#include "base/result_codes.h"

namespace {

// Process-wide, so that two messages sent one after the other, from any control instance, never
// share a reference. The reference is the counter mod 255.
uint32_t port_message_counter = 0;

// 140 octets less the port header (7 octets with its length); with the concatenation element
// as well (12 octets) a part carries 128.
constexpr std::size_t kSingleOctets = 133;
constexpr std::size_t kPartOctets = 128;

}  // namespace

int CSmsCodec::FramePortMessage(const MessageKind& kind) {
  int reference = static_cast<int>(++port_message_counter % 255);
  int result = StartSmartMessage(kind);
  if (result != rc::kOk) return result;
  if (user_data.empty()) return rc::kCannotBuild;

  // Source port 0.
  std::string ports = "0504" + HexWord(kind.port) + "0000";
  std::size_t octets = user_data.size() / 2;
  if (octets <= kSingleOctets)
    return StoreParts({HexOctet(static_cast<int>(octets + 7)) + "06" + ports + user_data});

  std::size_t parts = (octets + kPartOctets - 1) / kPartOctets;
  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < parts; ++i) {
    std::string chunk = user_data.substr(2 * kPartOctets * i, 2 * kPartOctets);
    bodies.push_back(HexOctet(static_cast<int>(chunk.size() / 2 + 12)) + "0B" + ports +
                     Concatenation(reference, parts, i + 1) + chunk);
  }
  return StoreParts(bodies);
}
