// Local text: 8-bit text in a Windows code page, as the host and the phone's plain character
// sets give it.
#pragma once
#include <string>

// The text as UTF-16 from `code_page` (0 or below: the system's ANSI code page); its bytes as
// Windows-1252 when the page cannot convert it.
std::u16string LocalCharacters(const std::string& text, int code_page);
