// Files: one opened for a log entry (opened, used and closed again, RAII), whole files read and
// written at once, and the folders and paths around them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens for reading and writing, creating the file when missing and never truncating it.
  // New files are readable by their owner only natively.
  bool OpenReadWrite(const std::string& path);
  bool IsOpen() const;
  int64_t Size();
  // Reads up to `n` bytes at `offset`; returns what was read.
  std::string ReadAt(int64_t offset, std::size_t n);
  bool WriteAt(int64_t offset, const std::string& data);
  bool Append(const std::string& data);
  bool Truncate(int64_t length);
  void Close();

 private:
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
#else
  int fd_ = -1;
#endif
};

enum class ReadResult { kOk, kUnreadable, kTooLarge };

// Reads the whole file at `path` into `data`, which is emptied first. kUnreadable when it is
// missing, a folder or fails to read; kTooLarge, with `data` empty, when it holds more than
// `max_octets` octets (only that much more is ever read).
ReadResult ReadWholeFile(const std::string& path, std::size_t max_octets, std::string* data);

// Makes `data` the whole content of the file at `path`, creating it or truncating what it held.
// False when the file cannot be created or written.
bool WriteWholeFile(const std::string& path, const std::string& data);

// Makes every missing folder of `path`'s parent, open to the current user only. False on
// failure.
bool MakeParentFolders(const std::string& path);

// Renames `from` to `to` in one step, replacing `to` when it exists. False on failure.
bool RenameOver(const std::string& from, const std::string& to);

// A new empty file only this user may read, in the system's folder for temporary files
// ($TMPDIR natively); empty on failure.
std::string PrivateTemporaryFile();
void RemoveFile(const std::string& path);

// A private temporary file for the life of this object; the path is empty when none could be
// made.
class TemporaryFile {
 public:
  TemporaryFile() : path_(PrivateTemporaryFile()) {}
  ~TemporaryFile() {
    if (!path_.empty()) RemoveFile(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Where the diagnostic log lives, a per-user file: on Windows
// %LOCALAPPDATA%\Pagewren\pagewren.log; natively under $XDG_STATE_HOME/pagewren (or
// ~/.local/state/pagewren).
std::string DefaultLogPath();

}  // namespace platform
