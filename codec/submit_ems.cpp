// BuildEmsPdus: concatenated messages that carry a user data header; here the long text
// message (Code 2), the EMS kinds in framing_ems.cpp. The two share their references.
#include "base/result_codes.h"
#include "codec/kinds.h"
#include "codec/sms_codec.h"
#include "codec/submit_message.h"

namespace {

// Process-wide: phones join the parts of one message by this reference, so two messages sent
// one after the other, from any control instance, must not share it.
unsigned char ems_reference = 17;

}  // namespace

int CSmsCodec::NextEmsReference() { return ++ems_reference; }

int CSmsCodec::BuildEmsPdus() {
  const int reference = NextEmsReference();
  return code == text_code::kLongText ? BuildLongText(reference) : rc::kCannotBuild;
}

int CSmsCodec::BuildLongText(int reference) {
  SubmitRequest request = Request();
  request.reference = reference;
  SubmitMessage message;
  return Adopt(BuildLongTextMessage(request, message), message);
}
