#include <algorithm>
#include <cstdint>

#include "codec/midi_file.h"
#include "base/result_codes.h"

namespace {

void AppendBigEndian(std::string& out, uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

// Seven bits a byte, most significant group first, every byte but the last with its top bit.
void AppendVarLength(std::string& out, uint32_t value) {
  std::string groups(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) groups.insert(groups.begin(), static_cast<char>((value & 0x7F) | 0x80));
  out += groups;
}

// The key a rest is written with; at velocity 0 it sounds nothing.
constexpr uint8_t kRestKey = 0x4A;

}  // namespace

int MidiTicks(int division, int duration, int dot) {
  int64_t ticks = (int64_t{1} << (5 - std::min(std::max(duration, 0), 5))) * division / 8;
  switch (dot) {
    case 1: return static_cast<int>(ticks * 5 / 4);
    case 2: return static_cast<int>(ticks * 3 / 2);
    case 3: return static_cast<int>(ticks * 1667 / 1000);
    default: return static_cast<int>(ticks);
  }
}

int EncodeMidi(const Melody& melody, std::string& bytes) {
  if (melody.count() < 1 || melody.division < 1 || melody.division > 10239 || melody.tempo < 25 ||
      melody.tempo > 900)
    return rc::kCannotBuild;
  for (const MelodyElement& e : melody.elements) {
    if (e.pitch > 127) return rc::kCannotBuild;  // would read as a status byte
  }

  std::string track;
  // Meta lengths are variable-length quantities: a name of 128 bytes or more needs two bytes.
  track += std::string("\x00\xFF\x03", 3);
  AppendVarLength(track, static_cast<uint32_t>(melody.name.size()));
  track += melody.name;
  track += std::string("\x00\xFF\x51\x03", 4);
  AppendBigEndian(track, static_cast<uint32_t>(60000000 / melody.tempo), 3);
  // Program 11 (music box), full volume, some reverb and chorus, centred; then note-on status
  // once, which every element after it reuses as running status.
  static const char kSetup[] =
      "\x00\xC0\x0B"
      "\x00\xB0\x07\x7F"
      "\x00\xB0\x5B\x40"
      "\x00\xB0\x5D\x40"
      "\x00\xB0\x0A\x40"
      "\x00\x90";
  track.append(kSetup, sizeof kSetup - 1);
  for (const MelodyElement& e : melody.elements) {
    bool rest = e.pitch == 0;
    char key = static_cast<char>(rest ? kRestKey : e.pitch);
    track += key;
    track += static_cast<char>(rest ? 0x00 : 0x7F);
    AppendVarLength(track, static_cast<uint32_t>(MidiTicks(melody.division, e.duration, e.dot)));
    track += key;
    track += std::string(2, '\0');  // velocity 0 (note off), then delta 0 to the next event
  }
  track += std::string("\xFF\x2F\x00", 3);

  bytes.assign("MThd", 4);
  AppendBigEndian(bytes, 6, 4);
  AppendBigEndian(bytes, 0, 2);  // format 0
  AppendBigEndian(bytes, 1, 2);  // one track
  AppendBigEndian(bytes, static_cast<uint32_t>(melody.division), 2);
  bytes += "MTrk";
  AppendBigEndian(bytes, static_cast<uint32_t>(track.size()), 4);
  bytes += track;
  return rc::kOk;
}
