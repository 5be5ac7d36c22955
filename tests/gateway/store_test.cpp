// The SQLite store on real files: accepted messages survive reopening, claims never hand a part
// out twice, a restart turns unconfirmed parts into in_doubt, and the inbox keeps each message
// once.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "gateway/sqlite_store.h"
#include "tests/gateway/temp_file.h"

namespace gateway {
namespace {

NewMessage Text(const std::string& to, int parts = 1, const std::string& key = "") {
  NewMessage m;
  m.idempotency_key = key;
  m.to = to;
  m.text = "hello";
  for (int i = 0; i < parts; ++i)
    m.parts.push_back({"PDU" + std::to_string(i + 1), i + 1 == parts});
  return m;
}

class StoreTest : public ::testing::Test {
 protected:
  gateway_test::TempFolder folder_;
  std::string path_ = folder_.File("queue.db");
};

TEST_F(StoreTest, AcceptedMessageSurvivesReopeningWithItsParts) {
  int64_t id = 0;
  {
    SqliteStore store(path_);
    id = store.Accept(Text("+4915100000", 3), 1000).id;
  }
  SqliteStore store(path_);
  const auto m = store.Message(id);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->to, "+4915100000");
  ASSERT_EQ(m->parts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m->parts[i].number, i + 1);
    EXPECT_EQ(m->parts[i].pdu, "PDU" + std::to_string(i + 1));
    EXPECT_EQ(m->parts[i].state, PartState::kQueued);
  }
}

TEST_F(StoreTest, IdempotencyKeyGivesTheFirstMessageBack) {
  SqliteStore store(path_);
  const auto first = store.Accept(Text("+111", 1, "key-1"), 1);
  const auto again = store.Accept(Text("+222", 1, "key-1"), 2);
  const auto other = store.Accept(Text("+333", 1, "key-2"), 3);
  const auto no_key = store.Accept(Text("+444"), 4);
  const auto no_key_again = store.Accept(Text("+444"), 5);
  EXPECT_TRUE(first.created);
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(store.Message(first.id)->to, "+111");
  EXPECT_NE(other.id, first.id);
  EXPECT_NE(no_key.id, no_key_again.id);
}

TEST_F(StoreTest, ConcurrentSubmissionsAreEachCommittedOnceUnderTheirKeys) {
  SqliteStore store(path_);
  constexpr int kThreads = 8, kEach = 40, kKeys = 100;
  std::mutex mutex;
  std::map<std::string, std::set<int64_t>> ids_by_key;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string key = "k" + std::to_string((t * kEach + i) % kKeys);
        const int64_t id = store.Accept(Text("+1", 1, key), 0).id;
        std::lock_guard<std::mutex> lock(mutex);
        ids_by_key[key].insert(id);
      }
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(ids_by_key.size(), static_cast<std::size_t>(kKeys));
  std::set<int64_t> all;
  for (const auto& [key, ids] : ids_by_key) {
    EXPECT_EQ(ids.size(), 1u) << key;
    all.insert(*ids.begin());
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kKeys));
  for (int64_t id : all) EXPECT_TRUE(store.Message(id)) << id;
}

TEST_F(StoreTest, SchemaVersionIsRecordedAndReopenKeepsIt) {
  { SqliteStore store(path_); }
  SqliteDb db(path_);
  Statement s(db, "SELECT version FROM schema_version");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Int(0), SqliteStore::SchemaVersion());
  Statement wal(db, "PRAGMA journal_mode");
  ASSERT_TRUE(wal.Step());
  EXPECT_EQ(wal.Text(0), "wal");
}

TEST_F(StoreTest, NewerSchemaIsRefused) {
  { SqliteStore store(path_); }
  {
    SqliteDb db(path_);
    db.Exec("UPDATE schema_version SET version = 999");
  }
  EXPECT_THROW(SqliteStore store(path_), SqliteError);
}

TEST_F(StoreTest, ClaimsFollowPriorityRoutingScheduleAndPartOrder) {
  SqliteStore store(path_);
  NewMessage low = Text("+1", 2);
  NewMessage high = Text("+2");
  high.priority = 5;
  NewMessage later = Text("+3");
  later.priority = 9;
  later.not_before = 5000;
  NewMessage elsewhere = Text("+4");
  elsewhere.modem = "other";
  elsewhere.priority = 9;
  const int64_t low_id = store.Accept(low, 0).id;
  const int64_t high_id = store.Accept(high, 0).id;
  const int64_t later_id = store.Accept(later, 0).id;
  store.Accept(elsewhere, 0);

  auto c = store.Claim("a", "IMEI-A", 100);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->message_id, high_id);
  store.MarkSent(c->part_id, 7, 100);
  c = store.Claim("a", "IMEI-A", 100);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->message_id, low_id);
  EXPECT_EQ(c->number, 1);
  // Part 2 waits until part 1 is sent.
  EXPECT_FALSE(store.Claim("a", "IMEI-A", 100));
  store.MarkSent(c->part_id, 8, 100);
  c = store.Claim("a", "IMEI-A", 100);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->number, 2);
  store.MarkSent(c->part_id, 9, 100);
  EXPECT_FALSE(store.Claim("a", "IMEI-A", 100));  // the scheduled one is not due yet
  c = store.Claim("a", "IMEI-A", 5000);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->message_id, later_id);
  store.MarkSent(c->part_id, 10, 5000);
  EXPECT_FALSE(store.Claim("a", "IMEI-A", 9000));  // the last one is routed to "other"
  EXPECT_TRUE(store.Claim("other", "IMEI-B", 9000));
}

