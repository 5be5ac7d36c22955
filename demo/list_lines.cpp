/*
 * Makes the listing's text line by line, without holding the whole list.
 */
#include "demo/list_lines.h"

#include <algorithm>

std::wstring SlotLine(long slot) {
  std::wstring line = std::to_wstring(slot);
  if (line.size() < 2) line.insert(0, 2 - line.size(), L' ');
  return line + L"   ";
}

void ListSlots(long capacity, long most, long count,
               const std::function<bool(long slot, std::wstring* entry)>& read_entry,
               const std::function<void(const std::wstring& line)>& add_line) {
  const long slots = std::min(capacity, most);
  long found = 0;
  for (long slot = 1; slot <= slots; ++slot) {
    std::wstring line = SlotLine(slot), entry;
    // With a count of 2 and entries in slots 1 and 3, slot 4 onward is listed blank without
    // calling read_entry.
    if (found < count && read_entry(slot, &entry)) {
      line += entry;
      ++found;
    }
    add_line(line + L"\r\n");
  }
}
