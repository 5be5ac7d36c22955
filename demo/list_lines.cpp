#include "demo/list_lines.h"

std::wstring SlotLine(long slot) {
  std::wstring line = std::to_wstring(slot);
  if (line.size() < 2) line.insert(0, 2 - line.size(), L' ');
  return line + L"   ";
}
