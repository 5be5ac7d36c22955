// Motorola ringtones (kind 2031): the ringtone text itself, checksummed, sent as one text
// message.
#include "codec/local_text.h"
#include "codec/melody_text.h"
#include "codec/ringtone_builders.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

namespace {
constexpr char kSignature[] = "L35&";
// "L35&" and the tempo digit; the space follows them.
constexpr std::size_t kPrefixLength = 5;
}  // namespace

int MotorolaRingtoneText(const std::string& ringtone, std::string& text) {
  text.clear();
  // Any letter case: the conversion recognised the text in upper case.
  std::string body = melody_text::UpperAscii(melody_text::RemoveChars(ringtone, " \r\n"));
  if (body.find(kSignature) == std::string::npos) return rc::kCannotBuild;
  std::size_t old_checksum = body.find("&&", 1);
  if (old_checksum != std::string::npos) body.erase(old_checksum);
  if (body.size() <= kPrefixLength) return rc::kCannotBuild;  // no element to send

  unsigned char checksum = 0;
  for (std::size_t i = kPrefixLength; i < body.size(); ++i)
    checksum ^= static_cast<unsigned char>(body[i]);
  // Each half as a character from '0': 10 to 15 give ':' to '?'.
  text = body.substr(0, kPrefixLength) + " " + body.substr(kPrefixLength) + "&&" +
         static_cast<char>('0' + (checksum >> 4)) + static_cast<char>('0' + (checksum & 15));
  return rc::kOk;
}

int EncodeMotorolaRingtone(const SmartSource& source, SmartPayload& payload) {
  std::string text;
  const int result = MotorolaRingtoneText(source.content, text);
  if (result == rc::kOk) payload.text = LocalCharacters(text, source.code_page);
  return result;
}
