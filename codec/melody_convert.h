// Ringtone conversion: recognises which form a ringtone argument holds (a MIDI file name, a
// Motorola text, RTTTL or iMelody) and turns it into the form the encoder of the message kind
// takes, by way of an intermediate MIDI file.
#pragma once
#include <string>

// Resolved ringtone message kinds and the form each encoder takes.
namespace ringtone_kind {
constexpr int kNokia = 2001;     // RTTTL text
constexpr int kSiemens = 2011;   // the name of a MIDI file
constexpr int kAlcatel = 2021;   // iMelody text
constexpr int kMotorola = 2031;  // Motorola text
constexpr int kEms = 2041;       // iMelody text
}  // namespace ringtone_kind

// The name a ringtone converted to MIDI goes by in a Siemens object: the intermediate file
// itself is private and its name means nothing to the phone.
constexpr const char kRingtoneMidiFile[] = "Ringtone.mid";

// Replaces `ringtone` by the form the encoder of `kind` takes, by way of the intermediate MIDI
// file `midi_file` (for Siemens, `ringtone` becomes its name). An iMelody text for the Motorola
// kind is kept and the kind becomes EMS. rc::kOk; rc::kCannotBuild for an empty ringtone, an
// unknown kind or a text in none of the forms; otherwise the failing reader's or writer's
// code. On failure `ringtone` and `kind` keep their values.
int ConvertRingtone(std::string& ringtone, int& kind, const std::string& midi_file);
