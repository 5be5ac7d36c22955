// EMS ringtones (kind 2041): the iMelody text as one user defined sound element.
#include "codec/ringtone_builders.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

namespace {
// User data of one message: the header length octet, the element's identifier, length and
// position octets, and the text.
constexpr std::size_t kMaxUserData = 140;
constexpr std::size_t kElementOverhead = 4;
}  // namespace

int EmsSoundElement(const std::string& imelody, std::string& element) {
  element.clear();
  // Each marker after the one before it, in this letter case.
  std::size_t at = 0;
  for (const std::string marker : {"BEGIN:IMELODY", "MELODY:", "END:IMELODY"}) {
    at = imelody.find(marker, at);
    if (at == std::string::npos) return rc::kCannotBuild;
    at += marker.size();
  }
  // Not split: a phone plays one sound element, never parts of one.
  if (imelody.size() + kElementOverhead > kMaxUserData) return rc::kCannotBuild;
  element = "0C" + CSmsCodec::HexOctet(static_cast<int>(imelody.size() + 1)) + "00" +
            CSmsCodec::EncodeOctets(imelody);
  return rc::kOk;
}

int EncodeEmsRingtone(const SmartSource& source, SmartPayload& payload) {
  std::string element;
  const int result = EmsSoundElement(source.content, element);
  if (result == rc::kOk) payload.pieces = {{element, ""}};
  return result;
}
