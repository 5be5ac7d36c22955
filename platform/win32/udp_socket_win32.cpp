/*
 * Opens IPv4 datagram sockets through Winsock, which must already be started. Connect fixes the
 * peer, so Send and Receive carry no address and datagrams from other senders are dropped.
 * Readable polls without waiting; asking it before Receive keeps that call from blocking on an
 * empty queue.
 */
#include <winsock2.h>

#include "platform/udp_socket.h"

namespace platform {
namespace {

bool Resolve(const std::string& host, in_addr* address) {
  const unsigned long dotted = inet_addr(host.c_str());
  if (dotted != INADDR_NONE) {
    address->s_addr = dotted;
    return true;
  }
  const hostent* found = gethostbyname(host.c_str());
  if (found == nullptr || found->h_addrtype != AF_INET || found->h_addr_list[0] == nullptr)
    return false;
  *address = *reinterpret_cast<const in_addr*>(found->h_addr_list[0]);
  return true;
}

class WinsockUdpSocket : public UdpSocket {
 public:
  explicit WinsockUdpSocket(SOCKET s) : socket_(s) {}
  ~WinsockUdpSocket() override { closesocket(socket_); }
  WinsockUdpSocket(const WinsockUdpSocket&) = delete;
  WinsockUdpSocket& operator=(const WinsockUdpSocket&) = delete;

  bool Connect(const std::string& host, int port) override {
    if (port < 1 || port > 65535) return false;  // never a different port by truncation
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    if (!Resolve(host, &address.sin_addr)) return false;
    return connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }

  bool Send(const std::string& datagram) override {
    return send(socket_, datagram.data(), static_cast<int>(datagram.size()), 0) ==
           static_cast<int>(datagram.size());
  }

  bool Readable() override {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    // A zero timeout makes select return at once; Winsock ignores its first argument.
    timeval now{0, 0};
    return select(0, &readable, nullptr, nullptr, &now) > 0;
  }

  bool Receive(std::size_t max, std::string* datagram) override {
    datagram->assign(max, '\0');
    const int n = recv(socket_, &(*datagram)[0], static_cast<int>(max), 0);
    // A datagram longer than max fails with WSAEMSGSIZE, so it gives false rather than a cut text;
    // an empty datagram gives true.
    if (n == SOCKET_ERROR) {
      datagram->clear();
      return false;
    }
    datagram->resize(static_cast<std::size_t>(n));
    return true;
  }

 private:
  SOCKET socket_;
};

}  // namespace

std::unique_ptr<UdpSocket> OpenUdpSocket() {
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s == INVALID_SOCKET) return nullptr;
  return std::make_unique<WinsockUdpSocket>(s);
}

}  // namespace platform
