#include "tools/phonesim/control_fifo.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/phonesim/own_file.h"

namespace phonesim {

ControlFifo::~ControlFifo() {
  if (hold_ >= 0) close(hold_);
  if (read_ >= 0) close(read_);
  if (created_) unlink(path_.c_str());
}

bool ControlFifo::Open(const std::string& path, std::string* error) {
  path_ = path;
  // mkfifo never follows a link nor replaces a file: an existing entry is examined once open.
  if (mkfifo(path.c_str(), 0600) == 0) {
    created_ = true;
  } else if (errno != EEXIST) {
    *error = "cannot create " + path + ": " + strerror(errno);
    return false;
  }
  read_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (read_ < 0) {
    *error = errno == ELOOP ? path + " is a symbolic link"
                            : "cannot open " + path + ": " + strerror(errno);
    return false;
  }
  if (!IsOwnFile(read_, S_IFIFO, path, error)) return false;
  hold_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (hold_ < 0) {
    *error = "cannot open " + path + ": " + strerror(errno);
    return false;
  }
  return true;
}

std::vector<std::string> ControlFifo::ReadLines() {
  char buffer[512];
  ssize_t n;
  while ((n = read(read_, buffer, sizeof buffer)) > 0)
    partial_.append(buffer, static_cast<std::size_t>(n));
  std::vector<std::string> lines;
  std::size_t end;
  while ((end = partial_.find('\n')) != std::string::npos) {
    std::string line = partial_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    partial_.erase(0, end + 1);
  }
  if (partial_.size() > 65536) partial_.clear();  // no line is that long
  return lines;
}

}  // namespace phonesim
