// Alcatel ringtones (kind 2021): the iMelody text itself is the object, header lines and line
// ends included, without a title.
#include "codec/sms_codec.h"
#include "base/result_codes.h"

int CSmsCodec::EncodeAlcatelRingtone() {
  user_data = EncodeOctets(ringtone);
  title.clear();
  return user_data.empty() ? rc::kCannotBuild : rc::kOk;
}
