#include "codec/imelody.h"

#include <algorithm>

#include "codec/melody_text.h"
#include "base/result_codes.h"

namespace {

// The switching commands iMelody spells in letters; their letters are not notes.
const char* const kCommands[] = {"ledoff", "ledon", "vibeoff", "vibeon", "backoff", "backon"};

std::size_t CommandLength(const std::string& melody, std::size_t at) {
  for (const char* command : kCommands) {
    std::string word(command);
    if (melody.compare(at, word.size(), word) == 0) return word.size();
  }
  return 0;
}

const char* const kNoteNames[12] = {"c",  "#c", "d",  "#d", "e",  "f",
                                    "#f", "g",  "#g", "a",  "#a", "b"};

}  // namespace

int ParseImelody(const std::string& text, Melody& melody) {
  melody = Melody();
  melody.tempo = 96;
  melody.division = 120;

  const std::string begin = "BEGIN:IMELODY";
  std::size_t p = text.find(begin);
  if (p == std::string::npos) return rc::kCannotBuild;
  p += begin.size();
  std::size_t name_at = text.find("NAME:", p);
  if (name_at != std::string::npos) {
    // The name line may end with CR LF or with a bare LF.
    std::size_t line_end = text.find_first_of("\r\n", name_at + 5);
    if (line_end != std::string::npos) {
      melody.name = text.substr(name_at + 5, line_end - name_at - 5);
      p = line_end;
    }
  }
  std::size_t beat = text.find("BEAT:", p);
  if (beat != std::string::npos) {
    p = beat + 5;
    int tempo = melody_text::ReadDecimal(text, p);
    if (tempo >= 26 && tempo <= 899) melody.tempo = tempo;
  }
  std::size_t start = text.find("MELODY:", p);
  if (start == std::string::npos) return rc::kCannotBuild;
  start += 7;
  std::size_t end = text.find("END:IMELODY", start);
  if (end == std::string::npos) return rc::kCannotBuild;
  std::string notes = melody_text::RemoveChars(text.substr(start, end - start), "\r\n ");

  int octave = 4;
  for (std::size_t i = 0; i < notes.size() && !melody.Full();) {
    if (std::size_t length = CommandLength(notes, i)) {
      i += length;
      continue;
    }
    char c = notes[i];
    if (c == '*') {
      // The octave is one digit; a '*' without one changes nothing.
      if (i + 1 < notes.size() && notes[i + 1] >= '0' && notes[i + 1] <= '9') {
        octave = notes[i + 1] - '0';
        ++i;
      }
      ++i;
      continue;
    }
    // Notes are lower-case letters, as iMelody writes them.
    int value = c == 'r' ? 0 : c >= 'a' ? melody_text::NoteLetterValue(c) : -1;
    if (value < 0) {
      ++i;  // volume, repeat marks and anything unknown
      continue;
    }
    if (i > 0 && notes[i - 1] == '#') ++value;
    if (i > 0 && notes[i - 1] == '&') --value;
    ++i;
    int duration = 2;
    if (i < notes.size() && notes[i] >= '0' && notes[i] <= '9') {
      duration = std::min(notes[i] - '0', 5);
      ++i;
    }
    int dot = 0;
    if (notes.compare(i, 2, "..") == 0) {
      dot = 1;
      i += 2;
    } else if (i < notes.size() && (notes[i] == '.' || notes[i] == ';')) {
      dot = notes[i] == '.' ? 2 : 3;
      ++i;
    }
    // Below MIDI key 1 ("c" or "&c" in octave 0) there is no note: it keeps its time as a rest.
    int pitch = c == 'r' ? 0 : std::max(octave * 12 + value - 1, 0);
    melody.Add(pitch, duration, dot);
  }
  return melody.count() > 0 ? rc::kOk : rc::kCannotBuild;
}

std::string FormatImelody(const Melody& melody) {
  std::string text =
      "BEGIN:IMELODY\r\nVERSION:1.2\r\nFORMAT:CLASS1.0\r\nBEAT:" + std::to_string(melody.tempo) +
      "\r\nMELODY:";
  int octave = 4;
  for (const MelodyElement& e : melody.elements) {
    if (e.pitch != 0 && e.pitch / 12 != octave) {
      octave = e.pitch / 12;
      text += "*" + std::to_string(octave);
    }
    text += e.pitch == 0 ? "r" : kNoteNames[e.pitch % 12];
    text += std::to_string(e.duration);
    static const char* const kDots[4] = {"", "..", ".", ";"};
    text += kDots[e.dot & 3];
  }
  return text + "\r\nEND:IMELODY\r\n";
}

int ImelodyToMidiFile(const std::string& text, const std::string& midi_file) {
  return melody_text::ParseToMidiFile(ParseImelody, text, midi_file);
}

int MidiFileToImelody(const std::string& midi_file, std::string& text) {
  return melody_text::FormatFromMidiFile(FormatImelody, midi_file, text);
}
