// The text an interrupt the program cannot wait out writes before it ends the program (see
// SetLastWords in console.h), kept where a signal or console handler may read it at any time.
#pragma once
#include <string>

namespace cli {

// The text now set, or nullptr; safe to call from a handler.
const std::string* LastWords();

}  // namespace cli
