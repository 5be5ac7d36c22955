#include "codec/motorola_melody.h"

#include "codec/melody_text.h"
#include "base/result_codes.h"

namespace {

const char* const kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                    "F#", "G",  "G#", "A",  "A#", "B"};

}  // namespace

int ParseMotorolaMelody(const std::string& text, Melody& melody) {
  melody = Melody();
  std::string t = melody_text::RemoveChars(melody_text::UpperAscii(text), " ");
  std::size_t checksum = t.find("&&", 1);
  if (checksum != std::string::npos) t.resize(checksum);
  std::size_t start = t.find("L35&");
  if (start == std::string::npos || start + 4 >= t.size()) return rc::kCannotBuild;
  char tempo_digit = t[start + 4];
  if (tempo_digit < '1' || tempo_digit > '4') return rc::kCannotBuild;
  melody.name = "Ringtone";
  melody.tempo = 40 * (tempo_digit - '0');
  melody.division = 90;

  for (std::size_t i = start + 5; i < t.size() && !melody.Full();) {
    char letter = t[i++];
    int value = letter == 'R' ? 0 : melody_text::NoteLetterValue(letter);
    if (value < 0) continue;
    int octave = 1;  // 0 lower, 1 middle, 2 upper
    for (; i < t.size(); ++i) {
      if (t[i] == '#')
        ++value;
      else if (t[i] == '+')
        octave = 2;
      else if (t[i] == '-')
        octave = 0;
      else
        break;
    }
    if (i >= t.size()) break;
    // Without its digit the element is dropped; what stands there is read again, since it may
    // begin the next element.
    if (t[i] < '1' || t[i] > '6') continue;
    int duration = 6 - (t[i++] - '0');
    int pitch = letter == 'R' ? 0 : 12 * octave + value + 47;
    if (pitch > 127) continue;  // sharpened past the top of the MIDI range
    melody.Add(pitch, duration, 0);
  }
  return melody.count() > 0 ? rc::kOk : rc::kCannotBuild;
}

std::string FormatMotorolaMelody(const Melody& melody) {
  int middle = MiddleOctave(melody);
  std::string text = "L35&" + std::to_string((melody.tempo % 256) / 40) + " ";
  for (const MelodyElement& e : melody.elements) {
    int digit = 6 - e.duration;
    if (e.pitch == 0) {
      text += "R";
    } else {
      text += kNoteNames[e.pitch % 12];
      int octave = e.pitch / 12;
      if (octave < middle) text += "-";
      if (octave > middle) text += "+";  // one step, however far
    }
    text += std::to_string(digit);
    // No dots in this format: the extension is played as rests of a half and a quarter of the
    // note value, where such short rests exist.
    auto add_rest = [&text](int rest_digit) {
      if (rest_digit > 0) text += "R" + std::to_string(rest_digit);
    };
    if (e.dot == 1) add_rest(digit - 2);
    if (e.dot >= 2) add_rest(digit - 1);
    if (e.dot == 3) add_rest(digit - 2);
  }
  return text;
}

int MotorolaMelodyToMidiFile(const std::string& text, const std::string& midi_file) {
  return melody_text::ParseToMidiFile(ParseMotorolaMelody, text, midi_file);
}

int MidiFileToMotorolaMelody(const std::string& midi_file, std::string& text) {
  return melody_text::FormatFromMidiFile(FormatMotorolaMelody, midi_file, text);
}
