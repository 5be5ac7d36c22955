/*
 * Walks one track chunk event by event, adding up delta times into an absolute tick count and
 * collecting note events, the first name and the first tempo. A cursor over the chunk does the
 * reading; its single-byte and block reads check nothing, so the loop tests the space left before
 * using them. Malformed input ends the loop rather than failing the call, so the events gathered
 * so far are still returned.
 */
#include "codec/midi_track.h"

namespace {

class TrackReader {
 public:
  TrackReader(const std::string& bytes, std::size_t begin, std::size_t end)
      : bytes_(bytes), pos_(begin), end_(end) {}

  bool AtEnd() const { return pos_ >= end_; }
  // Unsigned, so it would wrap to a huge value if pos_ ever passed end_; callers compare lengths
  // with it before they skip or take.
  std::size_t Left() const { return end_ - pos_; }
  uint8_t Peek() const { return static_cast<uint8_t>(bytes_[pos_]); }
  uint8_t Next() { return static_cast<uint8_t>(bytes_[pos_++]); }
  void Skip(std::size_t n) { pos_ += n; }
  std::string Take(std::size_t n) {
    std::string taken = bytes_.substr(pos_, n);
    pos_ += n;
    return taken;
  }

  // A variable-length quantity of at most four bytes; false when it runs past the chunk or
  // does not end within four bytes.
  bool VarLength(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) return false;
      uint8_t b = Next();
      // Seven bits a byte, high group first: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }

 private:
  const std::string& bytes_;
  std::size_t pos_;
  std::size_t end_;
};

// Channel messages carry two data bytes, except program change and channel pressure.
std::size_t DataBytes(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

}  // namespace

// `end` must not exceed the size of `bytes`, as reads are checked against `end` alone.
MidiTrack ParseMidiTrack(const std::string& bytes, std::size_t begin, std::size_t end) {
  MidiTrack track;
  TrackReader in(bytes, begin, end);
  uint64_t time = 0;
  uint8_t running = 0;
  while (!in.AtEnd()) {
    uint32_t delta = 0;
    if (!in.VarLength(delta) || in.AtEnd()) break;
    time += delta;
    uint8_t status = in.Peek();
    if (status == 0xFF) {
      in.Skip(1);
      if (in.AtEnd()) break;
      uint8_t type = in.Next();
      uint32_t length = 0;
      if (!in.VarLength(length) || length > in.Left()) break;
      // The delta is already added, so silence before the end-of-track event counts in end_time.
      if (type == 0x2F) break;
      std::string data = in.Take(length);
      if (type == 0x03 && track.name.empty()) track.name = data;
      if (type == 0x51 && length == 3 && track.tempo_us == 0) {
        // Big-endian 24-bit value: 07 A1 20 gives 500000, which is 120 beats per minute.
        track.tempo_us = (static_cast<uint8_t>(data[0]) << 16) |
                         (static_cast<uint8_t>(data[1]) << 8) | static_cast<uint8_t>(data[2]);
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      in.Skip(1);
      uint32_t length = 0;
      if (!in.VarLength(length) || length > in.Left()) break;
      in.Skip(length);
      continue;
    }
    if (status > 0xF0) break;  // real-time and common messages do not belong in a file
    if (status & 0x80) {
      running = status;
      in.Skip(1);
    } else if (!running) {
      break;  // a data byte with no status to run on
    }
    // `running` holds the status whether it was just read or carried over from an earlier channel
    // message.
    std::size_t n = DataBytes(running);
    if (n > in.Left()) break;
    uint8_t data1 = in.Next();
    uint8_t data2 = n == 2 ? in.Next() : 0;
    if ((data1 | data2) & 0x80) break;

    uint8_t kind = running & 0xF0;
    // Other channel messages are still read in full above, which keeps the cursor and the time
    // right for the next event.
    if (kind != 0x80 && kind != 0x90) continue;
    MidiNoteEvent event;
    event.time = time;
    event.on = kind == 0x90 && data2 > 0;
    event.key = data1;
    event.channel = running & 0x0F;
    if (event.channel == MidiTrack::kPercussionChannel)
      track.has_percussion_notes = true;
    else
      track.has_tuned_notes = true;
    track.notes.push_back(event);
  }
  track.end_time = time;
  return track;
}
