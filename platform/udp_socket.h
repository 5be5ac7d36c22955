// A UDP socket of the Internet family for one request and its reply, closed with the object.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class UdpSocket {
 public:
  virtual ~UdpSocket() = default;

  // Resolves `host` (a dotted address first, else a host name: its first address) and
  // connects to it at `port`. False when the host is unknown or the connect fails.
  virtual bool Connect(const std::string& host, int port) = 0;
  // Sends one datagram whole. False otherwise.
  virtual bool Send(const std::string& datagram) = 0;
  // A datagram, or an error to collect, is waiting now. Never waits.
  virtual bool Readable() = 0;
  // Receives one datagram, keeping at most `max` bytes of it. False when the receive fails.
  virtual bool Receive(std::size_t max, std::string* datagram) = 0;
};

// A new socket, or nullptr when none can be created. Needs a started SocketLibrary.
std::unique_ptr<UdpSocket> OpenUdpSocket();

}  // namespace platform
