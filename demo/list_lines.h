// The message and phone-book listings: one line a slot, "%2d   " and the entry it holds.
#pragma once
#include <functional>
#include <string>

// The separator between the parts of a listed entry.
constexpr wchar_t kListGap[] = L"    ";

// "%2d   ": the slot number, right-aligned in two places, and three blanks.
std::wstring SlotLine(long slot);

// Lists slots 1 to `capacity`, at most `most` of them: each line (with "\r\n") goes to
// `add_line` as soon as it is made. `read_entry` gives the entry in a slot, or false for none;
// it is asked only while fewer than `count` entries have been found.
void ListSlots(long capacity, long most, long count,
               const std::function<bool(long slot, std::wstring* entry)>& read_entry,
               const std::function<void(const std::wstring& line)>& add_line);
