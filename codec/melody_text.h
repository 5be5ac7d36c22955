// Small text helpers the ringtone readers and writers share.
#pragma once
#include <cstddef>
#include <string>

namespace melody_text {

// Reads a decimal number at `pos` the way the ringtone texts carry it: leading blanks, an
// optional sign, digits up to the first other character; no digits give 0. Very long numbers
// saturate instead of overflowing. When `end` is given it receives the position after the
// digits (or `pos` when there were none).
int ReadDecimal(const std::string& text, std::size_t pos, std::size_t* end = nullptr);

// Upper-cases ASCII letters only; other bytes of the local code page stay as they are.
std::string UpperAscii(std::string text);

// Drops every character of `chars` from `text`.
std::string RemoveChars(const std::string& text, const std::string& chars);

}  // namespace melody_text
