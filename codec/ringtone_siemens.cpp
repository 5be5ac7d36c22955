// Siemens ringtones (kind 2011): the MIDI file itself is the object.
#include <fstream>

#include "codec/ringtone_builders.h"
#include "codec/sms_codec.h"
#include "base/result_codes.h"

namespace {
// More than the longest list of messages carries, even without headers; a larger file is
// refused before it is read into memory.
constexpr std::size_t kMaxObjectOctets = CSmsCodec::kMaxParts * 140;
}  // namespace

int ReadMidiObject(const std::string& file_name, std::string& data) {
  data.clear();
  std::ifstream file(file_name, std::ios::binary);
  if (!file) return rc::kPictureUnreadable;  // -47 covers every unreadable input file
  std::string bytes(kMaxObjectOctets + 1, '\0');
  file.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) return rc::kPictureUnreadable;
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  if (bytes.empty() || bytes.size() > kMaxObjectOctets) return rc::kCannotBuild;
  data = CSmsCodec::EncodeOctets(bytes);
  return rc::kOk;
}

int CSmsCodec::EncodeSiemensRingtone() {
  int result = ReadMidiObject(ringtone, user_data);
  if (result != rc::kOk) return result;
  object_name = SeoObjectName(ringtone, ".mid");
  // The type length octet counts the four letters, as the SEO header writes it for every type.
  object_type = "Midi";
  return rc::kOk;
}
