// The long text message (Code 2): one message when the text fits, else concatenated parts, each
// with the concatenation element in its user data header.
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "codec/submit_user_text.h"
#include "base/result_codes.h"

namespace {

constexpr std::size_t kSingleSeptets = 160;
constexpr std::size_t kSingleUnits = 70;
// What a part holds behind the six octets of the user data header: 153 septets (one fill bit
// puts the text on a septet boundary) or 67 UTF-16 units.
constexpr std::size_t kPartSeptets = 153;
constexpr std::size_t kPartUnits = 67;
constexpr int kHeaderOctets = 6;
constexpr int kFillBits = 1;
constexpr std::size_t kHeaderSeptets = 7;  // the header and its fill bit, counted in TP-UDL

bool IsUcs2(const submit::UserText& user) { return user.alphabet == submit::Alphabet::kUcs2; }

// Concatenated parts only when the text does not fit one message.
bool NeedsParts(const submit::UserText& user) {
  return user.size() > (IsUcs2(user) ? kSingleUnits : kSingleSeptets);
}

std::vector<std::size_t> PartLengths(const submit::UserText& user) {
  if (!NeedsParts(user)) return {user.size()};
  return submit::PartLengths(user, IsUcs2(user) ? kPartUnits : kPartSeptets);
}

}  // namespace

std::size_t LongTextPartCount(const SubmitRequest& request) {
  return PartLengths(submit::TextOrUcs2(request.text)).size();
}

int BuildLongTextMessage(const SubmitRequest& request, SubmitMessage& message) {
  message.pdus.clear();
  const submit::UserText user = submit::TextOrUcs2(request.text);
  const bool ucs2 = IsUcs2(user);
  message.dcs = ucs2 ? 0x08 : 0x00;  // a long text never carries a message class
  message.udhi = NeedsParts(user);
  int result = BuildSubmitHeaderText(request.destination, false, request.validity, message.udhi,
                                     message.dcs, message.header);
  if (result != rc::kOk) return result;

  const std::vector<std::size_t> lengths = PartLengths(user);
  if (lengths.size() > static_cast<std::size_t>(CSmsCodec::kMaxParts)) return rc::kCannotBuild;
  std::size_t from = 0;
  submit::AppendParts(request, message, lengths.size(), [&](std::size_t i, std::string& pdu) {
    std::size_t udl = user.UdlOf(lengths[i]);
    if (message.udhi) {
      udl += ucs2 ? kHeaderOctets : kHeaderSeptets;
      pdu += CSmsCodec::HexOctet(static_cast<int>(udl));
      pdu += "050003";
      pdu += CSmsCodec::HexOctet(request.reference);
      pdu += CSmsCodec::HexOctet(static_cast<int>(lengths.size()));
      pdu += CSmsCodec::HexOctet(static_cast<int>(i + 1));
    } else {
      pdu += CSmsCodec::HexOctet(static_cast<int>(udl));
    }
    submit::AppendUserData(user, from, lengths[i], message.udhi && !ucs2 ? kFillBits : 0, pdu);
    from += lengths[i];
  });
  return rc::kOk;
}
