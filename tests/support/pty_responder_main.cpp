// pw-pty-responder LINK: a minimal modem on a pseudo-terminal. Makes LINK a symbolic link to the
// terminal, answers "AT\r" with OK (echoing the command) and anything else with ERROR, until
// SIGTERM or SIGINT; then removes the link.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pw-pty-responder LINK\n");
    return 2;
  }
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
  std::string link = argv[1];
  unlink(link.c_str());
  if (symlink(ptsname(master), link.c_str()) != 0) return 1;
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  // Hold the terminal side open so the master never sees a hang-up between clients.
  int keep = open(ptsname(master), O_RDWR | O_NOCTTY);
  std::printf("%s\n", link.c_str());
  std::fflush(stdout);
  std::string line;
  while (!g_stop) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN)) continue;
    char buf[256];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) continue;
    line.append(buf, static_cast<size_t>(n));
    std::size_t cr;
    while ((cr = line.find('\r')) != std::string::npos) {
      std::string cmd = line.substr(0, cr + 1);
      line.erase(0, cr + 1);
      std::string answer = cmd + (cmd == "AT\r" ? "\r\nOK\r\n" : "\r\nERROR\r\n");
      (void)!write(master, answer.data(), answer.size());
    }
  }
  unlink(link.c_str());
  if (keep >= 0) close(keep);
  close(master);
  return 0;
}
