// RTTTL ringtone text: "name:d=4,o=5,b=63:c,e.,8g6,p".
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "codec/melody.h"

// The parts before the notes, as written: numbers stay unchecked so each reader applies its
// own ranges and defaults. The keys are found in the order d, o, b, each searched from where
// the previous one was found.
struct RtttlHeader {
  std::string name;                       // everything before the first ':'
  int duration = -1;                      // d=, -1 when missing
  int octave = -1;                        // o=, -1 when missing
  int tempo = -1;                         // b=, -1 when missing
  std::size_t notes = std::string::npos;  // where the elements begin; npos without a ':'
};

// False when the text has no ':' at all.
bool ParseRtttlHeader(const std::string& text, RtttlHeader& header);

// The elements from `from` on, upper-cased and without surrounding blanks or line breaks. An
// empty element ends the list.
std::vector<std::string> SplitRtttlElements(const std::string& text, std::size_t from);

// Parses RTTTL into `melody`. An element with an unknown duration or letter is skipped.
// rc::kOk, or rc::kCannotBuild for a missing ':', a default duration other than 1, 2, 4, 8,
// 16 or 32, an octave outside 3..9, a tempo outside 25..900, or no element at all.
int ParseRtttl(const std::string& text, Melody& melody);

// Prints `melody` as RTTTL with the default duration 4 and its middle octave as default.
std::string FormatRtttl(const Melody& melody);

// Parses the text and writes it to the MIDI file; the parser's or the writer's result.
int RtttlToMidiFile(const std::string& text, const std::string& midi_file);

// Reads the MIDI file and prints it as RTTTL into `text` (left alone on failure).
// rc::kCannotBuild for a file without elements.
int MidiFileToRtttl(const std::string& midi_file, std::string& text);
