#include "codec/rtttl.h"

#include "codec/melody_text.h"
#include "base/result_codes.h"

using melody_text::ReadDecimal;

namespace {

// Finds `key` from `from` and reads the number after it; `from` moves to the key when found.
int FindSetting(const std::string& text, const char* key, std::size_t& from) {
  std::size_t at = text.find(key, from);
  if (at == std::string::npos) return -1;
  from = at;
  return ReadDecimal(text, at + 2);
}

// Duration code of an RTTTL duration number; -1 for a number RTTTL does not have.
int DurationCode(int number) {
  switch (number) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    default: return -1;
  }
}

const char* const kNoteNames[12] = {"c",  "c#", "d",  "d#", "e",  "f",
                                    "f#", "g",  "g#", "a",  "a#", "b"};

}  // namespace

bool ParseRtttlHeader(const std::string& text, RtttlHeader& header) {
  header = RtttlHeader();
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  header.name = text.substr(0, colon);
  std::size_t from = colon + 1;
  header.duration = FindSetting(text, "d=", from);
  header.octave = FindSetting(text, "o=", from);
  header.tempo = FindSetting(text, "b=", from);
  std::size_t notes = text.find(':', from);
  if (notes != std::string::npos) header.notes = notes + 1;
  return true;
}

std::vector<std::string> SplitRtttlElements(const std::string& text, std::size_t from) {
  static const char kBlanks[] = " \t\r\n";
  std::vector<std::string> elements;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    std::string element =
        text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    std::size_t first = element.find_first_not_of(kBlanks);
    if (first == std::string::npos) break;
    element = element.substr(first, element.find_last_not_of(kBlanks) - first + 1);
    elements.push_back(melody_text::UpperAscii(element));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return elements;
}

int ParseRtttl(const std::string& text, Melody& melody) {
  melody = Melody();
  RtttlHeader header;
  if (!ParseRtttlHeader(text, header) || header.notes == std::string::npos) return rc::kCannotBuild;
  int default_duration = DurationCode(header.duration);
  if (default_duration < 0 || header.octave < 3 || header.octave > 9 || header.tempo < 25 ||
      header.tempo > 900)
    return rc::kCannotBuild;
  melody.name = header.name;
  melody.tempo = header.tempo;
  melody.division = 360 / header.duration;

  for (const std::string& e : SplitRtttlElements(text, header.notes)) {
    if (melody.Full()) break;
    std::size_t letter_at = 0;
    int number = ReadDecimal(e, 0, &letter_at);
    int duration = letter_at > 0 ? DurationCode(number) : default_duration;
    char letter = letter_at < e.size() ? e[letter_at] : '\0';
    int value = letter == 'P' ? 0 : melody_text::NoteLetterValue(letter);
    if (duration < 0 || value < 0) continue;  // not an RTTTL note: skipped

    // Only the last character can be the octave digit, so "8C#6." keeps the default octave.
    char last = e.back();
    int octave = last >= '3' && last <= '9' ? last - '0' : header.octave;
    if (e.find('#', 1) != std::string::npos) ++value;
    int dot = e.find("..", 1) != std::string::npos  ? 1
              : e.find('.', 1) != std::string::npos ? 2
                                                    : 0;
    int pitch = letter == 'P' ? 0 : octave * 12 + value - 1;
    melody.Add(pitch, duration, dot);
  }
  return melody.count() > 0 ? rc::kOk : rc::kCannotBuild;
}

std::string FormatRtttl(const Melody& melody) {
  int octave = MiddleOctave(melody);
  // A ':' in a name taken from a MIDI file would end the name early and shift the settings.
  std::string text = melody_text::RemoveChars(melody.name, ":") +
                     ":d=4,o=" + std::to_string(octave) + ",b=" + std::to_string(melody.tempo) +
                     ":";
  for (std::size_t i = 0; i < melody.elements.size(); ++i) {
    const MelodyElement& e = melody.elements[i];
    int number = 1 << e.duration;
    if (i > 0) text += ",";
    text += std::to_string(number);
    text += e.pitch == 0 ? "p" : kNoteNames[e.pitch % 12];
    if (e.dot == 1) text += "..";
    if (e.dot >= 2) text += ".";
    int k = e.pitch / 12;  // 0 for a rest, so a rest carries "0" unless the default is 0
    if (k != octave) text += std::to_string(k);
    // RTTTL has no 1.667 extension: a dot, then a rest of a quarter of the note.
    if (e.dot == 3 && 4 * number <= 32) text += "," + std::to_string(4 * number) + "p";
  }
  return text;
}

int RtttlToMidiFile(const std::string& text, const std::string& midi_file) {
  return melody_text::ParseToMidiFile(ParseRtttl, text, midi_file);
}

int MidiFileToRtttl(const std::string& midi_file, std::string& text) {
  return melody_text::FormatFromMidiFile(FormatRtttl, midi_file, text);
}
