// The named pipe that carries control commands to pagewren-phonesim, one per line.
#pragma once
#include <string>
#include <vector>

namespace phonesim {

class ControlFifo {
 public:
  ControlFifo() = default;
  ~ControlFifo();
  ControlFifo(const ControlFifo&) = delete;
  ControlFifo& operator=(const ControlFifo&) = delete;

  // Creates the FIFO (owner-only) unless one of this user is already there; refuses any other
  // file, a symbolic link and a FIFO another user owns.
  bool Open(const std::string& path, std::string* error);
  int fd() const { return read_; }
  // The complete lines that have arrived.
  std::vector<std::string> ReadLines();

 private:
  std::string path_;
  bool created_ = false;
  int read_ = -1;
  int hold_ = -1;  // a writer of our own, so the last client closing is not an end of file
  std::string partial_;
};

}  // namespace phonesim
