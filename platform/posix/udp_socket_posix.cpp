#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/udp_socket.h"

namespace platform {
namespace {

bool Resolve(const std::string& host, in_addr* address) {
  if (inet_aton(host.c_str(), address) != 0) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

class PosixUdpSocket : public UdpSocket {
 public:
  explicit PosixUdpSocket(int fd) : fd_(fd) {}
  ~PosixUdpSocket() override { ::close(fd_); }
  PosixUdpSocket(const PosixUdpSocket&) = delete;
  PosixUdpSocket& operator=(const PosixUdpSocket&) = delete;

  bool Connect(const std::string& host, int port) override {
    if (port < 1 || port > 65535) return false;  // never a different port by truncation
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (!Resolve(host, &address.sin_addr)) return false;
    return ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }

  bool Send(const std::string& datagram) override {
    return ::send(fd_, datagram.data(), datagram.size(), 0) ==
           static_cast<ssize_t>(datagram.size());
  }

  bool Readable() override {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

  bool Receive(std::size_t max, std::string* datagram) override {
    datagram->assign(max, '\0');
    const ssize_t n = ::recv(fd_, &(*datagram)[0], max, 0);
    if (n < 0) {
      datagram->clear();
      return false;
    }
    datagram->resize(static_cast<std::size_t>(n));
    return true;
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<UdpSocket> OpenUdpSocket() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixUdpSocket>(fd);
}

}  // namespace platform
