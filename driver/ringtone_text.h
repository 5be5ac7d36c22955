// What a ringtone argument of the host stands for: the text of a plain text file it names, or
// itself.
#pragma once
#include <string>

// A ringtone argument naming a file of plain text stands for that text. Any other file (a MIDI
// file, text with control characters such as line breaks) is passed on by its name, and so is
// an argument that opens as no file.
std::string RingtoneText(const std::string& ringtone);
