// Choosing the encoding of a text that may use national language tables: each candidate's
// parts are counted as its characters come, and a candidate stops as soon as it cannot beat the
// best so far.
#include <cstdint>
#include <limits>

#include "codec/gsm7_code_map.h"
#include "codec/submit_user_text.h"

namespace submit {

namespace {

constexpr std::size_t kLanguageElementOctets = 3;  // identifier, length, language
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

// The parts a text needs, counted as its units come. A character's units (an escape and its
// code, a surrogate pair) never go to two parts.
class PartCount {
 public:
  PartCount(Alphabet alphabet, std::size_t element_octets, Layout layout)
      : whole_room_(PartRoom(alphabet, HeaderOctets(element_octets))),
        part_room_(layout == Layout::kConcatenated
                       ? PartRoom(alphabet, HeaderOctets(element_octets + kConcatenationOctets))
                       : whole_room_) {}

  void Add(std::size_t units) {
    total_ += units;
    if (fill_ + units > part_room_) {
      ++closed_;
      fill_ = units;
    } else {
      fill_ += units;
    }
  }
  // Never falls as units come.
  std::size_t Parts() const {
    if (total_ == 0) return 0;
    return total_ <= whole_room_ ? 1 : closed_ + 1;
  }

 private:
  std::size_t whole_room_, part_room_;
  std::size_t total_ = 0, closed_ = 0, fill_ = 0;
};

// Parts of the text in the map's tables; `limit` as soon as it needs that many, or when a
// character has no code.
std::size_t Gsm7Parts(const std::u16string& text, const gsm7::CodeMap& map,
                      std::size_t element_octets, Layout layout, std::size_t limit) {
  PartCount count(Alphabet::kGsm7, element_octets, layout);
  for (char16_t c : text) {
    const int septets = map.SeptetsOf(c);
    if (septets == 0) return limit;
    count.Add(static_cast<std::size_t>(septets));
    if (count.Parts() >= limit) return limit;
  }
  return count.Parts();
}

std::size_t Ucs2Parts(const std::u16string& text, Layout layout) {
  PartCount count(Alphabet::kUcs2, 0, layout);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair = IsHighSurrogate(text[i]) && i + 1 < text.size();
    count.Add(pair ? 2 : 1);
    if (pair) ++i;
  }
  return count.Parts();
}

struct Choice {
  std::size_t parts = kNever;
  const gsm7::CodeMap* map = nullptr;  // nullptr: UCS2
  int locking = 0;
  int single = 0;
};

}  // namespace

UserText ChooseUserText(const std::u16string& text, int language, Layout layout) {
  const bool any = language == gsm7::kAnyLanguage;
  if (!any && !gsm7::IsLanguage(language)) return TextOrUcs2(text);
  const int first = any ? 1 : language;
  const int last = any ? gsm7::kLanguageCount : language;

  // A text the default alphabet carries in one part needs nothing else: no encoding takes fewer
  // parts, and the default alphabet wins ties.
  UserText in_default = TextOrUcs2(text);
  if (in_default.alphabet == Alphabet::kGsm7 && in_default.size() <= PartRoom(Alphabet::kGsm7, 0))
    return in_default;

  // In the order ties go: a later candidate wins only with fewer parts.
  Choice best;
  const gsm7::CodeMap& plain = gsm7::SingleShiftMap(0);
  best.parts = Gsm7Parts(text, plain, 0, layout, kNever);
  if (best.parts != kNever) best.map = &plain;
  const std::size_t ucs2 = Ucs2Parts(text, layout);
  if (ucs2 < best.parts) best = Choice{ucs2, nullptr, 0, 0};
  for (int n = first; n <= last; ++n) {
    const gsm7::CodeMap& map = gsm7::SingleShiftMap(n);
    const std::size_t parts = Gsm7Parts(text, map, kLanguageElementOctets, layout, best.parts);
    if (parts < best.parts) best = Choice{parts, &map, 0, n};
  }
  for (int n = first; n <= last; ++n) {
    const gsm7::CodeMap* map = gsm7::LockingShiftMap(n);
    if (!map) continue;
    const std::size_t parts = Gsm7Parts(text, *map, 2 * kLanguageElementOctets, layout, best.parts);
    if (parts < best.parts) best = Choice{parts, map, n, n};
  }

  if (best.map == &plain) return in_default;
  UserText user;
  if (!best.map) {
    user.alphabet = Alphabet::kUcs2;
    user.units = text;
    return user;
  }
  best.map->Encode(text, user.codes);
  user.locking_language = best.locking;
  user.single_language = best.single;
  return user;
}

}  // namespace submit
