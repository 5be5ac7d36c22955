// Whatever a time server sends back: the client answers either no time (last error "no time")
// or a well-formed phone clock text, "yy/MM/dd,hh:mm:ss" with every field in its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/mobile.h"
#include "base/result_codes.h"
#include "tests/support/loopback_time_server.h"
#include "tests/support/fake_system.h"

namespace {

bool Field(const std::string& text, std::size_t at, int low, int high) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  const int value = (a - '0') * 10 + (b - '0');
  return value >= low && value <= high;
}

bool IsClockText(const std::string& t) {
  return t.size() == 17 && t[2] == '/' && t[5] == '/' && t[8] == ',' && t[11] == ':' &&
         t[14] == ':' && Field(t, 0, 0, 99) && Field(t, 3, 1, 12) && Field(t, 6, 1, 31) &&
         Field(t, 9, 0, 23) && Field(t, 12, 0, 59) && Field(t, 15, 0, 59);
}

}  // namespace

// The first byte, when odd, makes the reply carry the request's own transmit stamp as its
// originate stamp (as a genuine server does), so the server-mode path is reached; the rest is
// the reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool echo_stamp = (data[0] & 1) != 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  testing_support::FakeSystem system;
  testing_support::LoopbackTimeServer server(system.clock, [&](const std::string& request) {
    std::string reply = body;
    if (echo_stamp && reply.size() >= 32 && request.size() >= 48)
      reply.replace(24, 8, request.substr(40, 8));
    return reply;
  });
  CMobile mobile(system.services());
  const std::string time = mobile.GetStandardTime("127.0.0.1", server.port());
  if (time.empty() ? mobile.last_error != rc::kNoTime : !IsClockText(time)) std::abort();
  if (mobile.busy) std::abort();
  return 0;
}
