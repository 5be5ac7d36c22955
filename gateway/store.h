// The gateway's durable state behind one interface: the queue of messages and their parts, the
// inbox, the webhook outbox and the modems seen. SQLite implements it for one gateway
// (sqlite_store.h), PostgreSQL for any number of gateways sharing one database
// (postgres_store.h); store_url.h opens either. Every method is safe to call from any thread.
// Times are milliseconds since 1970 (UTC), passed in by the caller so tests choose them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gateway/states.h"

namespace gateway {

// A message as the API accepted it, with the PDUs built for it (one a part).
struct NewMessage {
  std::string idempotency_key;  // empty: none
  std::string to, text;
  std::string options;  // the submission's options as JSON (report, validity, language, ...)
  int priority = 0;     // higher goes first
  int64_t not_before = 0;
  std::string modem;  // the modem it is routed to; empty: any
  struct Part {
    std::string pdu;
    bool report = false;  // the part asks for a status report
  };
  std::vector<Part> parts;
};

struct PartRecord {
  int64_t id = 0;
  int64_t message_id = 0;
  int number = 0;  // from 1
  std::string pdu;
  PartState state = PartState::kQueued;
  bool report = false;
  int reference = -1;  // TP-MR the modem gave it; -1 none yet
  int tp_st = -1;      // the last status report's TP-ST; -1 none
  std::string modem;   // IMEI of the modem that took it
  int attempts = 0;
  int64_t next_try = 0;
  int64_t updated_at = 0;
};

struct MessageRecord {
  int64_t id = 0;
  std::string idempotency_key, to, text, options, modem;
  int priority = 0;
  int64_t not_before = 0, created_at = 0, updated_at = 0;
  std::string error;  // why it failed, when it did
  std::vector<PartRecord> parts;
  std::vector<PartStatus> Statuses() const;
};

// A part handed to a modem: what the modem worker needs to send it.
struct ClaimedPart {
  int64_t part_id = 0;
  int64_t message_id = 0;
  int number = 0;
  std::string pdu;
};

struct InboxMessage {
  int64_t id = 0;     // set by the store
  std::string modem;  // IMEI of the receiving modem
  std::string sender, text;
  std::string time;  // ISO 8601 with zone, as the service centre stamped it
  int64_t received_at = 0;
};

// One part of a long received message, kept until the message is whole.
struct ReceivedPart {
  std::string modem, sender, time;
  int reference = 0, parts = 0, part = 0;
  std::string text;
};

struct WebhookEvent {
  int64_t id = 0;
  std::string event_id;  // unique, for the receiver to drop repeats
  std::string body;      // JSON
  int attempts = 0;
  int64_t next_try = 0;
};

// Parts sent and messages received in each minute of a span, the oldest minute first.
struct Activity {
  std::vector<int> sent, received;
};

struct ModemIdentity {
  std::string name;  // as configured
  std::string imei, imsi;
};

class Store {
 public:
  virtual ~Store() = default;

