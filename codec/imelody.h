// iMelody 1.2 ringtone text: "BEGIN:IMELODY ... MELODY:*5c2e2.g3r2 ... END:IMELODY".
#pragma once
#include <string>

#include "codec/melody.h"

// Parses iMelody into `melody` (tempo 96 unless BEAT gives 26..899). A note without its
// duration digit is a quarter note. rc::kOk, or rc::kCannotBuild without BEGIN:IMELODY,
// MELODY: or END:IMELODY, or without any note or rest.
int ParseImelody(const std::string& text, Melody& melody);

// Prints `melody` as iMelody, without a NAME line.
std::string FormatImelody(const Melody& melody);

// Parses the text and writes it to the MIDI file; the parser's or the writer's result.
int ImelodyToMidiFile(const std::string& text, const std::string& midi_file);

// Reads the MIDI file and prints it as iMelody into `text` (left alone on failure).
// rc::kCannotBuild for a file without elements.
int MidiFileToImelody(const std::string& midi_file, std::string& text);
