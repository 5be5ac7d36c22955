// The store on PostgreSQL, shared by any number of gateways on any machines: one queue, one
// inbox. Work is claimed row by row (FOR UPDATE SKIP LOCKED) with a lease the claimant renews in
// Heartbeat(); a claim whose gateway stops renewing goes back to the queue when the lease runs
// out, or becomes in_doubt when the part was already handed to a modem. While the database is
// away, claims and submissions fail at once, and the outcome of a part already handed to a
// modem is kept in memory and written first thing once the database answers again.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gateway/group_commit.h"
#include "gateway/pg_db.h"
#include "gateway/store.h"

namespace gateway {

struct PostgresOptions {
  // How long a claim lasts without renewal. Heartbeat() should run several times within it;
  // the gateways' clocks must agree to well within it.
  int64_t lease_ms = 30000;
  // This gateway's name in the claims it holds; empty: host name, process id and a random tag.
  std::string gateway_id;
};

class PostgresStore : public Store {
 public:
  // Connects and brings the schema up to date. Throws PgError.
  explicit PostgresStore(const std::string& url, PostgresOptions options = {});

  static int SchemaVersion();
  const std::string& gateway_id() const { return options_.gateway_id; }
  // Outcomes waiting for the database to come back.
  std::size_t Held();

  Accepted Accept(const NewMessage& message, int64_t now) override;
  std::optional<MessageRecord> Message(int64_t id) override;
  std::optional<ClaimedPart> Claim(const std::string& name, const std::string& imei,
                                   int64_t now) override;
  bool MarkHanded(int64_t part_id, int64_t now) override;
  void Heartbeat(int64_t now) override;
  void MarkSent(int64_t part_id, int reference, int64_t now) override;
  void MarkNotTaken(int64_t part_id, const std::string& error, int max_attempts, int64_t retry_at,
                    int64_t now) override;
  void MarkInDoubt(int64_t part_id, const std::string& error, int64_t now) override;
  bool RecordReport(const std::string& imei, int reference, int tp_st, int64_t now) override;
  bool Retry(int64_t id, int64_t now) override;
  int RecoverInterrupted(int64_t now) override;
  int QueuedFor(const std::string& name) override;
  std::map<std::string, int> QueueLengths() override;
  int SentSince(const std::string& imei, int64_t since) override;
  std::map<std::pair<std::string, std::string>, int> PartCounts() override;

  int64_t Receive(const InboxMessage& message) override;
  int64_t ReceivePart(const ReceivedPart& part, int64_t now) override;
  std::vector<InboxMessage> Inbox(int64_t after, int limit) override;
  bool DeleteInbox(int64_t id) override;
  int InboxCount() override;

  void SetEventsEnabled(bool enabled) override;
  std::optional<WebhookEvent> NextEvent(int64_t now) override;
  void AckEvent(int64_t id) override;
  void PostponeEvent(int64_t id, int64_t next_try) override;

  void SeeModem(const ModemIdentity& modem, int64_t now) override;

  Activity PerMinute(int64_t since, int minutes) override;
  std::vector<MessageRecord> RecentFailures(int limit) override;

 private:
  // Runs `work` on the connection, after what is held; a connection found dropped is made again
  // once and the work tried once more (nothing of it was committed).
  template <class Work>
  auto Run(Work work) -> decltype(work());
  // For the outcome of a part a modem had: when the database cannot be reached it is kept and
  // written later, in order, so the caller loses nothing.
  void Keep(std::function<void()> work);
  void WriteHeld();
  void Migrate();
  Accepted AcceptOne(const NewMessage& message, int64_t now);
  // Returns expired claims to the queue (or in_doubt); how many became in_doubt.
  int ReturnExpired(int64_t now);
  void SetPartState(int64_t part_id, PartState state, const std::string& error, int64_t now);
  void MessageChanged(int64_t message_id, int64_t now);
  int64_t InsertInbox(const InboxMessage& message);

  PostgresOptions options_;
  std::mutex mutex_;  // the connection: one transaction at a time
  PgDb db_;
  GroupCommit group_;
  std::vector<std::function<void()>> held_;
  std::mutex lengths_mutex_;
  std::map<std::string, int> lengths_;
  std::chrono::steady_clock::time_point lengths_until_{};
  bool events_ = false;
};

}  // namespace gateway
