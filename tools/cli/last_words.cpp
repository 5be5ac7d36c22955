#include "tools/cli/last_words.h"

#include <atomic>

#include "tools/cli/console.h"

namespace cli {
namespace {

// Two texts taken in turn, so that a handler never reads the one being written.
std::string g_words[2];
std::atomic<const std::string*> g_last_words{nullptr};

}  // namespace

const std::string* LastWords() { return g_last_words.load(); }

void SetLastWords(const std::string& text) {
  if (text.empty()) {
    g_last_words = nullptr;
    return;
  }
  std::string& spare = g_last_words.load() == &g_words[0] ? g_words[1] : g_words[0];
  spare = text;
  g_last_words = &spare;
}

}  // namespace cli
