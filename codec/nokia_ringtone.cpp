#include "codec/nokia_ringtone.h"

#include <cstdint>
#include <vector>

#include "codec/melody_text.h"
#include "codec/rtttl.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

namespace {

// Beats per minute of each tempo index the format can carry.
constexpr int kTempoTable[32] = {25,  28,  31,  35,  40,  45,  50,  56,  63,  70,  80,
                                 90,  100, 112, 125, 140, 160, 180, 200, 225, 250, 285,
                                 320, 355, 400, 450, 500, 565, 635, 715, 800, 900};
constexpr int kDefaultDuration = 4;
constexpr int kDefaultOctave = 5;
constexpr int kDefaultTempo = 63;  // RTTTL's own default, for a text without "b="
constexpr std::size_t kMaxNameLength = 15;
// The pattern counts its instructions, the tempo instruction included, in 8 bits.
constexpr int kMaxInstructions = 254;

// Fields are written most significant bit first, without regard to octet boundaries.
class BitWriter {
 public:
  void Append(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) octets_.push_back(0);
      if ((value >> i) & 1) octets_.back() |= static_cast<unsigned char>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  void Append(const BitWriter& other) {
    for (std::size_t i = 0; i < other.used_; ++i)
      Append((other.octets_[i / 8] >> (7 - i % 8)) & 1, 1);
  }
  // The remaining bits of the last octet stay 0.
  const std::vector<unsigned char>& Octets() const { return octets_; }

 private:
  std::vector<unsigned char> octets_;
  std::size_t used_ = 0;
};

bool IsRtttlDuration(int number) {
  return number == 1 || number == 2 || number == 4 || number == 8 || number == 16 || number == 32;
}

int TempoIndex(int bpm) {
  for (int i = 0; i < 32; ++i) {
    if (kTempoTable[i] >= bpm) return i;
  }
  return 31;  // faster than the table: its fastest
}

// Duration code of a duration number, rounding to the next longer note the format has. Notes
// shorter than a thirty-second are played as thirty-seconds, the shortest it has.
int DurationCode(int number) {
  int code = 0;
  for (int length = 1; code < 5 && length < number; length *= 2) ++code;
  return code;
}

}  // namespace

int EncodeNokiaRingingTone(const std::string& rtttl, std::string& octets) {
  octets.clear();
  RtttlHeader header;
  if (!ParseRtttlHeader(rtttl, header) || header.notes == std::string::npos)
    return rc::kCannotBuild;
  std::string name = header.name.substr(0, kMaxNameLength);
  int default_duration = IsRtttlDuration(header.duration) ? header.duration : kDefaultDuration;
  int default_octave = header.octave >= 4 && header.octave <= 8 ? header.octave : kDefaultOctave;
  int tempo_index = TempoIndex(header.tempo < 0 ? kDefaultTempo : header.tempo);

  std::vector<std::string> elements = SplitRtttlElements(rtttl, header.notes);
  if (elements.empty()) return rc::kCannotBuild;  // a tone without a note is no ringtone

  BitWriter instructions;
  int count = 0;
  int scale = -1;
  for (const std::string& e : elements) {
    char last = e.back();
    int octave = last >= '4' && last <= '8' ? last - '0' : default_octave;
    std::size_t letter_at = 0;
    int number = melody_text::ReadDecimal(e, 0, &letter_at);
    int duration = DurationCode(number > 0 ? number : default_duration);
    char letter = letter_at < e.size() ? e[letter_at] : '\0';
    int note = letter == 'P' ? 0 : melody_text::NoteLetterValue(letter);
    if (note < 0) note = 0;  // anything else is a pause
    // A sharp raises notes only; B sharp is the next octave's C, as the format has no 13.
    if (note > 0 && e.find('#', 1) != std::string::npos && ++note == 13) {
      note = 1;
      ++octave;
    }
    int specifier = e.find("..", 1) != std::string::npos  ? 2
                    : e.find('.', 1) != std::string::npos ? 1
                                                          : 0;
    if (octave != scale) {
      // Scales 0 to 3 are octaves 4 to 7; octave 8 wraps to scale 0.
      instructions.Append(0b010, 3);
      instructions.Append(static_cast<uint32_t>(octave - 4), 2);
      scale = octave;
      ++count;
    }
    instructions.Append(0b001, 3);
    instructions.Append(static_cast<uint32_t>(note), 4);
    instructions.Append(static_cast<uint32_t>(duration), 3);
    instructions.Append(static_cast<uint32_t>(specifier), 2);
    // Refused rather than sent with a count that wrapped.
    if (++count > kMaxInstructions) return rc::kCannotBuild;
  }

  BitWriter message;
  message.Append(0x02, 8);       // two command parts follow
  message.Append(0x25 << 1, 8);  // ringing tone programming, one filler bit
  message.Append(0x1D, 7);       // sound
  message.Append(0b001, 3);      // basic song
  message.Append(static_cast<uint32_t>(name.size()), 4);
  for (unsigned char c : name) message.Append(c, 8);
  message.Append(1, 8);                                 // one pattern
  message.Append(0b000, 3);                             // pattern header
  message.Append(0b00, 2);                              // pattern A
  message.Append(0, 4);                                 // no loop
  message.Append(static_cast<uint32_t>(count + 1), 8);  // the tempo instruction counts too
  message.Append(0b100, 3);
  message.Append(static_cast<uint32_t>(tempo_index), 5);
  message.Append(instructions);
  std::vector<unsigned char> bytes = message.Octets();
  bytes.push_back(0);  // command end, after the filler bits
  octets = CSmsCodec::HexOfBytes(bytes.data(), bytes.size());
  return rc::kOk;
}

int EncodeNokiaRingtone(const SmartSource& source, SmartPayload& payload) {
  return EncodeNokiaRingingTone(source.content, payload.user_data);
}
