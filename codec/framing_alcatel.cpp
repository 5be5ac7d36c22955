// Alcatel objects: the object element (title and total size) travels in the user data header of
// every part, the object data after it, in concatenated parts when it does not fit one message.
#include <vector>

#include "codec/sms_codec.h"
#include "base/result_codes.h"

namespace {

// Process-wide, like every concatenation reference; 8 bits, wrapping.
unsigned char alcatel_reference = 17;

// Header and data of one message: 140 octets less the header length octet.
constexpr std::size_t kSingleOctets = 139;
// A part of several carries the concatenation element (5 octets) as well.
constexpr std::size_t kPartOctets = 134;

}  // namespace

int CSmsCodec::FrameAlcatelObject(const MessageKind& kind) {
  int reference = ++alcatel_reference;
  int result = StartSmartMessage(kind);
  if (result != rc::kOk) return result;

  std::size_t octets = user_data.size() / 2;
  std::size_t title_octets = title.size() / 2;
  std::string element = "80" + HexOctet(static_cast<int>(title_octets + 2)) + title +
                        HexWord(static_cast<int>(octets));
  std::size_t element_octets = element.size() / 2;
  // A title that leaves no room for data in a part is refused.
  if (octets == 0 || element_octets >= kPartOctets) return rc::kCannotBuild;
  std::size_t per_part =
      octets + element_octets <= kSingleOctets ? octets : kPartOctets - element_octets;
  std::size_t parts = (octets + per_part - 1) / per_part;

  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < parts; ++i) {
    std::string chunk = user_data.substr(2 * per_part * i, 2 * per_part);
    udh = parts > 1 ? element + Concatenation(reference, parts, i + 1) : element;
    std::size_t header_octets = udh.size() / 2;
    bodies.push_back(HexOctet(static_cast<int>(header_octets + chunk.size() / 2 + 1)) +
                     HexOctet(static_cast<int>(header_octets)) + udh + chunk);
  }
  return StoreParts(bodies);
}
