// Motorola ringtone text: "L35&" and a tempo digit (1 to 4: 40, 80, 120, 160 beats per minute),
// then elements such as "C4", "D#+3", "R2": a letter, modifiers ('#' a semitone up, '+' the
// upper octave, '-' the lower one) and a duration digit (1 a thirty-second up to 6 a whole).
#pragma once
#include <string>

#include "codec/melody.h"

// Parses the text (in any letter case, spaces ignored, a "&&" checksum tail cut off) with
// octave 5 as the middle octave. rc::kOk, or rc::kCannotBuild without "L35&", with a tempo
// digit other than 1 to 4, or without any element.
int ParseMotorolaMelody(const std::string& text, Melody& melody);

// Prints `melody` with its average octave as the middle one.
std::string FormatMotorolaMelody(const Melody& melody);

// Parses the text and writes it to the MIDI file; the parser's or the writer's result.
int MotorolaMelodyToMidiFile(const std::string& text, const std::string& midi_file);

// Reads the MIDI file and prints it as Motorola text into `text` (left alone on failure).
// rc::kCannotBuild for a file without elements.
int MidiFileToMotorolaMelody(const std::string& midi_file, std::string& text);
