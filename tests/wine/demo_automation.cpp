// Drives the running PagewrenDemo the way a person would, against the simulated phone on COM1:
// every dialog, button and event of the demo, with screenshots of the main and call dialogs.
//   demo_automation DEMO.EXE ARTEFACT-FOLDER PHONE-CONTROL-PIPE [--connect-only]
// --connect-only: connect, take the screenshot "connected.bmp" and close the demo again.
// Exit code: the number of failed checks.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <memory>

#include "link/log_file.h"
#include "tests/wine/demo_checks.h"
#include "platform/file.h"

namespace {

int g_failures = 0;

struct HandleClose {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

std::string Narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

}  // namespace

bool Check(const char* name, bool ok, const std::wstring& seen) {
  // What was seen only matters when it was wrong.
  const bool show = !ok && !seen.empty();
  std::printf("%s demo: %s%s%s\n", ok ? "PASS" : "FAIL", name, show ? ": " : "",
              show ? Narrow(seen).c_str() : "");
  std::fflush(stdout);
  if (!ok) ++g_failures;
  return ok;
}

int Failures() { return g_failures; }

bool PhoneDoes(const DemoSession& s, const std::string& command) {
  Handle pipe(CreateFileW(s.phone_control.c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (pipe.get() == INVALID_HANDLE_VALUE) {
    pipe.release();
    return false;
  }
  const std::string line = command + "\n";
  DWORD written = 0;
  return WriteFile(pipe.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
         written == line.size();
}

std::wstring NextMessage(const DemoSession& s, DWORD limit_ms) {
  demo_ui::MessageBoxSeen box = demo_ui::WaitMessageBox(s.pid, L"PagewrenDemo", limit_ms);
  demo_ui::Answer(box);
  return box.text;
}

std::string ReadDiagnosticLog() {
  std::string text;
  Handle file(CreateFileA(platform::DefaultLogPath().c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return text;
  }
  std::string chunk(4096, '\0');
  DWORD n = 0;
  while (ReadFile(file.get(), &chunk[0], static_cast<DWORD>(chunk.size()), &n, nullptr) && n > 0)
    text.append(chunk, 0, n);
  return XorBytes(text, kLogScramble);
}

void DeleteDiagnosticLog() { DeleteFileA(platform::DefaultLogPath().c_str()); }

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: demo_automation DEMO.EXE ARTEFACTS PHONE-CONTROL [--connect-only]\n");
    return 100;
  }
  const bool connect_only = argc > 4 && std::wstring(argv[4]) == L"--connect-only";
  if (FAILED(CoInitialize(nullptr))) return 100;
  DemoSession s;
  s.artefacts = argv[2];
  s.phone_control = argv[3];

  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    Check("the demo starts", false);
    return Failures();
  }
  Handle demo(process.hProcess), thread(process.hThread);
  s.pid = process.dwProcessId;
  s.main = nullptr;
  const bool started = demo_ui::WaitFor(
      [&] { return (s.main = demo_ui::FindWindowOf(s.pid, L"Dravik SMS ActiveX Control Demo")); },
      60000);
  if (Check("the demo shows its main dialog", started)) {
    // A box at start means the control could not be placed.
    demo_ui::MessageBoxSeen box = demo_ui::WaitMessageBox(s.pid, L"PagewrenDemo", 1000);
    demo_ui::Answer(box);
    Check("the control is placed without complaint", box.text.empty(), box.text);
    if (connect_only) {
      if (ConnectToPhone(s))
        Check("screenshot of the connected dialog",
              demo_ui::Screenshot(s.main, s.artefacts + L"\\connected.bmp"));
    } else {
      CheckDialogResource(s);
      CheckAboutBox(s);
      CheckFailedConnect(s);
      PreparePhoneForInformation(s);
      if (ConnectToPhone(s)) {
        CheckInformation(s);
        CheckPhoneBook(s);
        CheckMessageButtons(s);
        CheckTextToOwnNumber(s);
        Check("screenshot of the main dialog",
              demo_ui::Screenshot(s.main, s.artefacts + L"\\demo-main.bmp"));
        CheckIncomingCall(s);
        CheckRingWhileCallDialogOpen(s);
        CheckOutgoingCall(s);
        CheckDisconnect(s);
      }
    }
    PostMessageW(s.main, WM_CLOSE, 0, 0);
  }
  const bool ended = WaitForSingleObject(demo.get(), 30000) == WAIT_OBJECT_0;
  DWORD code = 1;
  if (ended) GetExitCodeProcess(demo.get(), &code);
  Check("the demo closes and exits with 0", ended && code == 0);
  if (!ended) TerminateProcess(demo.get(), 1);
  CoUninitialize();
  std::printf("demo: %d failed\n", Failures());
  return Failures();
}
