// The GSM 7-bit alphabets by national language identifier: the default alphabet and its
// extension table, and the locking and single shift tables of languages 1 to 13. The tables
// are written at build time from codec/data/gsm_national_languages.json.
#pragma once
#include <string_view>

namespace gsm7 {

constexpr int kLanguageCount = 13;

struct LanguageTables {
  const char* name;  // "Turkish"
  const char* tag;   // its ISO 639-1 code, "tr"; empty for the default alphabet
  // Characters by code, 0 where a code holds none. The escape's entry of a locking table is
  // 0x1B. nullptr: the language has no locking table, and the default alphabet serves.
  const char16_t* locking;
  const char16_t* single;  // the characters an escaped code stands for
};

// Entry 0: the default alphabet and its extension table; entry n: language n.
extern const LanguageTables kLanguageTables[kLanguageCount + 1];

inline bool IsLanguage(int id) { return id >= 1 && id <= kLanguageCount; }

// The tables a text may use (the NationalLanguage setting): 0 none, a language, or any.
constexpr int kAnyLanguage = -1;
inline bool IsLanguageChoice(int value) {
  return value == kAnyLanguage || value == 0 || IsLanguage(value);
}

// The pair of tables a text is written in: a code reads from `basic`, an escaped code from
// `shift` (and from `basic` when `shift` has nothing there).
struct TablePair {
  const char16_t* basic;
  const char16_t* shift;
};

// The tables of a message that names these languages for its locking and its single shift (0,
// or an identifier outside 1 to 13: none, the default table serves).
TablePair TablesFor(int locking, int single);

// The language of a tag or a name ("tr", "Turkish", in any case); 0 when no language has it.
int LanguageNamed(std::string_view name);

}  // namespace gsm7
