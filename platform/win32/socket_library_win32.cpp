/*
 * Holds Winsock from construction to destruction; a start that yields another version still needs
 * its cleanup.
 */
#include <winsock2.h>

#include "platform/socket_library.h"

namespace platform {

SocketLibrary::SocketLibrary() {
  WSADATA data{};
  started_ = WSAStartup(MAKEWORD(1, 1), &data) == 0;
  version11_ = started_ && data.wVersion == MAKEWORD(1, 1);
}

SocketLibrary::~SocketLibrary() {
  if (started_) WSACleanup();
}

}  // namespace platform
