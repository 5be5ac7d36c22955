// Queries several operations share.
#pragma once
#include <string>

class CMobile;

// The figure `offset` fields after `memory` in the answer to `query` (a memory list of name,
// used, total, ...); -1 when `memory` is empty or not listed, or the answer failed.
int MemoryFigure(CMobile& m, const std::string& memory, const char* query, const char* prefix,
                 int offset);
