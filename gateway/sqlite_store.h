// The store in one SQLite file: write-ahead log, the schema brought up to date at open.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "gateway/group_commit.h"
#include "gateway/sqlite_db.h"
#include "gateway/store.h"

namespace gateway {

class SqliteStore : public Store {
 public:
  // Opens (or creates) the file and migrates its schema. Throws SqliteError.
  explicit SqliteStore(const std::string& path);

  // The schema version this build writes.
  static int SchemaVersion();

  Accepted Accept(const NewMessage& message, int64_t now) override;
  std::optional<MessageRecord> Message(int64_t id) override;
  std::optional<ClaimedPart> Claim(const std::string& name, const std::string& imei,
                                   int64_t now) override;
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
  // Inside the batch's transaction.
  Accepted AcceptOne(const NewMessage& message, int64_t now);
  void Migrate();
  // A write transaction, and its commit: the open-part counts it changed apply once committed.
  Transaction Begin();
  void Commit(Transaction& transaction);
  // Inside a transaction: `delta` more parts queued or sending for messages routed to `modem`.
  void CountOpen(const std::string& modem, int delta);
  // Inside a transaction: the part's state, its message's error, and the event telling of the
  // message's new state.
  void SetPartState(int64_t part_id, PartState state, const std::string& error, int64_t now);
  void MessageChanged(int64_t message_id, int64_t now);
  int64_t InsertInbox(const InboxMessage& message);

  std::mutex mutex_;  // the connection: one transaction at a time
  GroupCommit group_;
  SqliteDb db_;
  bool events_ = false;
  // Parts queued or sending by their message's modem, kept in step with the commits so routing
  // reads them without a query: counted at open, then changed by each transaction. Another
  // process writing the same file is not seen here until the next open; the counts only steer
  // routing and the figures shown, never which part is claimed.
  std::map<std::string, int> open_changes_;  // the running transaction's, under mutex_
  std::mutex open_mutex_;
  std::map<std::string, int> open_parts_;
};

}  // namespace gateway
