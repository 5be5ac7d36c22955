// Choosing among the generated tables of the national languages.
#include "codec/gsm7_languages.h"

#include <cctype>

namespace {

bool SameLetters(std::string_view a, const char* b) {
  std::size_t k = 0;
  for (; k < a.size(); ++k)
    if (b[k] == '\0' || std::tolower(static_cast<unsigned char>(a[k])) !=
                            std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return b[k] == '\0';
}

}  // namespace

namespace gsm7 {

TablePair TablesFor(int locking, int single) {
  TablePair pair{kLanguageTables[0].locking, kLanguageTables[0].single};
  if (IsLanguage(locking) && kLanguageTables[locking].locking)
    pair.basic = kLanguageTables[locking].locking;
  if (IsLanguage(single)) pair.shift = kLanguageTables[single].single;
  return pair;
}

int LanguageNamed(std::string_view name) {
  if (name.empty()) return 0;
  for (int n = 1; n <= kLanguageCount; ++n)
    if (SameLetters(name, kLanguageTables[n].tag) || SameLetters(name, kLanguageTables[n].name))
      return n;
  return 0;
}

}  // namespace gsm7
