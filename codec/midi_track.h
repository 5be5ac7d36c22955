// The MIDI reader's inside: one track chunk read into its note events, and note events turned
// into melody elements.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/melody.h"

struct MidiNoteEvent {
  uint64_t time = 0;  // ticks from the start of the track
  bool on = false;    // note-on with a velocity; note-off and note-on at velocity 0 are offs
  uint8_t key = 0;
  uint8_t channel = 0;
};

struct MidiTrack {
  static constexpr uint8_t kPercussionChannel = 9;  // General MIDI drums (channel 10)

  std::vector<MidiNoteEvent> notes;
  uint64_t end_time = 0;  // time of the end-of-track event, or of the last event read
  std::string name;       // first non-empty track name
  uint32_t tempo_us = 0;  // first non-zero tempo, microseconds per quarter note; 0 when none
  // Any note event counts, silent ones too: a melody of rests is written as notes at velocity 0.
  bool has_tuned_notes = false;       // outside the drum channel
  bool has_percussion_notes = false;  // on the drum channel
};

// Reads the events of the track chunk data bytes[begin, end). Reading stops at the end-of-track
// event or at the first malformed event, keeping what came before it.
MidiTrack ParseMidiTrack(const std::string& bytes, std::size_t begin, std::size_t end);

// Turns the track's note events into elements appended to `melody`, at most up to its
// capacity. At any moment the highest sounding note is the melody; silences become rests.
// `skip_percussion` leaves the drum channel out.
void AppendTrackNotes(const MidiTrack& track, bool skip_percussion, int division, Melody& melody);
