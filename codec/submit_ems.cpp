// The reference the long text message (Code 2) and the EMS kinds (codec/framing_ems.cpp) share,
// and the choice of builder by Code.
#include "base/result_codes.h"
#include "codec/kinds.h"
#include "codec/submit_message.h"

namespace {

// Process-wide: phones join the parts of one message by this reference, so two messages sent
// one after the other, from any control instance, must not share it.
unsigned char ems_reference = 17;

}  // namespace

int NextEmsReference() { return ++ems_reference; }

int BuildCodeMessage(SubmitRequest request, SubmitMessage& message) {
  message.pdus.clear();
  if (request.code < text_code::kText || request.code > text_code::kData) return rc::kCannotBuild;
  if (request.code != text_code::kLongText) return BuildTextMessage(request, message);
  request.reference = NextEmsReference();
  return BuildLongTextMessage(request, message);
}
