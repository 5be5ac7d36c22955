// What every smart-message framing does before it lays out its parts.
#include <string>

#include "base/result_codes.h"
#include "codec/kinds.h"
#include "codec/sms_codec.h"

int CSmsCodec::StartSmartMessage(const MessageKind& kind, bool with_udh, bool with_header) {
  dcs = kSmartMessageDcs;
  udhi = with_udh ? 1 : 0;
  if (with_header) {
    int result = BuildHeaderWithoutReport();
    if (result != rc::kOk) return result;
  }
  user_data.clear();
  udh.clear();
  title.clear();
  object_name.clear();
  object_type.clear();
  pieces.fill(std::string());
  piece_texts.fill(std::string());
  piece_count = 1;
  return (this->*kind.encode)();
}
