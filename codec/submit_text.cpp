// Text messages (Codes 1, 3, 4 and 5): independent messages of up to 140 octets each, without a
// user data header.
#include "codec/kinds.h"
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "codec/submit_user_text.h"
#include "base/result_codes.h"

namespace {

constexpr char16_t kFlashMark = u'^';

// Motorola ringtone texts ("L35&...") are data and always travel as 8-bit data.
bool IsRingtoneText(const std::u16string& text) { return text.find(u"L35") != text.npos; }

submit::UserText UserTextFor(const SubmitRequest& request) {
  if (request.code == text_code::kFlash) {
    // Flash texts are marked with "^" at both ends, sent as U+0001, always in UCS2.
    submit::UserText user;
    user.alphabet = submit::Alphabet::kUcs2;
    user.units = request.text;
    if (user.units.find(kFlashMark) == std::u16string::npos)
      user.units = kFlashMark + user.units + kFlashMark;
    for (char16_t& c : user.units)
      if (c == kFlashMark) c = 0x0001;
    return user;
  }
  if (IsRingtoneText(request.text)) return submit::OctetsOrUcs2(request.text);
  return submit::ChooseUserText(request.text, request.language, submit::Layout::kIndependent);
}

int DataCodingScheme(const submit::UserText& user, int code) {
  int dcs = 0x00;
  if (user.alphabet == submit::Alphabet::kUcs2) dcs = 0x08;
  if (user.alphabet == submit::Alphabet::kOctets) dcs = 0x04;
  if (code == text_code::kAutoShow) dcs |= 0x10;  // message class 0, shown at once
  return dcs;
}

// The length of each part: the elements naming national tables take room in every part.
std::vector<std::size_t> PartLengths(const submit::UserText& user) {
  const std::size_t element_octets = submit::LanguageElements(user).size() / 2;
  return submit::PartLengths(user,
                             submit::PartRoom(user.alphabet, submit::HeaderOctets(element_octets)));
}

}  // namespace

std::size_t TextPartCount(const SubmitRequest& request) {
  return PartLengths(UserTextFor(request)).size();
}

int BuildTextMessage(const SubmitRequest& request, SubmitMessage& message) {
  message.pdus.clear();
  const submit::UserText user = UserTextFor(request);
  // A text in national tables names them in a header in every part.
  const std::string elements = submit::LanguageElements(user);
  message.udhi = !elements.empty();
  message.dcs = DataCodingScheme(user, request.code);
  // A status report is asked for the last part only: one report for the whole message.
  int result = BuildSubmitHeaderText(request.destination, false, request.validity, message.udhi,
                                     message.dcs, message.header);
  if (result != rc::kOk) return result;

  const std::vector<std::size_t> lengths = PartLengths(user);
  if (lengths.size() > static_cast<std::size_t>(CSmsCodec::kMaxParts)) return rc::kCannotBuild;
  std::size_t from = 0;
  submit::AppendParts(request, message, lengths.size(), [&](std::size_t i, std::string& pdu) {
    submit::AppendPart(user, from, lengths[i], elements, pdu);
    from += lengths[i];
  });
  return rc::kOk;
}
