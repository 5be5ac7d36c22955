// RTTTL text from the host, encoded as a Nokia ringing tone: the encoder must never misbehave,
// and what it accepts must be whole octets of hex ending in the command end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/nokia_ringtone.h"
#include "base/result_codes.h"

namespace {
// Command, song and pattern headers with a 15-character name, then 254 instructions of 12 bits
// at most, the filler and the command end.
constexpr std::size_t kMaxOctets = (183 + 254 * 12 + 7) / 8 + 1;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string octets;
  int result = EncodeNokiaRingingTone(text, octets);
  if (result != rc::kOk) {
    if (result != rc::kCannotBuild || !octets.empty()) abort();
    return 0;
  }
  if (octets.size() % 2 != 0 || octets.size() > 2 * kMaxOctets ||
      octets.compare(0, 4, "024A") != 0 || octets.compare(octets.size() - 2, 2, "00") != 0 ||
      octets.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    abort();
  return 0;
}
