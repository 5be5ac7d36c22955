// Standard MIDI Files for melodies. Every ringtone conversion passes through one: the text
// readers write a melody as a one-track file, the text writers read a file back into a melody.
#pragma once
#include <string>

#include "codec/melody.h"

// Length in ticks of an element of `duration` and `dot` (see MelodyElement) at `division` ticks
// per quarter note; durations beyond a thirty-second count as a thirty-second.
int MidiTicks(int division, int duration, int dot);

// Lays `melody` out as the bytes of a format 0 file. rc::kOk, or rc::kCannotBuild for a melody
// without elements, with a division outside 1..10239, a tempo outside 25..900 or a pitch
// outside the MIDI key range.
int EncodeMidi(const Melody& melody, std::string& bytes);

// Reads the bytes of a format 0, 1 or 2 file into `melody`: the notes of the first track that
// has any (chords reduced to their highest note), the first track name and the first tempo.
// rc::kOk, or rc::kCannotBuild when the bytes are not a usable MIDI file. A file without notes
// reads as a melody without elements.
int DecodeMidi(const std::string& bytes, Melody& melody);

// Writes `melody` to `file_name`, creating or truncating it. rc::kOk, rc::kCannotBuild as for
// EncodeMidi (nothing is created then), or rc::kMidiNotCreated when the file cannot be written.
int WriteMidiFile(const std::string& file_name, const Melody& melody);

// Reads `file_name` into `melody`. A file without a track name names the melody after the
// file. rc::kOk, rc::kCannotBuild as for DecodeMidi, or -47 when the file cannot be opened.
int ReadMidiFile(const std::string& file_name, Melody& melody);
