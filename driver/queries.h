// Queries several operations share.
#pragma once
#include <optional>
#include <string>

#include "driver/answer_parsers.h"

class CMobile;

// How full `memory` is by the answer to `query` (a memory list of name, used, total, ...);
// nothing when `memory` is empty or not listed, or the answer failed.
std::optional<MemoryUse> UseOfMemory(CMobile& m, const std::string& memory, const char* query,
                                     const char* prefix);
