#include <windows.h>

#include "platform/codepage.h"

namespace platform {
namespace {
UINT Page(int codepage) { return codepage <= 0 ? CP_ACP : static_cast<UINT>(codepage); }
}  // namespace

std::u16string ToUtf16(const std::string& text, int codepage, bool* ok) {
  if (ok) *ok = true;
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int n = MultiByteToWideChar(Page(codepage), 0, text.data(), size, nullptr, 0);
  if (n <= 0) {
    if (ok) *ok = false;
    return {};
  }
  std::u16string result(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(Page(codepage), 0, text.data(), size, reinterpret_cast<wchar_t*>(&result[0]),
                      n);
  return result;
}

std::string FromUtf16(const std::u16string& text, int codepage, bool* ok) {
  if (ok) *ok = true;
  if (text.empty()) return {};
  const wchar_t* units = reinterpret_cast<const wchar_t*>(text.data());
  int size = static_cast<int>(text.size());
  int n = WideCharToMultiByte(Page(codepage), 0, units, size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) {
    if (ok) *ok = false;
    return {};
  }
  std::string result(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(Page(codepage), 0, units, size, &result[0], n, nullptr, nullptr);
  return result;
}

int AnsiCodePage() { return static_cast<int>(GetACP()); }
int OemCodePage() { return static_cast<int>(GetOEMCP()); }

}  // namespace platform
