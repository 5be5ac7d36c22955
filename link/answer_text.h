// Text surgery shared by both transports' command exchanges, the log and the answer parser.
#pragma once
#include <string>

// Replaces every occurrence of `from` in `text`, left to right; the replacement is not searched
// again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
// Removes every occurrence of `what` from `text`.
void EraseAll(std::string& text, const std::string& what);
// Removes CR and LF characters at the start of `text`.
void TrimLeadingLineEnds(std::string& text);
// The chunk a read delivered: its bytes up to the first zero byte, as the C string it was
// read into would hold them.
std::string UpToZeroByte(const std::string& data);
// Whether any of the non-empty end strings occurs in `collected`.
bool HoldsAnyEnd(const std::string& collected, const std::string& end1, const std::string& end2,
                 const std::string& end3);
