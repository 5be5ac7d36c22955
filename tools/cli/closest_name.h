// The name a mistyped word most likely meant, for "unknown command 'frob' (did you mean ...)".
#pragma once
#include <string>
#include <vector>

namespace cli {

// The name of `names` fewest edits away from `word` (letters inserted, removed,
// changed or swapped), when
// that is near enough to be a slip: at most a third of the word's letters, and at least one.
// Empty when none is.
std::string ClosestName(const std::string& word, const std::vector<std::string>& names);

}  // namespace cli
