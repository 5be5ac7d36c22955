// The console natively: arguments and terminals are UTF-8 already.
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

#include "platform/serial_port_path.h"
#include "tools/cli/console.h"
#include "tools/cli/last_words.h"
#include "tools/cli/port_name.h"

namespace cli {
namespace {

volatile sig_atomic_t g_interrupted = 0;
// The interrupt that ends the program at once with the last words: the first or the second.
volatile sig_atomic_t g_fatal_interrupt = 2;

void OnInterrupt(int) {
  if (g_interrupted < 2) g_interrupted = g_interrupted + 1;
  const std::string* words = LastWords();
  if (!words || g_interrupted < g_fatal_interrupt) return;
  ssize_t ignored = write(STDERR_FILENO, words->data(), words->size());
  (void)ignored;
  _exit(130);
}

// The terminal's settings, put back however the read ends.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareConsole() {}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool PromptSecret(const std::string& prompt, std::string* secret) {
  FileDescriptor tty(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (tty.get() < 0) return false;
  if (write(tty.get(), prompt.data(), prompt.size()) < 0) return false;
  std::string line;
  {
    EchoOff quiet(tty.get());
    char c;
    while (read(tty.get(), &c, 1) == 1 && c != '\n') line += c;
  }
  if (write(tty.get(), "\n", 1) < 0) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  *secret = line;
  return true;
}

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return g_interrupted != 0; }

void AbandonOnInterrupt(const std::string& text) {
  SetLastWords(text);
  g_fatal_interrupt = 1;
  CatchInterrupts();
}

bool SelectPort(const std::string& port, int number_for_path, int* number) {
  if (port.empty()) return false;
  if (const int com = ComPortNumber(port)) {
    *number = com;
    return true;
  }
  platform::NameSerialPort(number_for_path, port);
  *number = number_for_path;
  return true;
}

}  // namespace cli
