// Small text helpers the ringtone readers and writers share.
#pragma once
#include <cstddef>
#include <string>

#include "codec/melody.h"

namespace melody_text {

// Reads a decimal number at `pos` the way the ringtone texts carry it: leading blanks, an
// optional sign, digits up to the first other character; no digits give 0. Very long numbers
// saturate instead of overflowing. When `end` is given it receives the position after the
// digits (or `pos` when there were none).
int ReadDecimal(const std::string& text, std::size_t pos, std::size_t* end = nullptr);

// Upper-cases ASCII letters only; other bytes of the local code page stay as they are.
std::string UpperAscii(std::string text);

// Drops every character of `chars` from `text`.
std::string RemoveChars(const std::string& text, const std::string& chars);

// Semitone value of a note letter in either case, C being 1 up to B (or H) 12; -1 for any
// other character. Each format spells its rest differently and checks for it itself.
int NoteLetterValue(char letter);

// A text reader: parses `text` into `melody` and writes it to `midi_file`; the parser's or the
// MIDI writer's result.
int ParseToMidiFile(int (*parse)(const std::string&, Melody&), const std::string& text,
                    const std::string& midi_file);

// A text writer: reads `midi_file` and prints it with `format` into `text`, which is left alone
// on failure. A file without elements gives rc::kCannotBuild: no format has an empty melody.
int FormatFromMidiFile(std::string (*format)(const Melody&), const std::string& midi_file,
                       std::string& text);

}  // namespace melody_text
