#include "tests/cli/terminal.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace cli_test {
namespace {

// Single quotes for the shell tmux runs the command with.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

Terminal::Terminal(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment)
    : socket_(folder_.path() + "/tmux") {
  std::string command = "env";
  for (const char* name : {"PAGEWREN_PORT", "PAGEWREN_PIN"}) command += std::string(" -u ") + name;
  for (const std::string& e : environment) command += " " + Quoted(e);
  for (const std::string& a : arguments) command += " " + Quoted(a);
  command += "; echo \"[exit $?]\"; sleep 600";
  Tmux({"new-session", "-d", "-x", "160", "-y", "40", command});
}

Terminal::~Terminal() { Tmux({"kill-server"}); }

std::string Terminal::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> texts = {"tmux", "-S", socket_};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(&t[0]);
  argv.push_back(nullptr);
  const std::string out = folder_.path() + "/tmux-out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Terminal::Screen() const { return Tmux({"capture-pane", "-p", "-J"}); }

std::string Terminal::Title() const { return Tmux({"display-message", "-p", "#{pane_title}"}); }

bool Terminal::WaitFor(const std::string& text) const {
  for (int i = 0; i < 400; ++i) {
    if (Screen().find(text) != std::string::npos) return true;
    usleep(50000);
  }
  return false;
}

void Terminal::Keys(const std::string& keys) const { Tmux({"send-keys", keys}); }

void Terminal::Type(const std::string& text) const { Tmux({"send-keys", "-l", text}); }

int Terminal::ExitStatus() const {
  if (!WaitFor("[exit ")) return -1;
  const std::string screen = Screen();
  return std::atoi(screen.c_str() + screen.rfind("[exit ") + 6);
}

}  // namespace cli_test
