// The pseudo-terminal pagewren-phonesim serves the phone on, and the symbolic link that names it.
#pragma once
#include <string>

namespace phonesim {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Opens a fresh terminal pair (closing any open one). Raw mode, non-blocking master.
  bool Open(std::string* error);
  // Hangs up: the program on the terminal side sees the line go away.
  void Close();
  int fd() const { return master_; }
  const std::string& terminal() const { return terminal_; }

 private:
  int master_ = -1;
  int keep_ = -1;  // our own hold on the terminal side, so the master never sees a hang-up
  std::string terminal_;
};

// Points `link` at `target`, replacing a symbolic link that is already there. Refuses to replace
// anything else.
bool PointLink(const std::string& link, const std::string& target, std::string* error);
// Removes `link` when it still points at `target`.
void RemoveLink(const std::string& link, const std::string& target);

}  // namespace phonesim
