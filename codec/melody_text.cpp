#include "codec/melody_text.h"

#include "codec/midi_file.h"
#include "base/result_codes.h"

namespace melody_text {

int ReadDecimal(const std::string& text, std::size_t pos, std::size_t* end) {
  std::size_t i = pos;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::size_t first_digit = i;
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000L) value = value * 10 + (text[i] - '0');
  }
  if (value > 1000000000L) value = 1000000000L;
  if (end) *end = i > first_digit ? i : pos;
  return static_cast<int>(negative ? -value : value);
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string RemoveChars(const std::string& text, const std::string& chars) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (chars.find(c) == std::string::npos) kept += c;
  }
  return kept;
}

int NoteLetterValue(char letter) {
  switch (letter) {
    case 'C':
    case 'c': return 1;
    case 'D':
    case 'd': return 3;
    case 'E':
    case 'e': return 5;
    case 'F':
    case 'f': return 6;
    case 'G':
    case 'g': return 8;
    case 'A':
    case 'a': return 10;
    case 'B':
    case 'b':
    case 'H':
    case 'h': return 12;
    default: return -1;
  }
}

int ParseToMidiFile(int (*parse)(const std::string&, Melody&), const std::string& text,
                    const std::string& midi_file) {
  Melody melody;
  int result = parse(text, melody);
  return result == rc::kOk ? WriteMidiFile(midi_file, melody) : result;
}

int FormatFromMidiFile(std::string (*format)(const Melody&), const std::string& midi_file,
                       std::string& text) {
  Melody melody;
  int result = ReadMidiFile(midi_file, melody);
  if (result != rc::kOk) return result;
  if (melody.count() == 0) return rc::kCannotBuild;
  text = format(melody);
  return rc::kOk;
}

}  // namespace melody_text
