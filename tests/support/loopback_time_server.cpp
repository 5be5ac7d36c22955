#include "tests/support/loopback_time_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

void PutBigEndian(std::string& bytes, std::size_t at, uint64_t value, int n) {
  for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (n - 1 - i)));
}

}  // namespace

LoopbackTimeServer::LoopbackTimeServer(VirtualClock& clock, Reply reply)
    : reply_(std::move(reply)) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no loopback UDP socket");
  port_ = ntohs(address.sin_port);
  clock.on_advance.push_back([this, alive = alive_](uint32_t) {
    if (*alive) Serve();
  });
}

LoopbackTimeServer::~LoopbackTimeServer() {
  *alive_ = false;
  if (fd_ >= 0) ::close(fd_);
}

const std::vector<std::string>& LoopbackTimeServer::requests() {
  Serve();
  return requests_;
}

void LoopbackTimeServer::Serve() {
  char buffer[512];
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  ssize_t n;
  while ((n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer),
                         &size)) >= 0) {
    requests_.emplace_back(buffer, static_cast<std::size_t>(n));
    const std::string answer = reply_(requests_.back());
    if (!answer.empty())
      ::sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer), size);
    size = sizeof peer;
  }
}

LoopbackTimeServer::Reply LoopbackTimeServer::TimeProtocol(uint32_t utc_seconds_since_1900) {
  return [utc_seconds_since_1900](const std::string&) {
    std::string reply(4, '\0');
    PutBigEndian(reply, 0, utc_seconds_since_1900, 4);
    return reply;
  };
}

LoopbackTimeServer::Reply LoopbackTimeServer::ServerMode(uint64_t receive_stamp,
                                                         uint64_t transmit_stamp) {
  return [=](const std::string& request) {
    std::string reply(48, '\0');
    reply[0] = 0x24;  // no leap warning, version 4, server mode
    reply[1] = 1;     // stratum: a primary server
    if (request.size() >= 48) reply.replace(24, 8, request, 40, 8);  // originate = our transmit
    PutBigEndian(reply, 32, receive_stamp, 8);
    PutBigEndian(reply, 40, transmit_stamp, 8);
    return reply;
  };
}

LoopbackTimeServer::Reply LoopbackTimeServer::Silent() {
  return [](const std::string&) { return std::string(); };
}

uint64_t NtpStamp(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  const uint64_t seconds = static_cast<uint64_t>(timegm(&parts)) + 2208988800u;
  const uint64_t fraction = (static_cast<uint64_t>(millisecond) << 32) / 1000;
  return (seconds << 32) | fraction;
}

}  // namespace testing_support
