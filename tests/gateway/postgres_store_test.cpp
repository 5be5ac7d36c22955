// The PostgreSQL store shared by several gateways (one store object each) on a private server:
// every part is claimed by exactly one gateway, a claim lives while it is renewed and comes back
// (or becomes in_doubt) when it is not, a received message is kept once however many gateways
// read it, a modem keeps its history under another gateway, and a database restart loses nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "gateway/postgres_store.h"
#include "tests/gateway/pg_server.h"

namespace gateway {
namespace {

constexpr int64_t kT0 = 1700000000000;
constexpr int64_t kLeaseMs = 30000;

NewMessage Text(const std::string& to, int parts = 1, const std::string& key = "") {
  NewMessage m;
  m.idempotency_key = key;
  m.to = to;
  m.text = "hello";
  for (int i = 0; i < parts; ++i) m.parts.push_back({"PDU" + std::to_string(i + 1), false});
  return m;
}

class PostgresStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why_not;
    server_ = gateway_test::PgServer::Get(&why_not);
    if (!server_) GTEST_SKIP() << "no PostgreSQL server: " << why_not;
    url_ = server_->NewDatabase();
  }
  std::unique_ptr<PostgresStore> Gateway(const std::string& id) {
    PostgresOptions options;
    options.lease_ms = kLeaseMs;
    options.gateway_id = id;
    return std::make_unique<PostgresStore>(url_, options);
  }
  PartState StateOf(Store& store, int64_t message, int part = 0) {
    return store.Message(message)->parts.at(static_cast<std::size_t>(part)).state;
  }

  gateway_test::PgServer* server_ = nullptr;
  std::string url_;
};

TEST_F(PostgresStoreTest, EveryPartIsClaimedByExactlyOneOfTwoOrThreeGateways) {
  for (int gateways : {2, 3}) {
    SCOPED_TRACE(gateways);
    url_ = server_->NewDatabase();
    std::vector<std::unique_ptr<PostgresStore>> stores;
    for (int g = 0; g < gateways; ++g) stores.push_back(Gateway("g" + std::to_string(g)));
    std::set<int64_t> parts;
    for (int i = 0; i < 60; ++i) {
      const int64_t id = stores[0]->Accept(Text("+49151" + std::to_string(i), 1 + i % 3), kT0).id;
      const auto message = stores[0]->Message(id);
      for (const PartRecord& p : message->parts) parts.insert(p.id);
    }
    // Each gateway with two modems, all claiming at once until the queue is empty.
    std::mutex mutex;
    std::map<int64_t, int> claims;
    std::map<std::string, int> by_gateway;
    std::vector<std::thread> modems;
    for (int g = 0; g < gateways; ++g) {
      for (int m = 0; m < 2; ++m) {
        modems.emplace_back([&, g, m] {
          Store& store = *stores[static_cast<std::size_t>(g)];
          const std::string imei = "35" + std::to_string(g) + std::to_string(m);
          for (int idle = 0; idle < 20;) {
            const auto part = store.Claim("", imei, kT0);
            if (!part) {
              ++idle;  // the next part of a message waits until this one is sent
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
              continue;
            }
            idle = 0;
            ASSERT_TRUE(store.MarkHanded(part->part_id, kT0));
            store.MarkSent(part->part_id, static_cast<int>(part->part_id % 256), kT0);
            std::lock_guard<std::mutex> lock(mutex);
            ++claims[part->part_id];
            ++by_gateway[imei.substr(0, 3)];
          }
        });
      }
    }
    for (std::thread& t : modems) t.join();
    EXPECT_EQ(claims.size(), parts.size());
    for (const auto& [part, count] : claims) EXPECT_EQ(count, 1) << "part " << part;
    int sent = 0;
    for (const auto& [key, count] : stores[0]->PartCounts()) {
      EXPECT_EQ(key.first, "sent");
      sent += count;
    }
    EXPECT_EQ(sent, static_cast<int>(parts.size()));
    EXPECT_EQ(by_gateway.size(), static_cast<std::size_t>(gateways)) << "every gateway worked";
  }
}

