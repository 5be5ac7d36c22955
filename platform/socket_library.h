// The system's socket library, started for the life of the object (Winsock asks for a start and
// a matching stop; elsewhere sockets need neither).
#pragma once

namespace platform {

class SocketLibrary {
 public:
  SocketLibrary();
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;

  // The start succeeded.
  bool Started() const { return started_; }
  // The library granted exactly version 1.1, the one asked for.
  bool Version11() const { return version11_; }

 private:
  bool started_ = false;
  bool version11_ = false;
};

}  // namespace platform