TEST_F(StoreTest, ConcurrentClaimsNeverHandOutAPartTwice) {
  {
    SqliteStore store(path_);
    for (int i = 0; i < 200; ++i) store.Accept(Text("+1"), 0);
  }
  // Two stores on one file stand for two processes; each has threads of its own.
  SqliteStore a(path_), b(path_);
  std::mutex mutex;
  std::multiset<int64_t> claimed;
  auto worker = [&](Store& store, const std::string& imei) {
    while (auto c = store.Claim("", imei, 1)) {
      std::lock_guard<std::mutex> lock(mutex);
      claimed.insert(c->part_id);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back(worker, std::ref(a), "A" + std::to_string(i));
    threads.emplace_back(worker, std::ref(b), "B" + std::to_string(i));
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(claimed.size(), 200u);
  EXPECT_EQ(std::set<int64_t>(claimed.begin(), claimed.end()).size(), 200u);
}

TEST_F(StoreTest, AfterACrashPartsBeingSentAreInDoubtAndNotClaimedAgain) {
  int64_t id = 0;
  {
    SqliteStore store(path_);
    id = store.Accept(Text("+1", 2), 0).id;
    auto c = store.Claim("a", "IMEI", 10);
    ASSERT_TRUE(c);
    store.MarkSent(c->part_id, 1, 10);
    ASSERT_TRUE(store.Claim("a", "IMEI", 11));  // part 2 handed over, then the process dies
  }
  SqliteStore store(path_);
  EXPECT_EQ(store.RecoverInterrupted(20), 1);
  EXPECT_FALSE(store.Claim("a", "IMEI", 30));
  auto m = store.Message(id);
  EXPECT_EQ(m->parts[0].state, PartState::kSent);
  EXPECT_EQ(m->parts[1].state, PartState::kInDoubt);
  // Resent only when asked to, and then only the part in doubt.
  EXPECT_TRUE(store.Retry(id, 40));
  auto c = store.Claim("a", "IMEI", 50);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->number, 2);
  EXPECT_FALSE(store.Retry(12345, 60));
}

TEST_F(StoreTest, PartNotTakenIsQueuedAgainUntilItsAttemptsAreSpent) {
  SqliteStore store(path_);
  const int64_t id = store.Accept(Text("+1"), 0).id;
  auto c = store.Claim("a", "IMEI", 0);
  store.MarkNotTaken(c->part_id, "refused", 2, 1000, 0);
  EXPECT_FALSE(store.Claim("a", "IMEI", 500));  // waits for its retry time
  c = store.Claim("a", "IMEI", 1000);
  ASSERT_TRUE(c);
  store.MarkNotTaken(c->part_id, "refused again", 2, 2000, 1000);
  const auto m = store.Message(id);
  EXPECT_EQ(m->parts[0].state, PartState::kFailed);
  EXPECT_EQ(m->error, "refused again");
}

// Routing reads the queue lengths the store keeps as it commits: after every kind of change
// they match what a store opened afresh counts in the file.
TEST_F(StoreTest, QueueLengthsStayInStepWithTheQueue) {
  SqliteStore store(path_);
  using Lengths = std::map<std::string, int>;
  auto check = [&](const Lengths& expected, const char* step) {
    EXPECT_EQ(store.QueueLengths(), expected) << step;
    EXPECT_EQ(SqliteStore(path_).QueueLengths(), expected) << step << ", reopened";
    for (const auto& [name, count] : expected) EXPECT_EQ(store.QueuedFor(name), count) << step;
  };
  NewMessage to_a = Text("+1", 2, "key-a");
  to_a.modem = "a";
  store.Accept(to_a, 0);
  const int64_t any = store.Accept(Text("+2", 3), 0).id;
  check({{"a", 2}, {"", 3}}, "accepted");
  store.Accept(to_a, 1);  // a repeat of the key adds nothing
  check({{"a", 2}, {"", 3}}, "repeated");
  auto c = store.Claim("c", "IMEI-C", 2);  // the message routed to none follows modem c
  ASSERT_TRUE(c);
  ASSERT_EQ(c->message_id, any);
  check({{"a", 2}, {"c", 3}}, "claimed");
  store.MarkSent(c->part_id, 1, 3);
  c = store.Claim("c", "IMEI-C", 4);
  store.MarkNotTaken(c->part_id, "busy", 5, 0, 5);
  check({{"a", 2}, {"c", 2}}, "sent, then not taken");
  c = store.Claim("c", "IMEI-C", 6);
  store.MarkInDoubt(c->part_id, "no answer", 7);
  check({{"a", 2}, {"c", 1}}, "in doubt");
  ASSERT_TRUE(store.Retry(any, 8));
  check({{"a", 2}, {"c", 2}}, "retried");
  ASSERT_TRUE(store.Claim("a", "IMEI-A", 9));
  EXPECT_EQ(store.RecoverInterrupted(10), 1);
  check({{"a", 1}, {"c", 2}}, "recovered");
  c = store.Claim("c", "IMEI-C", 11);
  store.MarkNotTaken(c->part_id, "refused", 1, 0, 12);  // attempts spent: failed
  check({{"a", 1}, {"c", 1}}, "failed");
}

TEST_F(StoreTest, ReportsFindTheNewestPartOfTheirModemAndReference) {
  SqliteStore store(path_);
  const int64_t old_id = store.Accept(Text("+1"), 0).id;
  const int64_t new_id = store.Accept(Text("+1"), 0).id;
  const int64_t other_id = store.Accept(Text("+1"), 0).id;
  auto c = store.Claim("a", "IMEI-A", 1);
  store.MarkSent(c->part_id, 42, 1);
  c = store.Claim("a", "IMEI-A", 2);
  store.MarkSent(c->part_id, 42, 2);  // the reference came round again
  c = store.Claim("b", "IMEI-B", 3);
  store.MarkSent(c->part_id, 42, 3);
  EXPECT_TRUE(store.RecordReport("IMEI-A", 42, 0x00, 4));
  EXPECT_FALSE(store.RecordReport("IMEI-A", 43, 0x00, 4));
  EXPECT_EQ(store.Message(old_id)->parts[0].state, PartState::kSent);
  EXPECT_EQ(store.Message(new_id)->parts[0].state, PartState::kDelivered);
  EXPECT_EQ(store.Message(new_id)->parts[0].tp_st, 0);
  EXPECT_TRUE(store.RecordReport("IMEI-B", 42, 0x46, 5));
  EXPECT_EQ(store.Message(other_id)->parts[0].state, PartState::kExpired);
}

TEST_F(StoreTest, InboxKeepsEachMessageOnceAndJoinsLongOnes) {
  SqliteStore store(path_);
  const InboxMessage m{0, "IMEI", "+49170", "hi", "2026-12-16T01:00:00+01:00", 5};
  const int64_t id = store.Receive(m);
  EXPECT_EQ(store.Receive(m), id);  // listed again after a restart: the same message
  EXPECT_EQ(store.ReceivePart({"IMEI", "+4917", "t2", 7, 2, 2, "world"}, 6), 0);
  EXPECT_EQ(store.ReceivePart({"IMEI", "+4917", "t2", 7, 2, 2, "world"}, 6), 0);
  const int64_t joined = store.ReceivePart({"IMEI", "+4917", "t1", 7, 2, 1, "hello "}, 7);
  EXPECT_GT(joined, id);
  const auto inbox = store.Inbox(0, 10);
  ASSERT_EQ(inbox.size(), 2u);
  EXPECT_EQ(inbox[1].text, "hello world");
  EXPECT_EQ(inbox[1].time, "t1");
  EXPECT_EQ(store.Inbox(id, 10).size(), 1u);
  EXPECT_TRUE(store.DeleteInbox(id));
  EXPECT_FALSE(store.DeleteInbox(id));
  EXPECT_EQ(store.InboxCount(), 1);
}

TEST_F(StoreTest, TextIsStoredAsGivenWithoutReachingTheSql) {
  SqliteStore store(path_);
  NewMessage m = Text("+1");
  m.text = "'); DROP TABLE messages; --";
  const int64_t id = store.Accept(m, 0).id;
  EXPECT_EQ(store.Message(id)->text, m.text);
}

TEST_F(StoreTest, EventsAreQueuedForStateChangesWhenEnabled) {
  SqliteStore store(path_);
  store.Accept(Text("+1"), 0);
  EXPECT_FALSE(store.NextEvent(100));
  store.SetEventsEnabled(true);
  store.Accept(Text("+2"), 0);
  auto e = store.NextEvent(100);
  ASSERT_TRUE(e);
  EXPECT_NE(e->body.find("\"message.accepted\""), std::string::npos);
  EXPECT_NE(e->body.find(e->event_id), std::string::npos);
  store.PostponeEvent(e->id, 500);
  EXPECT_FALSE(store.NextEvent(100));
  ASSERT_TRUE(store.NextEvent(500));
  store.AckEvent(e->id);
  EXPECT_FALSE(store.NextEvent(1000));
}

}  // namespace
}  // namespace gateway
