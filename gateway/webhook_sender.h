// Hands the store's events to the configured URL: each POSTed as JSON with its event id and
// the body's HMAC-SHA256 under the shared secret, again and again with a growing pause until
// the receiver answers 2xx.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "gateway/store.h"

namespace gateway {

// The headers a receiver checks: the event id, and "sha256=" and the hex HMAC of the body.
constexpr char kEventHeader[] = "X-Pagewren-Event";
constexpr char kSignatureHeader[] = "X-Pagewren-Signature";

class WebhookSender {
 public:
  // `url` is "http://host[:port]/path" (or https); throws std::runtime_error for another form.
  WebhookSender(Store& store, const std::string& url, std::string secret,
                std::function<int64_t()> now);

  // Delivers the next due event, if any. True when one was tried (delivered or postponed).
  bool Step();
  void Run(const std::atomic<bool>& stop);

  // The pause before try n + 1 after n failed: 1 s doubling to at most an hour.
  static int64_t Backoff(int attempts);

 private:
  Store& store_;
  std::string origin_, path_;
  std::string secret_;
  std::function<int64_t()> now_;
};

}  // namespace gateway
