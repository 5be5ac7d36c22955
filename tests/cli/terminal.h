// A program run in a terminal of its own: a detached tmux session on a private server, so that
// what a user at a terminal sees (echo, prompts, Ctrl-C, escape sequences) can be tested.
#pragma once
#include <string>
#include <vector>

#include "tests/cli/processes.h"

namespace cli_test {

class Terminal {
 public:
  // Runs `arguments` (the program first) with `environment` ("NAME=value") in a new terminal;
  // when the program ends the terminal shows "[exit N]".
  Terminal(const std::vector<std::string>& arguments,
           const std::vector<std::string>& environment = {});
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // What the terminal shows now, its lines joined by line feeds.
  std::string Screen() const;
  // The title the program left on the terminal.
  std::string Title() const;
  // Waits until the screen shows `text`; false after 20 s.
  bool WaitFor(const std::string& text) const;
  // Types keys as tmux send-keys names them ("C-c", "Enter") or literal text.
  void Keys(const std::string& keys) const;
  void Type(const std::string& text) const;
  // The exit status shown once the program ended; -1 when it has not within 20 s.
  int ExitStatus() const;

 private:
  std::string Tmux(const std::vector<std::string>& arguments) const;

  TempFolder folder_;
  std::string socket_;
};

}  // namespace cli_test
