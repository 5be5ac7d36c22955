#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file.h"

namespace platform {

File::~File() { Close(); }

bool File::OpenReadWrite(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return fd_ >= 0;
}

bool File::IsOpen() const { return fd_ >= 0; }

int64_t File::Size() {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

std::string File::ReadAt(int64_t offset, std::size_t n) {
  std::string data(n, '\0');
  ssize_t got = pread(fd_, &data[0], n, offset);
  data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return data;
}

bool File::WriteAt(int64_t offset, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pwrite(fd_, data.data() + done, data.size() - done, offset + done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool File::Append(const std::string& data) { return WriteAt(Size(), data); }

bool File::Truncate(int64_t length) { return ftruncate(fd_, length) == 0; }

void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool MakeParentFolders(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return true;
  std::string folder = path.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!MakeParentFolders(folder)) return false;
  return mkdir(folder.c_str(), 0700) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string DefaultLogPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : ".") + "/.local/state";
  }
  return base + "/pagewren/pagewren.log";
}

}  // namespace platform
