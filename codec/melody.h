// Melody: the one in-memory form every ringtone conversion passes through. The text readers fill
// it, the MIDI writer writes it, the MIDI reader fills it back and the text writers print it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MelodyElement {
  uint8_t pitch = 0;     // 0 is a rest, otherwise a MIDI note number (12 * octave + semitone)
  uint8_t duration = 2;  // 0 whole, 1 half, 2 quarter, 3 eighth, 4 sixteenth, 5 thirty-second
  uint8_t dot = 0;       // length extension: 0 none, 1 x1.25, 2 x1.5, 3 x1.667

  bool operator==(const MelodyElement& other) const {
    return pitch == other.pitch && duration == other.duration && dot == other.dot;
  }
};

struct Melody {
  static constexpr int kMaxElements = 2048;

  std::string name;
  int32_t tempo = 0;     // beats (quarter notes) per minute
  int32_t division = 0;  // MIDI ticks per quarter note when written as a file
  std::vector<MelodyElement> elements;

  int count() const { return static_cast<int>(elements.size()); }
  bool Full() const { return count() >= kMaxElements; }
  // Appends one element unless the melody is full; false when it was full.
  bool Add(int pitch, int duration, int dot);
};

// The octave the writers centre a melody on: the average pitch of its notes, divided by 12.
// A melody of rests only has no notes to average; it gets octave 5, RTTTL's default.
int MiddleOctave(const Melody& melody);
