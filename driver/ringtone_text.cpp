#include "driver/ringtone_text.h"

#include "platform/file.h"

namespace {
// A ringtone text file is far smaller than this; a larger file is passed on by its name.
constexpr std::size_t kMaxRingtoneFile = 1 << 20;
}  // namespace

std::string RingtoneText(const std::string& ringtone) {
  std::string text;
  if (platform::ReadWholeFile(ringtone, kMaxRingtoneFile, &text) != platform::ReadResult::kOk)
    return ringtone;
  if (text.empty() || text.compare(0, 4, "MThd") == 0) return ringtone;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 16 || byte > 128) return ringtone;
  }
  return text;
}
