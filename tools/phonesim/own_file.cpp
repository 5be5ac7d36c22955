#include "tools/phonesim/own_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace phonesim {

bool IsOwnFile(int fd, mode_t type, const std::string& path, std::string* error) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    *error = "cannot examine " + path + ": " + strerror(errno);
    return false;
  }
  if ((st.st_mode & S_IFMT) != type) {
    *error = path + (type == S_IFIFO ? " exists and is not a FIFO" : " is not a regular file");
    return false;
  }
  if (st.st_uid != geteuid()) {
    *error = path + " belongs to another user";
    return false;
  }
  return true;
}

int OpenOwnFileForWriting(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    // O_NONBLOCK: a FIFO put there must not hang the open; it is refused below.
    fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 && (!IsOwnFile(fd, S_IFREG, path, error) || ftruncate(fd, 0) != 0 ||
                    fcntl(fd, F_SETFL, 0) != 0)) {
      if (error->empty()) *error = "cannot empty " + path + ": " + strerror(errno);
      close(fd);
      return -1;
    }
  }
  if (fd < 0) *error = "cannot write " + path + ": " + strerror(errno);
  return fd;
}

}  // namespace phonesim
