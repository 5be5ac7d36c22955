// EMS messages of the logo and ringtone kinds: each part carries its information elements in the
// user data header, and at most a short text after it.
#include <vector>

#include "base/result_codes.h"
#include "codec/framing.h"
#include "codec/sms_codec.h"
#include "codec/submit_user_text.h"

namespace {
constexpr std::size_t kMaxUserData = 140;
}  // namespace

int FrameEmsElements(const SmartPayload& payload, const MessageOptions& options,
                     std::vector<std::string>& pdus) {
  const std::vector<logo::EmsPiece>& pieces = payload.pieces;
  const std::size_t count = pieces.size();
  if (count < 1 || count > static_cast<std::size_t>(CSmsCodec::kMaxParts)) return rc::kCannotBuild;

  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < count; ++i) {
    std::string udh = pieces[i].elements;
    if (count > 1) udh = submit::ConcatenationElement(options.reference, count, i + 1) + udh;
    std::size_t header_octets = udh.size() / 2;
    std::size_t octets = 1 + header_octets + pieces[i].text.size() / 2;
    // An element too long for one message is refused rather than cut.
    if (pieces[i].elements.empty() || octets > kMaxUserData) return rc::kCannotBuild;
    bodies.push_back(CSmsCodec::HexOctet(static_cast<int>(octets)) +
                     CSmsCodec::HexOctet(static_cast<int>(header_octets)) + udh + pieces[i].text);
  }
  return SmartMessagePdus(options, true, bodies, pdus);
}
