#include "control/host_text.h"

#include "platform/codepage.h"

std::string ToLocalText(const std::u16string& text, int codepage, bool* ok) {
  bool converted = true;
  std::string local = platform::FromUtf16(text, codepage, &converted);
  if (ok) *ok = converted;
  return local;
}

std::u16string FromLocalText(const std::string& text, int codepage) {
  bool converted = true;
  std::u16string host = platform::ToUtf16(text, codepage, &converted);
  if (!converted) host = platform::ToUtf16(text, 0);
  return host;
}