  // ---- Queue ----
  struct Accepted {
    int64_t id = 0;
    bool created = false;  // false: the idempotency key named an earlier message
  };
  // Stores the message and its parts (queued) in one transaction.
  virtual Accepted Accept(const NewMessage& message, int64_t now) = 0;
  virtual std::optional<MessageRecord> Message(int64_t id) = 0;
  // Claims the next part for a modem: queued, due (not_before and next_try), routed to `name`
  // or to no modem, highest priority first and oldest first; parts of one message in order, a
  // part only after the one before it was sent. The part becomes `sending` with the modem's
  // IMEI, so no other claim gets it.
  virtual std::optional<ClaimedPart> Claim(const std::string& name, const std::string& imei,
                                           int64_t now) = 0;
  // Just before the claimed part goes to the modem: false when this gateway no longer holds the
  // claim (its lease ran out and another gateway may have it), and the part must not be sent.
  // From here on a claim that ends without an answer makes the part in_doubt, not queued.
  virtual bool MarkHanded(int64_t part_id, int64_t now) {
    (void)part_id;
    (void)now;
    return true;  // a store only one gateway uses keeps every claim until the gateway ends
  }
  // Renews the claims this gateway holds and returns those of gateways that stopped renewing
  // theirs. Called often by a store shared between gateways; nothing to do otherwise.
  virtual void Heartbeat(int64_t now) { (void)now; }
  // The modem took the part and gave it `reference`.
  virtual void MarkSent(int64_t part_id, int reference, int64_t now) = 0;
  // The modem refused the part, or it never reached it: queued again after `retry_at`, or
  // failed with `error` once `max_attempts` were made.
  virtual void MarkNotTaken(int64_t part_id, const std::string& error, int max_attempts,
                            int64_t retry_at, int64_t now) = 0;
  // The part may have reached the network unconfirmed: never resent on its own.
  virtual void MarkInDoubt(int64_t part_id, const std::string& error, int64_t now) = 0;
  // A status report from modem `imei` for reference `reference`: the newest sent part with that
  // reference takes TP-ST and its final state. False when no part matches.
  virtual bool RecordReport(const std::string& imei, int reference, int tp_st, int64_t now) = 0;
  // Queues again the parts of a message that are in_doubt, failed or expired. False when the
  // message does not exist or has no such part.
  virtual bool Retry(int64_t id, int64_t now) = 0;
  // After a restart: parts left `sending` were handed to a modem without confirmation; they
  // become in_doubt. Returns how many. A store shared between gateways does this only for
  // claims whose lease ran out (a claim never handed to a modem goes back to the queue).
  virtual int RecoverInterrupted(int64_t now) = 0;
  // Parts queued or being sent, routed to the modem named `name`.
  virtual int QueuedFor(const std::string& name) = 0;
  // The same for every modem at once, by name ("" for parts routed to none).
  virtual std::map<std::string, int> QueueLengths() = 0;
  // Parts the modem `imei` took since `since`.
  virtual int SentSince(const std::string& imei, int64_t since) = 0;
  // Parts by state, and by modem IMEI ("" for parts no modem has taken).
  virtual std::map<std::pair<std::string, std::string>, int> PartCounts() = 0;

  // ---- Inbox ----
  // Stores a received message once: a repeat of the same (modem, sender, time, text) is
  // ignored. Returns its id.
  virtual int64_t Receive(const InboxMessage& message) = 0;
  // Keeps one part of a long message; when the message is whole it goes to the inbox joined,
  // and its id is returned (0 while parts are missing).
  virtual int64_t ReceivePart(const ReceivedPart& part, int64_t now) = 0;
  virtual std::vector<InboxMessage> Inbox(int64_t after, int limit) = 0;
  virtual bool DeleteInbox(int64_t id) = 0;
  virtual int InboxCount() = 0;

  // ---- Webhook outbox ----
  // Whether state changes and received messages make events (a webhook is configured).
  virtual void SetEventsEnabled(bool enabled) = 0;
  virtual std::optional<WebhookEvent> NextEvent(int64_t now) = 0;
  virtual void AckEvent(int64_t id) = 0;
  virtual void PostponeEvent(int64_t id, int64_t next_try) = 0;

  // ---- Modems ----
  virtual void SeeModem(const ModemIdentity& modem, int64_t now) = 0;

  // ---- Activity ----
  // Parts the modems took (by their sent time) and messages received (by the time they were
  // stored, while they are in the inbox) in each of `minutes` minutes from `since`.
  virtual Activity PerMinute(int64_t since, int minutes) = 0;
  // Messages with a part failed, expired or in_doubt, the most recently changed first.
  virtual std::vector<MessageRecord> RecentFailures(int limit) = 0;
};

// The key that makes a received message unique: the same modem, sender, time and text is the
// same message listed again (the phone kept it because a gateway stopped before deleting it, or
// two gateways read it).
std::string Receipt(const InboxMessage& message);

}  // namespace gateway
