// Text surgery shared by both transports' command exchanges.
#pragma once
#include <string>

// Removes every occurrence of `what` from `text`.
void EraseAll(std::string& text, const std::string& what);
// Removes CR and LF characters at the start of `text`.
void TrimLeadingLineEnds(std::string& text);
