// GetStandardTime: the time from an internet time server over UDP, in the phone clock's text
// form. A reply counts only when it is a time-protocol reply (4 bytes of seconds since 1900) or
// a network-time server reply to our own request; the result is the server's time, never the
// computer's own clock.
#include <cstdint>
#include <memory>

#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "platform/clock.h"
#include "platform/socket_library.h"
#include "platform/udp_socket.h"
#include "platform/utc_clock.h"

namespace {

// The built-in server to use next, shared by every driver of the process. It moves on only
// after a built-in server failed, so a caller that retries reaches the next one.
int g_server_index = 0;

constexpr uint32_t kReplyWaitMs = 5000;
constexpr uint32_t kPollMs = 10;
constexpr std::size_t kRequestSize = 48;
constexpr std::size_t kReceiveRoom = 68;
constexpr std::size_t kServerReplySize = 48;
constexpr std::size_t kTimeProtocolReplySize = 4;
constexpr unsigned char kClientRequest = 27;  // leap indicator 0, version 3, client mode
constexpr int kServerMode = 4;
constexpr std::size_t kOriginateAt = 24, kReceiveAt = 32, kTransmitAt = 40;
constexpr int64_t kSeconds1900To1970 = 2208988800;
constexpr int64_t kMsPerDay = 86400000;

// A network time stamp: seconds since 1900 in the high 32 bits, the fraction in the low 32.
// Differences are taken modulo 2^64 and read as signed, so they hold across the 2036 wrap.
using Stamp = uint64_t;

Stamp StampFromUnixMs(int64_t ms) {
  int64_t seconds = ms / 1000, rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  const uint64_t fraction = ((static_cast<uint64_t>(rest) << 32) + 500) / 1000;
  return (static_cast<uint64_t>(seconds + kSeconds1900To1970) << 32) + fraction;
}

// A signed stamp difference in milliseconds, rounded to the nearest.
int64_t MsFromDifference(int64_t difference) {
  const int64_t seconds = difference >> 32;  // floor: the fraction below stays positive
  const uint64_t fraction = static_cast<uint64_t>(difference) & 0xFFFFFFFFu;
  return seconds * 1000 + static_cast<int64_t>((fraction * 1000 + 0x80000000u) >> 32);
}

int64_t Difference(Stamp later, Stamp earlier) { return static_cast<int64_t>(later - earlier); }

uint64_t ReadBigEndian(const std::string& bytes, std::size_t at, std::size_t n) {
  uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string TimeRequest(Stamp transmit) {
  std::string request(kRequestSize, '\0');
  request[0] = static_cast<char>(kClientRequest);
  for (int i = 0; i < 8; ++i)
    request[kTransmitAt + i] = static_cast<char>(transmit >> (56 - 8 * i));
  return request;
}

// The server's time (ms since 1970) from its reply to the request sent at `transmit` that
// arrived at `arrival_ms`. False when the reply is not one to count.
bool ServerTime(const std::string& reply, Stamp transmit, int64_t arrival_ms, int64_t* server_ms) {
  const Stamp arrival = StampFromUnixMs(arrival_ms);
  if (reply.size() == kTimeProtocolReplySize) {
    const Stamp server = ReadBigEndian(reply, 0, 4) << 32;
    *server_ms = arrival_ms + MsFromDifference(Difference(server, arrival));
    return true;
  }
  if (reply.size() != kServerReplySize) return false;
  const Stamp originate = ReadBigEndian(reply, kOriginateAt, 8);
  const Stamp received = ReadBigEndian(reply, kReceiveAt, 8);
  const Stamp sent = ReadBigEndian(reply, kTransmitAt, 8);
  if ((reply[0] & 0x07) != kServerMode || originate != transmit || sent == 0) return false;
  // The clock offset: half the way out plus half the way back.
  const int64_t offset = Difference(received, originate) / 2 + Difference(sent, arrival) / 2;
  *server_ms = arrival_ms + MsFromDifference(offset);
  return true;
}

bool Leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// "%y/%m/%d,%H:%M:%S" of a time given as ms since 1970.
std::string FormatTime(int64_t ms) {
  int64_t days = ms / kMsPerDay, in_day = ms % kMsPerDay;
  if (in_day < 0) {
    in_day += kMsPerDay;
    --days;
  }
  int year = 1970;
  while (days < 0) days += Leap(--year) ? 366 : 365;
  while (days >= (Leap(year) ? 366 : 365)) days -= Leap(year++) ? 366 : 365;
  const int month_days[] = {31, Leap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (days >= month_days[month]) days -= month_days[month++];
  const int64_t seconds = in_day / 1000;
  const auto two = [](int64_t v) { return std::string{char('0' + v / 10), char('0' + v % 10)}; };
  return two(year % 100) + "/" + two(month + 1) + "/" + two(days + 1) + "," + two(seconds / 3600) +
         ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

bool WaitForReply(platform::Clock& clock, platform::UdpSocket& socket) {
  const uint32_t start = clock.TickCount();
  while (!socket.Readable()) {
    if (clock.TickCount() - start >= kReplyWaitMs) return false;
    clock.Sleep(kPollMs);
  }
  return true;
}

// One request and its reply; the socket is closed on every way out.
bool FetchServerTime(platform::Clock& clock, const std::string& host, int port,
                     int64_t* server_ms) {
  std::unique_ptr<platform::UdpSocket> socket = platform::OpenUdpSocket();
  if (!socket || !socket->Connect(host, port)) return false;
  const Stamp transmit = StampFromUnixMs(platform::UtcMilliseconds());
  if (!socket->Send(TimeRequest(transmit)) || !WaitForReply(clock, *socket)) return false;
  const int64_t arrival_ms = platform::UtcMilliseconds();
  std::string reply;
  return socket->Receive(kReceiveRoom, &reply) &&
         ServerTime(reply, transmit, arrival_ms, server_ms);
}

}  // namespace

std::array<CMobile::TimeServer, 8> CMobile::BuiltInTimeServers() {
  return {{{"time-a-g.nist.gov", "37"},
           {"time-b-g.nist.gov", "37"},
           {"time-c-g.nist.gov", "37"},
           {"time-d-g.nist.gov", "37"},
           {"time-a-wwv.nist.gov", "37"},
           {"time-b-wwv.nist.gov", "37"},
           {"time-a-b.nist.gov", "37"},
           {"time-b-b.nist.gov", "37"}}};
}

std::string CMobile::GetStandardTime(const std::string& server, int port) {
  OperationFrame frame(*this);
  if (!frame) return {};

  if (g_server_index >= static_cast<int>(time_servers.size())) g_server_index = 0;
  std::string host = server;
  const bool inside = server.empty() || port <= 0;
  if (inside) {
    host = time_servers[g_server_index].host;
    port = AnswerInt(time_servers[g_server_index].port);
  }
  CLogFile& log = DiagnosticLog();
  log.Format("Server=%s,Port=%d,Inside=%d", host.c_str(), port, inside ? 1 : 0);
  log.Write("WSAStartup\r\n");
  const platform::SocketLibrary library;
  if (!library.Started()) {
    last_error = rc::kNotAllowed;
    return {};
  }
  log.Write("WSACheckVersion\r\n");
  if (!library.Version11()) {
    last_error = rc::kNotAllowed;
    return {};
  }
  log.Write("GetServerTime\r\n");
  int64_t server_ms = 0;
  int bias_minutes = 0;
  if (!FetchServerTime(clock(), host, port, &server_ms) ||
      !platform::StandardTimeBias(&bias_minutes)) {
    last_error = rc::kNoTime;
    if (inside) ++g_server_index;
    return {};
  }
  return FormatTime(server_ms - static_cast<int64_t>(bias_minutes) * 60000);
}
