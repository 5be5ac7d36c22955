// EMS messages of the logo and ringtone kinds: each part carries its information elements in the
// user data header, and at most a short text after it.
#include <vector>

#include "codec/sms_codec.h"
#include "base/result_codes.h"

namespace {
constexpr std::size_t kMaxUserData = 140;
}  // namespace

int CSmsCodec::FrameEmsElements(int reference, const MessageKind& kind) {
  int result = StartSmartMessage(kind);
  if (result != rc::kOk) return result;
  if (piece_count < 1 || piece_count > kMaxParts) return rc::kCannotBuild;

  std::vector<std::string> bodies;
  for (int i = 0; i < piece_count; ++i) {
    udh = pieces[i];
    if (piece_count > 1) udh = Concatenation(reference, piece_count, i + 1) + udh;
    std::size_t header_octets = udh.size() / 2;
    std::size_t octets = 1 + header_octets + piece_texts[i].size() / 2;
    // An element too long for one message is refused rather than cut.
    if (pieces[i].empty() || octets > kMaxUserData) return rc::kCannotBuild;
    bodies.push_back(HexOctet(static_cast<int>(octets)) +
                     HexOctet(static_cast<int>(header_octets)) + udh + piece_texts[i]);
  }
  return StoreParts(bodies);
}
