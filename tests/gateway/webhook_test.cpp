// Webhook events against a receiver in the test: signed with the shared secret, carrying
// their event id, retried with a growing pause until the receiver acknowledges them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "gateway/crypto.h"
#include "gateway/sqlite_store.h"
#include "gateway/webhook_sender.h"
#include "tests/gateway/temp_file.h"

namespace gateway {
namespace {

struct Received {
  std::string body, event, signature;
};

TEST(WebhookTest, EventsAreSignedAndRetriedUntilAcknowledged) {
  gateway_test::TempFolder folder;
  SqliteStore store(folder.File("hooks.db"));
  store.SetEventsEnabled(true);
  store.Receive({0, "IMEI", "+49170", "hi", "2026-12-16T01:00:00+01:00", 5});

  std::mutex mutex;
  std::vector<Received> received;
  httplib::Server receiver;
  receiver.Post("/hook", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(mutex);
    received.push_back({request.body, request.get_header_value(kEventHeader),
                        request.get_header_value(kSignatureHeader)});
    response.status = received.size() < 3 ? 503 : 200;  // down twice, then up
  });
  const int port = receiver.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { receiver.listen_after_bind(); });

  int64_t now = 1000;
  WebhookSender sender(store, "http://127.0.0.1:" + std::to_string(port) + "/hook", "shared",
                       [&] { return now; });
  EXPECT_TRUE(sender.Step());   // refused
  EXPECT_FALSE(sender.Step());  // not due before its pause ends
  now += WebhookSender::Backoff(0);
  EXPECT_TRUE(sender.Step());  // refused again
  now += WebhookSender::Backoff(1);
  EXPECT_TRUE(sender.Step());  // taken
  now += WebhookSender::Backoff(10);
  EXPECT_FALSE(sender.Step());  // nothing left
  receiver.stop();
  serving.join();

  ASSERT_EQ(received.size(), 3u);
  const auto body = nlohmann::json::parse(received[0].body);
  EXPECT_EQ(body["type"], "message.received");
  EXPECT_EQ(body["text"], "hi");
  EXPECT_EQ(body["event_id"], received[0].event);
  for (const Received& r : received) {
    EXPECT_EQ(r.event, received[0].event);  // one event, so the receiver can drop repeats
    EXPECT_EQ(r.signature, "sha256=" + HmacSha256Hex("shared", r.body));
  }
}

TEST(WebhookTest, SignatureIsTheStandardHmac) {
  // RFC 4231, test case 2.
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(WebhookTest, BackoffGrowsToAnHour) {
  EXPECT_EQ(WebhookSender::Backoff(0), 1000);
  EXPECT_EQ(WebhookSender::Backoff(3), 8000);
  EXPECT_EQ(WebhookSender::Backoff(40), 3600000);
}

}  // namespace
}  // namespace gateway
