// The long text message (Code 2): one message when the text fits, else concatenated parts, each
// with the concatenation element in its user data header.
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "codec/submit_user_text.h"
#include "base/result_codes.h"

namespace {

// How the text of a long message is laid out: its user text, the elements naming national
// tables (in every part), and the length of each part.
struct LongTextLayout {
  submit::UserText user;
  std::string language;
  bool concatenated = false;
  std::vector<std::size_t> lengths;
};

LongTextLayout LayOut(const SubmitRequest& request) {
  LongTextLayout layout;
  layout.user =
      submit::ChooseUserText(request.text, request.language, submit::Layout::kConcatenated);
  const submit::UserText& user = layout.user;
  layout.language = submit::LanguageElements(user);
  const std::size_t language_octets = layout.language.size() / 2;
  layout.concatenated =
      user.size() > submit::PartRoom(user.alphabet, submit::HeaderOctets(language_octets));
  if (layout.concatenated)
    layout.lengths = submit::PartLengths(
        user, submit::PartRoom(user.alphabet, submit::HeaderOctets(submit::kConcatenationOctets +
                                                                   language_octets)));
  else
    layout.lengths.push_back(user.size());
  return layout;
}

}  // namespace

std::size_t LongTextPartCount(const SubmitRequest& request) {
  return LayOut(request).lengths.size();
}

int BuildLongTextMessage(const SubmitRequest& request, SubmitMessage& message) {
  message.pdus.clear();
  const LongTextLayout layout = LayOut(request);
  const submit::UserText& user = layout.user;
  const std::string& language = layout.language;
  const bool concatenated = layout.concatenated;
  message.dcs = user.alphabet == submit::Alphabet::kUcs2 ? 0x08 : 0x00;  // never a class
  message.udhi = concatenated || !language.empty();
  int result = BuildSubmitHeaderText(request.destination, false, request.validity, message.udhi,
                                     message.dcs, message.header);
  if (result != rc::kOk) return result;

  const std::vector<std::size_t>& lengths = layout.lengths;
  if (lengths.size() > static_cast<std::size_t>(CSmsCodec::kMaxParts)) return rc::kCannotBuild;
  std::size_t from = 0;
  submit::AppendParts(request, message, lengths.size(), [&](std::size_t i, std::string& pdu) {
    std::string elements;
    if (concatenated)
      elements = submit::ConcatenationElement(request.reference, lengths.size(), i + 1);
    submit::AppendPart(user, from, lengths[i], elements + language, pdu);
    from += lengths[i];
  });
  return rc::kOk;
}
