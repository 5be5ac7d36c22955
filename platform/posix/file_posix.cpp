#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting whether the last writes reached the file.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::size_t max_octets, std::string* data) {
  data->clear();
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return ReadResult::kUnreadable;
  // Read to the end rather than trust the size: a file may grow, and a device has none.
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t at = data->size();
    const std::size_t want = std::min(kChunk, max_octets + 1 - at);
    data->resize(at + want);
    const ssize_t got = ::read(file.get(), &(*data)[at], want);
    if (got < 0 && errno == EINTR) {
      data->resize(at);
      continue;
    }
    if (got < 0) {
      data->clear();
      return ReadResult::kUnreadable;
    }
    data->resize(at + static_cast<std::size_t>(got));
    if (got == 0) return ReadResult::kOk;
    if (data->size() > max_octets) {
      data->clear();
      return ReadResult::kTooLarge;
    }
  }
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(file.get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return file.Close();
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

std::string PrivateTemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/pagewren-XXXXXX";
  const int fd = mkstemp(&path[0]);  // created readable by this user only
  if (fd < 0) return {};
  close(fd);
  return path;
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

}  // namespace platform
