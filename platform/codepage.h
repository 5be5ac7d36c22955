// Local 8-bit text <-> UTF-16 for a Windows code page number.
// Code page 0 (or below) is the system's ANSI code page: Windows' CP_ACP, UTF-8 natively.
// 65001 is UTF-8 everywhere.
#pragma once
#include <string>

namespace platform {

// Bytes that are not valid in the code page become U+FFFD. An unknown code page gives empty text
// and `ok` false.
std::u16string ToUtf16(const std::string& text, int codepage, bool* ok = nullptr);

// Characters the code page cannot hold, and unpaired surrogates, become the code page's default
// character ('?').
std::string FromUtf16(const std::u16string& text, int codepage, bool* ok = nullptr);

// The system's ANSI and OEM code page numbers (natively 65001 and 437).
int AnsiCodePage();
int OemCodePage();

}  // namespace platform
