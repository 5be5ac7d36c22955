// Siemens ringtones (kind 2011): the MIDI file itself is the object.
#include "base/result_codes.h"
#include "codec/input_file.h"
#include "codec/melody_convert.h"
#include "codec/ringtone_builders.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"

namespace {
// More than the longest list of messages carries, even without headers; a larger file is
// refused before it is read into memory.
constexpr std::size_t kMaxObjectOctets = CSmsCodec::kMaxParts * 140;
}  // namespace

int ReadMidiObject(const std::string& file_name, std::string& data) {
  data.clear();
  std::string bytes;
  int result = ReadInputFile(file_name, kMaxObjectOctets, &bytes);
  if (result != rc::kOk) return result;
  if (bytes.empty()) return rc::kCannotBuild;
  data = CSmsCodec::EncodeOctets(bytes);
  return rc::kOk;
}

int EncodeSiemensRingtone(const SmartSource& source, SmartPayload& payload) {
  if (source.content.empty()) return rc::kCannotBuild;
  payload.user_data = source.content;
  payload.object_name = CSmsCodec::SeoObjectName(source.name, ".mid");
  // The type length octet counts the four letters, as the SEO header writes it for every type.
  payload.object_type = "Midi";
  return rc::kOk;
}
