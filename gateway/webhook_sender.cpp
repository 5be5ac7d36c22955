/*
 * Takes one due event at a time from the store, POSTs it signed, then acknowledges or postpones
 * it. The store holds all the progress, so an event sent but not yet acknowledged is sent again
 * under the same event id.
 */
#include "gateway/webhook_sender.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "gateway/crypto.h"

namespace gateway {
namespace {

constexpr int64_t kLongestBackoffMs = 3600000;
constexpr int kTimeoutSeconds = 10;

}  // namespace

WebhookSender::WebhookSender(Store& store, const std::string& url, std::string secret,
                             std::function<int64_t()> now)
    : store_(store), secret_(std::move(secret)), now_(std::move(now)) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos ||
      (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0))
    throw std::runtime_error("the webhook must be an http:// or https:// URL");
  const std::size_t path = url.find('/', scheme + 3);
  origin_ = url.substr(0, path);
  path_ = path == std::string::npos ? "/" : url.substr(path);
}

int64_t WebhookSender::Backoff(int attempts) {
  // Keeps the shift small enough not to overflow. The cap already holds from 12 on: 11 gives
  // 2048000 ms, 12 would give 4096000.
  if (attempts >= 22) return kLongestBackoffMs;
  return std::min<int64_t>(int64_t{1000} << attempts, kLongestBackoffMs);
}

bool WebhookSender::Step() {
  const auto event = store_.NextEvent(now_());
  if (!event) return false;
  httplib::Client client(origin_);
  client.set_connection_timeout(kTimeoutSeconds);
  client.set_read_timeout(kTimeoutSeconds);
  const httplib::Headers headers = {
      {kEventHeader, event->event_id},
      {kSignatureHeader, "sha256=" + HmacSha256Hex(secret_, event->body)}};
  const auto result = client.Post(path_.c_str(), headers, event->body, "application/json");
  // No answer at all and a status outside 2xx, redirects included, both postpone. The clock is
  // read again so that the pause starts after the attempt.
  if (result && result->status >= 200 && result->status < 300)
    store_.AckEvent(event->id);
  else
    store_.PostponeEvent(event->id, now_() + Backoff(event->attempts));
  return true;
}

void WebhookSender::Run(const std::atomic<bool>& stop) {
  while (!stop) {
    bool tried = false;
    try {
      tried = Step();
    } catch (const std::exception&) {
      // The database failed for a moment: the event is still there for the next round.
    }
    // Sleeps only when nothing was due or the step threw, so a backlog goes out without pauses.
    if (!tried) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

}  // namespace gateway
