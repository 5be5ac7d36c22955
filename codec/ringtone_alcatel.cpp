// Alcatel ringtones (kind 2021): the iMelody text itself is the object, header lines and line
// ends included, without a title.
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

int EncodeAlcatelRingtone(const SmartSource& source, SmartPayload& payload) {
  payload.user_data = CSmsCodec::EncodeOctets(source.content);
  return payload.user_data.empty() ? rc::kCannotBuild : rc::kOk;
}
