// Host texts (UTF-16) and the system's own 8-bit texts in a Windows code page.
#pragma once
#include <string>

// Code page 0 is the system's ANSI code page. `ok` turns false for a code page the system does
// not know, and the result is then empty.
std::string ToLocalText(const std::u16string& text, int codepage = 0, bool* ok = nullptr);

// A code page the system does not know falls back to the ANSI one, so no text is lost.
std::u16string FromLocalText(const std::string& text, int codepage = 0);
