// pw-time-responder KIND PORTFILE: a time server on 127.0.0.1 for the Windows builds under Wine.
// Binds a free UDP port, writes its number to PORTFILE, and answers every request with the time
// 2023-12-31 23:30:00.5 UTC: as 4 bytes of seconds since 1900 (KIND "time") or as a server reply
// to the request (KIND "ntp"), until SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

void Put(std::string& bytes, std::size_t at, uint64_t value, int n) {
  for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (n - 1 - i)));
}

std::string Answer(const std::string& kind, const std::string& request) {
  tm parts{};
  parts.tm_year = 2023 - 1900;
  parts.tm_mon = 11;
  parts.tm_mday = 31;
  parts.tm_hour = 23;
  parts.tm_min = 30;
  const uint64_t seconds = static_cast<uint64_t>(timegm(&parts)) + 2208988800u;
  if (kind == "time") {
    std::string reply(4, '\0');
    Put(reply, 0, seconds, 4);
    return reply;
  }
  const uint64_t stamp = (seconds << 32) | 0x80000000u;
  std::string reply(48, '\0');
  reply[0] = 0x24;  // version 4, server mode
  reply[1] = 1;
  if (request.size() >= 48) reply.replace(24, 8, request, 40, 8);
  Put(reply, 32, stamp, 8);
  Put(reply, 40, stamp, 8);
  return reply;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "time" && std::string(argv[1]) != "ntp")) {
    std::fprintf(stderr, "usage: pw-time-responder time|ntp PORTFILE\n");
    return 2;
  }
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return 1;
  // Written whole before anyone reads it: a temporary file renamed into place.
  const std::string port_file = argv[2], temporary = port_file + ".tmp";
  FILE* out = std::fopen(temporary.c_str(), "w");
  if (!out) return 1;
  std::fprintf(out, "%d\n", ntohs(address.sin_port));
  std::fclose(out);
  if (std::rename(temporary.c_str(), port_file.c_str()) != 0) return 1;
  signal(SIGTERM, [](int) { _exit(0); });
  signal(SIGINT, [](int) { _exit(0); });
  char buffer[512];
  for (;;) {
    sockaddr_in peer{};
    socklen_t peer_size = sizeof peer;
    const ssize_t n =
        recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &peer_size);
    if (n < 0) continue;
    const std::string reply = Answer(argv[1], std::string(buffer, static_cast<std::size_t>(n)));
    sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peer_size);
  }
}
