// Kinds that travel as one plain text message (Motorola ringtones): the encoder gives the text,
// the text builder makes the PDU.
#include "base/result_codes.h"
#include "codec/framing.h"

int FrameTextMessage(const SmartPayload& payload, const MessageOptions& options,
                     std::vector<std::string>& pdus) {
  SubmitRequest request;
  static_cast<MessageOptions&>(request) = options;
  request.text = payload.text;
  SubmitMessage message;
  const int result = BuildTextMessage(request, message);
  if (result != rc::kOk) return result;
  // Independent messages would each carry a piece of the tune and only the last its checksum.
  if (message.pdus.size() > 1) return rc::kCannotBuild;
  pdus = std::move(message.pdus);
  return rc::kOk;
}
