// A value as it crosses between the host and the control: a 32-bit number or a text. Host texts
// are UTF-16, as COM passes them; the control turns them into the system's 8-bit texts itself.
#pragma once
#include <cstdint>
#include <string>

struct CHostValue {
  // The letters double as the type codes of the member tables' parameter lists.
  enum Type : char { kNone = 'V', kNumber = 'I', kText = 'S' };

  static CHostValue Number(int32_t n) { return {kNumber, n, {}}; }
  static CHostValue Text(std::u16string t) { return {kText, 0, std::move(t)}; }

  Type type = kNone;
  int32_t number = 0;
  std::u16string text;
};
