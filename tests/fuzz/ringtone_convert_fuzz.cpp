// Ringtone recognition and conversion on any text and any file: a known result code; on
// failure the ringtone and the kind are left as they were; on success the kind is one the
// encoders take and the converted form is neither empty nor runaway.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "codec/melody_convert.h"
#include "base/result_codes.h"
#include "tests/fuzz/known_results.h"

namespace {

const int kKinds[] = {ringtone_kind::kNokia,    ringtone_kind::kSiemens, ringtone_kind::kAlcatel,
                      ringtone_kind::kMotorola, ringtone_kind::kEms,     7};

const std::string& Folder() {
  static const std::string folder = [] {
    char dir[] = "/tmp/pwringfuzzXXXXXX";
    return std::string(mkdtemp(dir) ? dir : "/tmp");
  }();
  return folder;
}

}  // namespace

// The first byte picks the kind (low bits) and whether the rest is the ringtone text itself or
// the contents of a file whose name is given instead (bit 7).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string ringtone = body;
  if (data[0] & 0x80) {
    ringtone = Folder() + "/tone.mid";
    std::ofstream(ringtone, std::ios::binary) << body;
  }
  const int kind_in = kKinds[(data[0] & 0x7F) % (sizeof kKinds / sizeof kKinds[0])];
  int kind = kind_in;
  const std::string before = ringtone;
  const int result = ConvertRingtone(ringtone, kind, Folder() + "/Ringtone.mid");
  if (!IsKnownResult(result)) std::abort();
  if (result != rc::kOk) {
    if (ringtone != before || kind != kind_in) std::abort();
    return 0;
  }
  bool encodable = false;
  for (int k : kKinds) encodable |= k == kind && k != 7;
  if (!encodable || ringtone.empty()) std::abort();
  // A text follows the melody's length, not the file's size (a long silence in a small MIDI
  // file is a long row of rests), but never runs away.
  if (ringtone.size() > (1u << 20)) std::abort();
  return 0;
}
