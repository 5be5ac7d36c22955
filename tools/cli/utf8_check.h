// Whether text given to the program is well-formed UTF-8.
#pragma once
#include <cstddef>
#include <string>

namespace cli {

// The offset of the first byte that does not start or continue a well-formed UTF-8 character
// (overlong forms, surrogates and values past U+10FFFF included); npos when there is none.
std::size_t InvalidUtf8At(const std::string& text);

}  // namespace cli
