// MIDI files from the host or the wild: the reader must never misbehave, and a melody it reads
// must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/midi_file.h"
#include "base/result_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Melody melody;
  if (DecodeMidi(bytes, melody) != rc::kOk) return 0;
  if (melody.count() > Melody::kMaxElements || melody.name.size() > 16) abort();
  for (const MelodyElement& e : melody.elements) {
    if (e.duration > 5 || e.dot > 3 || e.pitch > 127) abort();
  }
  // Below 40 ticks a quarter some lengths coincide, so only there may elements merge.
  std::string again;
  if (melody.division < 40 || EncodeMidi(melody, again) != rc::kOk) return 0;
  Melody back;
  if (DecodeMidi(again, back) != rc::kOk || back.elements != melody.elements ||
      back.tempo != melody.tempo || back.division != melody.division || back.name != melody.name)
    abort();
  return 0;
}
