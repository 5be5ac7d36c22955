/*
 * Opens a pseudo-terminal pair in raw mode and manages the symbolic link that leads to it. A
 * caller runs Open, gives the terminal's path to PointLink, and later passes the same path to
 * RemoveLink, which uses it to recognise the link. Both descriptors are -1 while closed, so Close
 * may be repeated and Open can begin with it.
 */
#include "tools/phonesim/pseudo_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace phonesim {

PseudoTerminal::~PseudoTerminal() { Close(); }

bool PseudoTerminal::Open(std::string* error) {
  Close();
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  const char* name =
      master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 ? ptsname(master_) : nullptr;
  if (name) {
    terminal_ = name;
    keep_ = open(name, O_RDWR | O_NOCTTY);
  }
  termios raw{};
  if (keep_ < 0 || tcgetattr(keep_, &raw) != 0) {
    *error = std::string("cannot open a pseudo-terminal: ") + strerror(errno);
    Close();
    return false;
  }
  // No echo or line editing of our own before the host sets the line up.
  cfmakeraw(&raw);
  tcsetattr(keep_, TCSANOW, &raw);
  return true;
}

void PseudoTerminal::Close() {
  if (keep_ >= 0) close(keep_);
  if (master_ >= 0) close(master_);
  keep_ = master_ = -1;
}

bool PointLink(const std::string& link, const std::string& target, std::string* error) {
  struct stat st {};
  if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    *error = link + " exists and is not a symbolic link";
    return false;
  }
  // Made under a temporary name and renamed, so the link is never missing while it moves.
  const std::string temporary = link + ".phonesim-" + std::to_string(getpid());
  // A leftover of the same name would make symlink fail.
  unlink(temporary.c_str());
  if (symlink(target.c_str(), temporary.c_str()) != 0 ||
      rename(temporary.c_str(), link.c_str()) != 0) {
    *error = "cannot link " + link + ": " + strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

void RemoveLink(const std::string& link, const std::string& target) {
  // Room beyond the target's length exposes a longer link, since readlink cuts silently:
  // "/dev/pts/12" must not pass for "/dev/pts/1".
  std::vector<char> buffer(target.size() + 2);
  const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
  if (n >= 0 && std::string(buffer.data(), static_cast<std::size_t>(n)) == target)
    unlink(link.c_str());
}

}  // namespace phonesim
