// Reading GSM 7-bit text into Unicode: packed septets, the escape to the extension (or a
// national single shift) table, and the alphanumeric form of an address.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "codec/gsm7_languages.h"

namespace gsm7 {

// Octets given as hex text, read in place: a pair that is not two hex digits reads as 0, and
// positions past the end read as 0 (a lone last digit is ignored).
class HexOctets {
 public:
  explicit HexOctets(std::string_view hex) : hex_(hex) {}
  std::size_t size() const { return hex_.size() / 2; }
  int operator[](std::size_t octet) const;
  // At most `count` octets from `first` on, as a view of these.
  HexOctets Span(std::size_t first, std::size_t count) const {
    return HexOctets(first >= size() ? std::string_view() : hex_.substr(first * 2, count * 2));
  }
  std::string_view hex() const { return hex_; }

 private:
  std::string_view hex_;
};

// Septets `first` to `first + count - 1` of the packed octets (as far as whole octets hold them),
// as characters of `tables`: after an escape the shift table's character (a code that table
// lacks shows the basic table's character, as the standard asks). A code no table holds, and
// an escape to the further table, show as a space.
std::u16string DecodeSeptets(const HexOctets& octets, std::size_t first, std::size_t count,
                             TablePair tables = TablesFor(0, 0));

// Every septet the octets hold.
inline std::u16string DecodeAllSeptets(const HexOctets& octets) {
  return DecodeSeptets(octets, 0, octets.size() * 8 / 7);
}

}  // namespace gsm7