TEST_F(PostgresStoreTest, ClaimLivesWhileRenewedAndReturnsOrTurnsInDoubtWhenNot) {
  auto a = Gateway("a");
  auto b = Gateway("b");
  const int64_t first = a->Accept(Text("+491510"), kT0).id;
  const int64_t second = a->Accept(Text("+491511"), kT0).id;
  const auto never_handed = a->Claim("", "IMEI-A", kT0);
  const auto handed = a->Claim("", "IMEI-A", kT0);
  ASSERT_TRUE(never_handed && handed);
  ASSERT_EQ(never_handed->message_id, first);
  ASSERT_TRUE(a->MarkHanded(handed->part_id, kT0));

  // Renewed by its holder, a claim outlives its first lease; another gateway leaves it alone.
  a->Heartbeat(kT0 + kLeaseMs - 1000);
  b->Heartbeat(kT0 + kLeaseMs + 1000);
  EXPECT_EQ(StateOf(*b, first), PartState::kSending);
  EXPECT_EQ(StateOf(*b, second), PartState::kSending);
  EXPECT_FALSE(b->Claim("", "IMEI-B", kT0 + kLeaseMs + 1000));

  // Gateway a stops renewing: once the lease ran out, the part it never handed over is queued
  // again (as if never tried) and the handed one is in_doubt, never resent on its own.
  const int64_t later = kT0 + 2 * kLeaseMs;
  EXPECT_EQ(b->RecoverInterrupted(later), 1);
  EXPECT_EQ(StateOf(*b, first), PartState::kQueued);
  EXPECT_EQ(b->Message(first)->parts[0].attempts, 0);
  EXPECT_EQ(StateOf(*b, second), PartState::kInDoubt);
  EXPECT_FALSE(b->Message(second)->error.empty());
  const auto taken = b->Claim("", "IMEI-B", later);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->part_id, never_handed->part_id);
  EXPECT_FALSE(b->Claim("", "IMEI-B", later)) << "the in_doubt part is not handed out again";

  // Gateway a comes back: it must not send the part it lost, and its late confirmation of the
  // part it did hand over still counts.
  EXPECT_FALSE(a->MarkHanded(never_handed->part_id, later));
  a->MarkSent(handed->part_id, 7, later);
  EXPECT_EQ(StateOf(*b, second), PartState::kSent);
  EXPECT_TRUE(b->MarkHanded(taken->part_id, later));
}

TEST_F(PostgresStoreTest, ReceivedMessageIsStoredOnceWhenGatewaysRace) {
  auto a = Gateway("a");
  auto b = Gateway("b");
  std::atomic<int> ready{0};
  std::map<std::string, std::vector<int64_t>> ids;
  std::mutex mutex;
  std::vector<std::thread> readers;
  for (Store* store : {static_cast<Store*>(a.get()), static_cast<Store*>(b.get())}) {
    for (int copy = 0; copy < 2; ++copy) {
      readers.emplace_back([&, store] {
        ++ready;
        while (ready < 4) std::this_thread::yield();
        for (int i = 0; i < 40; ++i) {
          const std::string text = "message " + std::to_string(i);
          const int64_t id =
              store->Receive({0, "IMEI-1", "+4917000", text, "2026-12-18T10:00:00+01:00", kT0});
          std::lock_guard<std::mutex> lock(mutex);
          ids[text].push_back(id);
        }
        // The parts of a long message, each part read by every gateway.
        for (int part = 1; part <= 3; ++part)
          store->ReceivePart({"IMEI-1", "+4917000", "2026-12-18T10:00:00+01:00", 9, 3, part,
                              "part" + std::to_string(part) + " "},
                             kT0);
      });
    }
  }
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(a->InboxCount(), 41);
  for (const auto& [text, seen] : ids) {
    ASSERT_EQ(seen.size(), 4u);
    for (int64_t id : seen) EXPECT_EQ(id, seen[0]) << text;
  }
  const auto inbox = b->Inbox(0, 100);
  int joined = 0;
  for (const InboxMessage& m : inbox) joined += m.text == "part1 part2 part3 " ? 1 : 0;
  EXPECT_EQ(joined, 1);
}

TEST_F(PostgresStoreTest, IdempotencyKeyNamesOneMessageAcrossGateways) {
  auto a = Gateway("a");
  auto b = Gateway("b");
  const Store::Accepted first = a->Accept(Text("+491510", 1, "order-17"), kT0);
  const Store::Accepted again = b->Accept(Text("+491510", 1, "order-17"), kT0 + 5);
  EXPECT_TRUE(first.created);
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.id, first.id);
}

