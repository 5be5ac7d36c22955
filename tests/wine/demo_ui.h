// Driving another process's dialogs the way a person would: find its windows, read and type
// into fields, choose list entries, press buttons, answer message boxes, take screenshots.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace demo_ui {

// Waits until `ready` holds, checking every 50 ms; false when `limit_ms` passed first.
bool WaitFor(const std::function<bool()>& ready, DWORD limit_ms);

// A visible top-level window of process `pid` with this caption; null when there is none.
HWND FindWindowOf(DWORD pid, const std::wstring& caption);
// How many such windows there are.
int CountWindowsOf(DWORD pid, const std::wstring& caption);

// The window class's name, e.g. "Edit".
std::wstring ClassName(HWND window);
// A field's text (through WM_GETTEXT, which crosses processes).
std::wstring Text(HWND window);
std::wstring ItemText(HWND dialog, int id);
void Type(HWND dialog, int id, const std::wstring& text);
// Combo boxes: choose entry `index`, the chosen one (-1 for none), an entry's text, how many.
void Choose(HWND dialog, int id, int index);
int Chosen(HWND dialog, int id);
std::wstring EntryText(HWND dialog, int id, int index);
int EntryCount(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
// Presses a button; false (without pressing) when it is disabled or missing.
bool Press(HWND dialog, int id);

// The text of the message box captioned `caption` that process `pid` shows; empty when none
// came within `limit_ms`. `Answer` presses its OK button and waits until it has gone.
struct MessageBoxSeen {
  HWND box = nullptr;
  std::wstring text;
};
MessageBoxSeen WaitMessageBox(DWORD pid, const std::wstring& caption, DWORD limit_ms);
bool Answer(const MessageBoxSeen& box);

// Writes what the screen shows of `window` to a 24-bit BMP file.
bool Screenshot(HWND window, const std::wstring& path);

}  // namespace demo_ui
