/*
 * Operates the windows of another process from outside and reads back what they show. Top-level
 * windows are found by process and caption, controls by their dialog id. Texts and list choices go
 * through Send, which has a time limit, while clicks are posted, so a modal box opened by a click
 * can't block the caller. Waiting is done by polling in WaitFor; a usual round is Press,
 * WaitMessageBox, Answer. Nothing is remembered between calls.
 */
#include "tests/wine/demo_ui.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace demo_ui {

namespace {

// For a DC borrowed with GetDC, which must be released; one made by CreateCompatibleDC must be
// deleted, hence the separate type below.
struct ScreenDcRelease {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DcDelete {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ObjectDelete {
  void operator()(HBITMAP object) const { DeleteObject(object); }
};
struct HandleClose {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// A send that cannot hang the driver when the other side is stuck.
LRESULT Send(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  // A failed or timed-out send becomes -1, the same value as CB_ERR, so callers handle both with
  // one test.
  if (!SendMessageTimeoutW(window, msg, wp, lp, SMTO_ABORTIFHUNG, 10000, &result)) return -1;
  return static_cast<LRESULT>(result);
}

// Carries the question into the EnumWindows callback and the answer back. The caption is only
// pointed to, which is enough because EnumWindows returns after the last callback.
struct WindowSearch {
  DWORD pid;
  const std::wstring* caption;
  bool all;  // count every match instead of stopping at the first
  HWND found = nullptr;
  int count = 0;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Comes before Text on purpose: reading a caption sends messages, and a stuck window of some
  // unrelated process could cost seconds.
  if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
  if (Text(window) != *search->caption) return TRUE;
  search->found = window;
  ++search->count;
  // FALSE ends the enumeration at the first match. When counting, it goes on and found is left at
  // the last match.
  return search->all;
}

BOOL CALLBACK FindBoxText(HWND child, LPARAM param) {
  std::wstring text = Text(child);
  // The icon of a message box is a Static too, but without text, so empty ones are passed over.
  if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0 && !text.empty()) {
    *reinterpret_cast<std::wstring*>(param) = text;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// The condition is tested before the time, so a limit of 0 still gives one look; ConnectToPhone
// polls for a box that way.
bool WaitFor(const std::function<bool()>& ready, DWORD limit_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (ready()) return true;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start >= limit_ms) return false;
    Sleep(50);
  }
}

HWND FindWindowOf(DWORD pid, const std::wstring& caption) {
  WindowSearch search = {pid, &caption, false};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int CountWindowsOf(DWORD pid, const std::wstring& caption) {
  WindowSearch search = {pid, &caption, true};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.count;
}

std::wstring ClassName(HWND window) {
  std::wstring name(256, L'\0');  // the longest class name Windows allows
  // Cuts the unused zeros, which would otherwise spoil comparisons; a failed call leaves an empty
  // name.
  name.resize(static_cast<size_t>(
      std::max(0, GetClassNameW(window, &name[0], static_cast<int>(name.size())))));
  return name;
}

// Sends WM_GETTEXT itself because GetWindowText can't read a control in another process. The
// length asked first only sizes the buffer; the count from the second send decides what is
// returned.
std::wstring Text(HWND window) {
  const LRESULT length = Send(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT n =
      Send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return n > 0 ? std::wstring(buffer.data(), static_cast<size_t>(n)) : std::wstring();
}

std::wstring ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

void Type(HWND dialog, int id, const std::wstring& text) {
  Send(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// CB_SETCURSEL doesn't notify the parent, so the dialog gets no CBN_SELCHANGE from this.
void Choose(HWND dialog, int id, int index) {
  Send(GetDlgItem(dialog, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Chosen(HWND dialog, int id) {
  return static_cast<int>(Send(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

std::wstring EntryText(HWND dialog, int id, int index) {
  HWND combo = GetDlgItem(dialog, id);
  const LRESULT length = Send(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  // Zero-filled, so a failed second send yields an empty string.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  Send(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  return std::wstring(buffer.data());
}

int EntryCount(HWND dialog, int id) {
  return static_cast<int>(Send(GetDlgItem(dialog, id), CB_GETCOUNT, 0, 0));
}

// Looks at the control's own state only: a button still counts as enabled while a modal box
// disables its dialog.
bool Enabled(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item && IsWindowEnabled(item);
}

// True means the click was queued, not that it has been handled; callers wait for its effect.
bool Press(HWND dialog, int id) {
  if (!Enabled(dialog, id)) return false;
  // Posted: the handler may show a modal box, which this side then answers.
  return PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0) != FALSE;
}

MessageBoxSeen WaitMessageBox(DWORD pid, const std::wstring& caption, DWORD limit_ms) {
  MessageBoxSeen seen;
  WaitFor([&] { return (seen.box = FindWindowOf(pid, caption)) != nullptr; }, limit_ms);
  if (seen.box) EnumChildWindows(seen.box, FindBoxText, reinterpret_cast<LPARAM>(&seen.text));
  return seen;
}

// Accepts a result without a box and returns false. Otherwise it waits until the box is gone, so
// the next search doesn't find the same one again.
bool Answer(const MessageBoxSeen& seen) {
  if (!seen.box) return false;
  PostMessageW(GetDlgItem(seen.box, IDOK), BM_CLICK, 0, 0);
  return WaitFor([&] { return !IsWindow(seen.box) || !IsWindowVisible(seen.box); }, 10000);
}

// Copies from the screen, so anything covering the window is in the picture as well.
bool Screenshot(HWND window, const std::wstring& path) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  std::unique_ptr<HDC__, ScreenDcRelease> screen(GetDC(nullptr));
  std::unique_ptr<HDC__, DcDelete> memory(CreateCompatibleDC(screen.get()));
  std::unique_ptr<HBITMAP__, ObjectDelete> bitmap(
      CreateCompatibleBitmap(screen.get(), width, height));
  if (!screen || !memory || !bitmap) return false;
  HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
  BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a DC, and neither could it be deleted
  // while selected.
  SelectObject(memory.get(), old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as BMP files are
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of four bytes: 101 pixels take 303 bytes, stored as 304.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  std::vector<BYTE> pixels(static_cast<size_t>(stride) * height);
  if (GetDIBits(memory.get(), bitmap.get(), 0, height, pixels.data(),
                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != height)
    return false;

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::unique_ptr<void, HandleClose> out(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  // This value isn't null, so the pointer would pass it to CloseHandle; release prevents that.
  if (out.get() == INVALID_HANDLE_VALUE) {
    out.release();
    return false;
  }
  DWORD written = 0;
  return WriteFile(out.get(), &file, sizeof file, &written, nullptr) &&
         WriteFile(out.get(), &info, sizeof info, &written, nullptr) &&
         WriteFile(out.get(), pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
}

}  // namespace demo_ui