TEST_F(PostgresStoreTest, ModemMovedToAnotherGatewayKeepsItsHistoryAndItsWork) {
  auto a = Gateway("a");
  auto b = Gateway("b");
  a->SeeModem({"alpha", "IMEI-7", "IMSI-7"}, kT0);
  NewMessage sent = Text("+491510");
  sent.modem = "alpha";
  NewMessage waiting = Text("+491511");
  waiting.modem = "alpha";
  a->Accept(sent, kT0);
  const int64_t waiting_id = a->Accept(waiting, kT0).id;
  const auto part = a->Claim("alpha", "IMEI-7", kT0);
  ASSERT_TRUE(part && a->MarkHanded(part->part_id, kT0));
  a->MarkSent(part->part_id, 1, kT0);

  // Plugged into gateway b, which calls it "north-1": its quota counts what it sent through a,
  // and the work routed to it follows it.
  b->SeeModem({"north-1", "IMEI-7", "IMSI-7"}, kT0 + 1000);
  EXPECT_EQ(b->SentSince("IMEI-7", kT0), 1);
  const auto next = b->Claim("north-1", "IMEI-7", kT0 + 1000);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->message_id, waiting_id);
}

TEST_F(PostgresStoreTest, DatabaseRestartLosesNothing) {
  auto a = Gateway("a");
  auto b = Gateway("b");
  std::vector<int64_t> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(a->Accept(Text("+49151" + std::to_string(i)), kT0).id);
  const auto held = a->Claim("", "IMEI-A", kT0);
  ASSERT_TRUE(held && a->MarkHanded(held->part_id, kT0));

  ASSERT_TRUE(server_->Stop());
  // The modem's answer arrives while the database is away: kept, not lost and not thrown.
  a->MarkSent(held->part_id, 42, kT0 + 100);
  EXPECT_EQ(a->Held(), 1u);
  // No new work is claimed, and no submission is answered as accepted.
  EXPECT_THROW(a->Claim("", "IMEI-A", kT0 + 100), PgError);
  EXPECT_THROW(b->Accept(Text("+4915199"), kT0 + 100), PgError);
  ASSERT_TRUE(server_->Start());

  // Back: the kept outcome is written before anything else, and the queue goes on.
  std::set<int64_t> claimed{held->part_id};
  for (int64_t now = kT0 + 200;; now += 10) {
    std::optional<ClaimedPart> part;
    for (int tries = 0; tries < 50 && !part; ++tries) {
      try {
        part = (now % 20 ? a : b)->Claim("", "IMEI", now);
        break;
      } catch (const PgError&) {
        // The first tries may meet the pause before reconnecting.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    if (!part) break;
    EXPECT_TRUE(claimed.insert(part->part_id).second) << "part " << part->part_id << " twice";
    (now % 20 ? a : b)->MarkSent(part->part_id, 1, now);
  }
  EXPECT_EQ(a->Held(), 0u);
  EXPECT_EQ(claimed.size(), ids.size());
  const auto first = b->Message(held->message_id);
  EXPECT_EQ(first->parts[0].state, PartState::kSent);
  EXPECT_EQ(first->parts[0].reference, 42);
  for (int64_t id : ids) EXPECT_EQ(StateOf(*b, id), PartState::kSent) << id;
}

// What the dashboard shows is the shared database's: another gateway reads the same minutes
// and the same failures.
TEST_F(PostgresStoreTest, ActivityAndFailuresAreTheSharedDatabases) {
  constexpr int64_t kMinute = 60000;
  auto a = Gateway("a");
  auto b = Gateway("b");
  const int64_t since = kT0 / kMinute * kMinute;
  const int64_t sent = a->Accept(Text("+491510"), kT0).id;
  const int64_t refused = a->Accept(Text("+491511"), kT0).id;
  const auto first = a->Claim("", "IMEI-A", since + 10);
  const auto second = a->Claim("", "IMEI-A", since + 10);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->message_id, sent);
  ASSERT_TRUE(a->MarkHanded(first->part_id, since + 10));
  a->MarkSent(first->part_id, 5, since + 2 * kMinute + 1);
  a->MarkNotTaken(second->part_id, "+CMS ERROR: 38", 1, since + 3 * kMinute, since + 4 * kMinute);
  InboxMessage in;
  in.modem = "IMEI-A";
  in.sender = "+4917011";
  in.text = "hi";
  in.time = "2023-11-14T22:13:20+00:00";
  in.received_at = since + kMinute - 1;
  a->Receive(in);

  const Activity activity = b->PerMinute(since, 4);
  EXPECT_EQ(activity.sent, (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(activity.received, (std::vector<int>{1, 0, 0, 0}));
  const auto failures = b->RecentFailures(10);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].id, refused);
  EXPECT_EQ(b->RecentFailures(10).size(), a->RecentFailures(10).size());
}

}  // namespace
}  // namespace gateway
