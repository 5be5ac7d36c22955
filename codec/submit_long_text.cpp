// The long text message (Code 2): one message when the text fits, else concatenated parts, each
// with the concatenation element in its user data header.
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "codec/submit_user_text.h"
#include "base/result_codes.h"

int BuildLongTextMessage(const SubmitRequest& request, SubmitMessage& message) {
  message.pdus.clear();
  const submit::UserText user =
      submit::ChooseUserText(request.text, request.language, submit::Layout::kConcatenated);
  // The elements that name national tables go into every part, beside the concatenation.
  const std::string language = submit::LanguageElements(user);
  const std::size_t language_octets = language.size() / 2;
  message.dcs = user.alphabet == submit::Alphabet::kUcs2 ? 0x08 : 0x00;  // never a class
  const bool concatenated =
      user.size() > submit::PartRoom(user.alphabet, submit::HeaderOctets(language_octets));
  message.udhi = concatenated || !language.empty();
  int result = BuildSubmitHeaderText(request.destination, false, request.validity, message.udhi,
                                     message.dcs, message.header);
  if (result != rc::kOk) return result;

  std::vector<std::size_t> lengths;
  if (concatenated)
    lengths = submit::PartLengths(
        user, submit::PartRoom(user.alphabet, submit::HeaderOctets(submit::kConcatenationOctets +
                                                                   language_octets)));
  else
    lengths.push_back(user.size());
  if (lengths.size() > static_cast<std::size_t>(CSmsCodec::kMaxParts)) return rc::kCannotBuild;
  std::size_t from = 0;
  submit::AppendParts(request, message, lengths.size(), [&](std::size_t i, std::string& pdu) {
    std::string elements;
    if (concatenated)
      elements = "0003" + CSmsCodec::HexOctet(request.reference) +
                 CSmsCodec::HexOctet(static_cast<int>(lengths.size())) +
                 CSmsCodec::HexOctet(static_cast<int>(i + 1));
    submit::AppendPart(user, from, lengths[i], elements + language, pdu);
    from += lengths[i];
  });
  return rc::kOk;
}
