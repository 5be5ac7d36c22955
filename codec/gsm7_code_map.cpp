// The sender's maps of the generated tables, made once for the process on first use.
#include "codec/gsm7_code_map.h"

#include "codec/gsm7_alphabet.h"

namespace {

using gsm7::kEscapeCode;

struct Maps {
  std::vector<gsm7::CodeMap> single;   // by language, 0 the extension table
  std::vector<gsm7::CodeMap> locking;  // by language, entry 0 unused
  Maps() {
    single.reserve(gsm7::kLanguageCount + 1);
    locking.reserve(gsm7::kLanguageCount + 1);
    for (int n = 0; n <= gsm7::kLanguageCount; ++n) {
      single.emplace_back(gsm7::TablesFor(0, n));
      locking.emplace_back(gsm7::TablesFor(n, n));
    }
  }
};

const Maps& AllMaps() {
  static const Maps maps;
  return maps;
}

}  // namespace

namespace gsm7 {

CodeMap::CodeMap(TablePair tables) {
  blocks_.fill(kNoBlock);
  // The basic table first: a character it holds never takes the escape.
  for (unsigned code = 0; code < 128; ++code)
    if (code != kEscapeCode) Add(tables.basic[code], code, 1);
  for (unsigned code = 0; code < 128; ++code)
    if (code != kEscapeCode) Add(tables.shift[code], code, 2);
}

void CodeMap::Add(char16_t c, unsigned code, uint16_t septets) {
  if (c == 0) return;
  uint8_t& block = blocks_[c >> 7];
  if (block == kNoBlock) {
    block = static_cast<uint8_t>(codes_.size());
    codes_.emplace_back();
    codes_.back().fill(0);
  }
  uint16_t& entry = codes_[block][c & 0x7F];
  if (entry == 0) entry = static_cast<uint16_t>(septets << 8 | code);  // the first code wins
}

bool CodeMap::Encode(std::u16string_view text, std::string& septets) const {
  septets.clear();
  septets.reserve(2 * text.size());
  for (char16_t c : text) {
    const uint16_t entry = Entry(c);
    if (entry == 0) {
      septets.clear();
      return false;
    }
    if (entry >> 8 == 2) septets.push_back(static_cast<char>(kEscapeCode));
    septets.push_back(static_cast<char>(entry & 0x7F));
  }
  return true;
}

const CodeMap& SingleShiftMap(int language) {
  return AllMaps().single[IsLanguage(language) ? language : 0];
}

const CodeMap* LockingShiftMap(int language) {
  if (!IsLanguage(language) || !kLanguageTables[language].locking) return nullptr;
  return &AllMaps().locking[language];
}

}  // namespace gsm7
