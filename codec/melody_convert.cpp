#include "codec/melody_convert.h"

#include "codec/imelody.h"
#include "codec/melody_text.h"
#include "codec/motorola_melody.h"
#include "codec/rtttl.h"
#include "base/result_codes.h"

using namespace ringtone_kind;

int ConvertRingtone(std::string& ringtone, int& kind, const std::string& midi_file) {
  if (ringtone.empty()) return rc::kCannotBuild;
  if (kind != kNokia && kind != kSiemens && kind != kAlcatel && kind != kMotorola && kind != kEms)
    return rc::kCannotBuild;

  // Recognition, in this order, on an upper-cased copy; a form the encoder takes stays as is.
  const std::string upper = melody_text::UpperAscii(ringtone);
  std::string source = midi_file;  // the MIDI file the writer below reads
  int result = rc::kOk;
  if (upper.find(".MID", 1) != std::string::npos) {
    if (kind == kSiemens) return rc::kOk;
    source = ringtone;
  } else if (upper.find("L35&") != std::string::npos) {
    if (kind == kMotorola) return rc::kOk;
    result = MotorolaMelodyToMidiFile(upper, midi_file);
  } else if (upper.find("O=", 1) != std::string::npos) {
    if (kind == kNokia) return rc::kOk;
    result = RtttlToMidiFile(ringtone, midi_file);
  } else if (upper.find("BEGIN:IMELODY") != std::string::npos) {
    if (kind == kAlcatel || kind == kEms) return rc::kOk;
    if (kind == kMotorola) {
      kind = kEms;  // Motorola phones take iMelody as an EMS sound
      return rc::kOk;
    }
    result = ImelodyToMidiFile(ringtone, midi_file);
  } else {
    return rc::kCannotBuild;
  }
  if (result != rc::kOk) return result;

  std::string text;
  switch (kind) {
    case kNokia: result = MidiFileToRtttl(source, text); break;
    case kSiemens: text = source; break;
    case kMotorola: result = MidiFileToMotorolaMelody(source, text); break;
    default: result = MidiFileToImelody(source, text); break;
  }
  if (result == rc::kOk) ringtone = text;
  return result;
}
