#include <cstdint>

#include "codec/midi_file.h"
#include "codec/midi_track.h"
#include "base/result_codes.h"

namespace {

uint32_t BigEndian(const std::string& bytes, std::size_t at, int n) {
  uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The tempo of a file that sets none (or sets 0), as ringtones have always read.
constexpr int kDefaultTempo = 90;
constexpr std::size_t kMaxNameLength = 16;

}  // namespace

int DecodeMidi(const std::string& bytes, Melody& melody) {
  melody = Melody();
  melody.tempo = kDefaultTempo;
  if (bytes.size() < 14 || bytes.compare(0, 8, std::string("MThd\0\0\0\x06", 8)) != 0)
    return rc::kCannotBuild;
  uint32_t division = BigEndian(bytes, 12, 2);
  // Zero, or SMPTE frames (top bit set), give no ticks per quarter note to measure notes by.
  if (division == 0 || (division & 0x8000)) return rc::kCannotBuild;
  melody.division = static_cast<int32_t>(division);

  // The notes come from the first track with tuned notes; a file of drums only falls back to
  // the first drum track. Name and tempo come from the tracks up to the one read.
  bool any_track = false;
  bool found = false;
  MidiTrack notes;
  MidiTrack drums;
  uint32_t tempo_us = 0;
  for (std::size_t pos = 14; !found && bytes.size() - pos >= 8;) {
    uint32_t length = BigEndian(bytes, pos + 4, 4);
    if (length > bytes.size() - pos - 8) return rc::kCannotBuild;
    if (bytes.compare(pos, 4, "MTrk") == 0) {
      any_track = true;
      MidiTrack track = ParseMidiTrack(bytes, pos + 8, pos + 8 + length);
      if (melody.name.empty()) melody.name = track.name.substr(0, kMaxNameLength);
      if (tempo_us == 0) tempo_us = track.tempo_us;
      if (track.has_tuned_notes) {
        notes = std::move(track);
        found = true;
      } else if (track.has_percussion_notes && drums.notes.empty()) {
        drums = std::move(track);
      }
    }
    pos += 8 + length;  // other chunk types are skipped
  }
  if (!any_track) return rc::kCannotBuild;
  if (tempo_us > 0) melody.tempo = static_cast<int32_t>(60000000 / tempo_us);
  AppendTrackNotes(found ? notes : drums, found, melody.division, melody);
  return rc::kOk;
}
