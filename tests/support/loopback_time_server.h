// A time server on 127.0.0.1 for the network time client's tests. It answers from the virtual
// clock's advance hook, on the test's own thread: the client polls for the reply by sleeping on
// that clock, and a datagram sent over loopback is queued at the receiver before the send
// returns, so the exchange is deterministic and takes no real time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/virtual_clock.h"

namespace testing_support {

class LoopbackTimeServer {
 public:
  // What the server sends back to a request; an empty text sends nothing.
  using Reply = std::function<std::string(const std::string& request)>;

  LoopbackTimeServer(VirtualClock& clock, Reply reply);
  ~LoopbackTimeServer();
  LoopbackTimeServer(const LoopbackTimeServer&) = delete;
  LoopbackTimeServer& operator=(const LoopbackTimeServer&) = delete;

  int port() const { return port_; }
  // Every request received so far, in order.
  const std::vector<std::string>& requests();

  // Replies of both kinds the client accepts, carrying the server's time, and no reply.
  static Reply TimeProtocol(uint32_t utc_seconds_since_1900);
  static Reply ServerMode(uint64_t receive_stamp, uint64_t transmit_stamp);
  static Reply Silent();

 private:
  void Serve();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the clock may outlive us
  int fd_ = -1;
  int port_ = 0;
  Reply reply_;
  std::vector<std::string> requests_;
};

// A network time stamp for a UTC calendar time.
uint64_t NtpStamp(int year, int month, int day, int hour, int minute, int second,
                  int millisecond = 0);

}  // namespace testing_support
