// From note events to melody elements: the highest sounding note is the melody, and every
// stretch of it is quantised to the note values of the melody model.
#include <array>
#include <vector>

#include "codec/midi_file.h"
#include "codec/midi_track.h"

namespace {

// Appends elements for `pitch` (0: a rest) lasting `ticks`.
void AppendQuantised(Melody& melody, int pitch, uint64_t ticks, int division) {
  // A length the writer produces reads back as exactly that element.
  for (int duration = 0; duration <= 5; ++duration) {
    for (int dot = 0; dot <= 3; ++dot) {
      if (static_cast<uint64_t>(MidiTicks(division, duration, dot)) == ticks) {
        melody.Add(pitch, duration, dot);
        return;
      }
    }
  }
  // Longer than a whole note: a whole note, then whole rests, then a rest for what is left.
  uint64_t whole = 4 * static_cast<uint64_t>(division);
  if (ticks >= whole) {
    melody.Add(pitch, 0, 0);
    for (uint64_t rests = ticks / whole - 1; rests > 0 && melody.Add(0, 0, 0); --rests) {
    }
    if (ticks % whole) AppendQuantised(melody, 0, ticks % whole, division);
    return;
  }
  // Otherwise the longest note value the length reaches to within 8.3%, extended by the dot
  // that best covers the remainder. `fill` is the length in thousandths of that value.
  uint64_t fill = 0;
  int duration = 5;
  for (int m = 5; m >= 1; --m) {
    fill = ticks * 8000 / (static_cast<uint64_t>(division) << m);
    if (fill >= 917) {
      duration = 5 - m;
      break;
    }
  }
  int dot = fill >= 1583 ? 3 : fill >= 1375 ? 2 : fill >= 1125 ? 1 : 0;
  melody.Add(pitch, duration, dot);
}

// The notes sounding at a moment, kept per key and channel so that a file of millions of
// events costs no more than a pass over them.
class Skyline {
 public:
  Skyline(Melody& melody, int division)
      : melody_(melody), division_(division), voices_(kKeys * kChannels) {}

  void Apply(const MidiNoteEvent& event) {
    Voice& voice = voices_[(event.key & 0x7F) * kChannels + (event.channel & 0x0F)];
    if (event.on) {
      voice.strokes.push_back(next_stroke_++);
      ++per_key_[event.key & 0x7F];
      ++sounding_;
      return;
    }
    // An off ends the earliest stroke of its key still sounding; a stray off ends nothing.
    if (voice.Silent()) return;
    if (++voice.first == voice.strokes.size()) voice = Voice();
    --per_key_[event.key & 0x7F];
    --sounding_;
  }

  bool Sounds() const { return sounding_ > 0; }

  // The stretch [from, to) under the notes sounding now.
  void Span(uint64_t from, uint64_t to) {
    int key = kKeys - 1;
    while (key >= 0 && per_key_[key] == 0) --key;
    if (key < 0) {
      // Every silence between two note events is its own rest, so written rests stay apart.
      Flush();
      AppendQuantised(melody_, 0, to - from, division_);
      return;
    }
    // On equal keys the latest stroke wins.
    uint32_t stroke = 0;
    for (int channel = 0; channel < kChannels; ++channel) {
      const Voice& voice = voices_[key * kChannels + channel];
      if (!voice.Silent() && voice.strokes.back() >= stroke) stroke = voice.strokes.back();
    }
    if (pending_ && stroke == pending_stroke_) {
      pending_end_ = to;  // the same note goes on under a change below it
      return;
    }
    Flush();
    pending_ = true;
    pending_stroke_ = stroke;
    pending_key_ = key;
    pending_start_ = from;
    pending_end_ = to;
  }

  void Flush() {
    if (pending_) AppendQuantised(melody_, pending_key_, pending_end_ - pending_start_, division_);
    pending_ = false;
  }

 private:
  static constexpr int kKeys = 128;
  static constexpr int kChannels = 16;

  // The strokes of one key on one channel, oldest first; those before `first` have ended.
  struct Voice {
    std::vector<uint32_t> strokes;
    std::size_t first = 0;
    bool Silent() const { return first == strokes.size(); }
  };

  Melody& melody_;
  int division_;
  std::vector<Voice> voices_;
  std::array<int, kKeys> per_key_{};
  int sounding_ = 0;
  uint32_t next_stroke_ = 0;
  bool pending_ = false;
  uint32_t pending_stroke_ = 0;
  int pending_key_ = 0;
  uint64_t pending_start_ = 0;
  uint64_t pending_end_ = 0;
};

}  // namespace

void AppendTrackNotes(const MidiTrack& track, bool skip_percussion, int division, Melody& melody) {
  std::vector<MidiNoteEvent> notes;
  for (const MidiNoteEvent& event : track.notes) {
    if (!skip_percussion || event.channel != MidiTrack::kPercussionChannel) notes.push_back(event);
  }
  Skyline skyline(melody, division);
  // The melody starts at the first note event, so silence before it is not kept; a rest the
  // writer put first still starts with its own note event.
  for (std::size_t i = 0; i < notes.size() && !melody.Full();) {
    uint64_t now = notes[i].time;
    if (i > 0 && now > notes[i - 1].time) skyline.Span(notes[i - 1].time, now);
    for (; i < notes.size() && notes[i].time == now; ++i) skyline.Apply(notes[i]);
  }
  // A note still sounding at the end of the track lasts until then; trailing silence is dropped.
  if (!notes.empty() && skyline.Sounds() && track.end_time > notes.back().time)
    skyline.Span(notes.back().time, track.end_time);
  skyline.Flush();
}
