// Motorola ringtone text from the host: the reader must never misbehave, and what it reads must
// print and read back to the same rhythm and note names (octaves may shift: the writer centres
// the melody on its average octave).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/motorola_melody.h"
#include "base/result_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Melody melody;
  if (ParseMotorolaMelody(text, melody) != rc::kOk) return 0;
  for (const MelodyElement& e : melody.elements) {
    if (e.duration > 5 || e.dot != 0 || e.pitch > 127 || (e.pitch != 0 && e.pitch < 48)) abort();
  }
  Melody back;
  if (ParseMotorolaMelody(FormatMotorolaMelody(melody), back) != rc::kOk ||
      back.count() != melody.count() || back.tempo != melody.tempo)
    abort();
  for (int i = 0; i < melody.count(); ++i) {
    const MelodyElement& a = melody.elements[i];
    const MelodyElement& b = back.elements[i];
    if (a.duration != b.duration || (a.pitch == 0) != (b.pitch == 0) ||
        a.pitch % 12 != b.pitch % 12)
      abort();
  }
  return 0;
}
