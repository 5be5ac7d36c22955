// BuildEmsPdus: concatenated messages that carry a user data header; here the long text
// message (Code 2), the EMS kinds in framing_ems.cpp.
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "base/result_codes.h"

namespace {

constexpr int kLongText = 2;

// Process-wide: phones join the parts of one message by this reference, so two messages sent
// one after the other, from any control instance, must not share it.
unsigned char ems_reference = 17;

}  // namespace

int CSmsCodec::BuildEmsPdus() {
  ++ems_reference;
  if (code == kLongText) return BuildLongText(ems_reference);
  return FrameEmsElements(ems_reference);
}

int CSmsCodec::BuildLongText(int reference) {
  SubmitRequest request = Request();
  request.reference = reference;
  SubmitMessage message;
  return Adopt(BuildLongTextMessage(request, message), message);
}
