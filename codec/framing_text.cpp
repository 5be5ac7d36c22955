// Kinds that travel as one plain text message (Motorola ringtones): the encoder leaves the text,
// the text builder makes the PDU.
#include "base/result_codes.h"
#include "codec/kinds.h"
#include "codec/sms_codec.h"

int CSmsCodec::FrameTextMessage(const MessageKind& kind) {
  int result = (this->*kind.encode)();
  if (result != rc::kOk) return result;
  result = BuildTextPdus();
  if (result != rc::kOk) return result;
  // Independent messages would each carry a piece of the tune and only the last its checksum.
  if (part_count > 1) {
    part_count = 0;
    return rc::kCannotBuild;
  }
  return rc::kOk;
}
