// RTTTL text from the host: the reader must never misbehave, and what it reads must print and
// read back to the same notes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/rtttl.h"
#include "base/result_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Melody melody;
  if (ParseRtttl(text, melody) != rc::kOk) return 0;
  bool printable = true;  // RTTTL octave digits stop at 9
  for (const MelodyElement& e : melody.elements) {
    if (e.duration > 5 || e.dot > 2 || e.pitch > 120 || (e.pitch != 0 && e.pitch < 36)) abort();
    if (e.pitch > 119) printable = false;
  }
  if (!printable) return 0;
  Melody back;
  if (ParseRtttl(FormatRtttl(melody), back) != rc::kOk || back.elements != melody.elements ||
      back.tempo != melody.tempo)
    abort();
  return 0;
}
