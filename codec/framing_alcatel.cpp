// Alcatel objects: the object element (title and total size) travels in the user data header of
// every part, the object data after it, in concatenated parts when it does not fit one message.
#include <vector>

#include "base/result_codes.h"
#include "codec/framing.h"
#include "codec/sms_codec.h"
#include "codec/submit_user_text.h"

namespace {

// Header and data of one message: 140 octets less the header length octet.
constexpr std::size_t kSingleOctets = 139;
// A part of several carries the concatenation element (5 octets) as well.
constexpr std::size_t kPartOctets = 134;

}  // namespace

int FrameAlcatelObject(const SmartPayload& payload, const MessageOptions& options,
                       std::vector<std::string>& pdus) {
  const std::string& data = payload.user_data;
  std::size_t octets = data.size() / 2;
  std::size_t title_octets = payload.title.size() / 2;
  std::string element = "80" + CSmsCodec::HexOctet(static_cast<int>(title_octets + 2)) +
                        payload.title + CSmsCodec::HexWord(static_cast<int>(octets));
  std::size_t element_octets = element.size() / 2;
  // A title that leaves no room for data in a part is refused.
  if (octets == 0 || element_octets >= kPartOctets) return rc::kCannotBuild;
  std::size_t per_part =
      octets + element_octets <= kSingleOctets ? octets : kPartOctets - element_octets;
  std::size_t parts = (octets + per_part - 1) / per_part;

  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < parts; ++i) {
    std::string chunk = data.substr(2 * per_part * i, 2 * per_part);
    std::string udh = parts > 1
                          ? element + submit::ConcatenationElement(options.reference, parts, i + 1)
                          : element;
    std::size_t header_octets = udh.size() / 2;
    bodies.push_back(CSmsCodec::HexOctet(static_cast<int>(header_octets + chunk.size() / 2 + 1)) +
                     CSmsCodec::HexOctet(static_cast<int>(header_octets)) + udh + chunk);
  }
  return SmartMessagePdus(options, true, bodies, pdus);
}
