// Characters to GSM 7-bit codes for one pair of tables (the default alphabet or a locking table,
// and the extension or a single shift table), as the sender of a national language text needs
// them. The maps are made once from the generated tables (codec/gsm7_languages.h).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/gsm7_languages.h"

namespace gsm7 {

class CodeMap {
 public:
  explicit CodeMap(TablePair tables);

  // The septets a character takes: 1 in the basic table, 2 behind the escape, 0 for none.
  int SeptetsOf(char16_t c) const { return Entry(c) >> 8; }
  // The codes of `text`, escapes included. False when some character has no code.
  bool Encode(std::u16string_view text, std::string& septets) const;

 private:
  // Septets in the high byte, the code in the low one; 0 for none.
  uint16_t Entry(char16_t c) const {
    const uint8_t block = blocks_[c >> 7];
    return block == kNoBlock ? 0 : codes_[block][c & 0x7F];
  }
  void Add(char16_t c, unsigned code, uint16_t septets);

  static constexpr uint8_t kNoBlock = 0xFF;
  // The characters in blocks of 128: the block of each, and the entries of the blocks in use.
  std::array<uint8_t, 0x10000 / 128> blocks_;
  std::vector<std::array<uint16_t, 128>> codes_;
};

// The default alphabet with the single shift table of `language` (0: the extension table).
const CodeMap& SingleShiftMap(int language);
// The locking and single shift tables of `language`; nullptr when it has no locking table.
const CodeMap* LockingShiftMap(int language);

}  // namespace gsm7
