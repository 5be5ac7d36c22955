// The lines of the message and phone-book listings.
#pragma once
#include <string>

// "%2d   ": the slot number, right-aligned in two places, and three blanks.
std::wstring SlotLine(long slot);
// The separator between the parts of a listed entry.
constexpr wchar_t kListGap[] = L"    ";
