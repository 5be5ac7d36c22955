// The Windows console: arguments from the wide command line, the console in code page 65001.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <memory>

#include "platform/win32/unique_handle.h"
#include "tools/cli/console.h"
#include "tools/cli/last_words.h"
#include "tools/cli/port_name.h"

namespace cli {
namespace {

volatile LONG g_interrupted = 0;
// The interrupt that ends the program at once with the last words: the first or the second.
volatile LONG g_fatal_interrupt = 2;

// Runs on a thread of its own while the program goes on.
BOOL WINAPI OnConsoleEvent(DWORD) {
  const LONG count = InterlockedIncrement(&g_interrupted);
  const std::string* words = LastWords();
  if (words && count >= g_fatal_interrupt) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), words->data(), static_cast<DWORD>(words->size()),
              &written, nullptr);
    ExitProcess(130);
  }
  return TRUE;  // the program ends itself, closing the port
}

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
  return out;
}

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  std::unique_ptr<LPWSTR, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide.get()[i], -1).c_str());
  return arguments;
}

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  _setmode(_fileno(stdin), _O_BINARY);
}

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

bool PromptSecret(const std::string& prompt, std::string* secret) {
  const platform::UniqueHandle input(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, 0, nullptr));
  DWORD mode = 0;
  if (input.get() == INVALID_HANDLE_VALUE || !GetConsoleMode(input.get(), &mode)) return false;
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  SetConsoleMode(input.get(), mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  std::wstring line;
  wchar_t c;
  DWORD got = 0;
  while (ReadConsoleW(input.get(), &c, 1, &got, nullptr) && got == 1 && c != L'\n')
    if (c != L'\r') line += c;
  SetConsoleMode(input.get(), mode);
  std::fputs("\n", stderr);
  *secret = Utf8(line.c_str(), static_cast<int>(line.size()));
  return true;
}

void CatchInterrupts() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool Interrupted() { return InterlockedCompareExchange(&g_interrupted, 0, 0) != 0; }

void AbandonOnInterrupt(const std::string& text) {
  SetLastWords(text);
  InterlockedExchange(&g_fatal_interrupt, 1);
  CatchInterrupts();
}

bool SelectPort(const std::string& port, int, int* number) {
  const int com = ComPortNumber(port);
  if (com == 0) return false;
  *number = com;
  return true;
}

}  // namespace cli
