// Text surgery for the log.
#pragma once
#include <string>

// Replaces every occurrence of `from` in `text`, left to right; the replacement is not searched
// again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
