/*
 * Keeps outgoing messages with their parts, received messages, webhook events and modem identities
 * in SQLite tables. A message is accepted with its parts queued, a modem claims one part at a
 * time, and MarkSent, MarkNotTaken, MarkInDoubt or RecordReport then moves that part on through
 * SetPartState. A change and the event telling of it share a transaction, so they survive or
 * vanish together. AcceptOne, SetPartState, MessageChanged and InsertInbox rely on their caller
 * for mutex_ and the transaction. Changes in the number of open parts gather in open_changes_ and
 * reach open_parts_ only after the commit.
 */
#include "gateway/sqlite_store.h"

#include <nlohmann/json.hpp>

#include "gateway/crypto.h"
#include "gateway/store_events.h"

namespace gateway {
namespace {

// Each entry brings the schema from its position to the next version; entries are never
// changed once released, only added.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  idempotency_key TEXT UNIQUE,
  recipient TEXT NOT NULL,
  body TEXT NOT NULL,
  options TEXT NOT NULL DEFAULT '{}',
  priority INTEGER NOT NULL DEFAULT 0,
  not_before INTEGER NOT NULL DEFAULT 0,
  modem TEXT NOT NULL DEFAULT '',
  error TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
CREATE TABLE parts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  message_id INTEGER NOT NULL REFERENCES messages(id),
  number INTEGER NOT NULL,
  pdu TEXT NOT NULL,
  state TEXT NOT NULL,
  report INTEGER NOT NULL DEFAULT 0,
  reference INTEGER NOT NULL DEFAULT -1,
  tp_st INTEGER NOT NULL DEFAULT -1,
  modem TEXT NOT NULL DEFAULT '',
  attempts INTEGER NOT NULL DEFAULT 0,
  next_try INTEGER NOT NULL DEFAULT 0,
  sent_at INTEGER,
  updated_at INTEGER NOT NULL,
  UNIQUE (message_id, number));
CREATE INDEX parts_by_state ON parts(state, next_try);
CREATE INDEX parts_by_reference ON parts(modem, reference);
CREATE INDEX parts_open ON parts(message_id) WHERE state IN ('queued', 'sending');
CREATE TABLE inbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  modem TEXT NOT NULL,
  sender TEXT NOT NULL,
  body TEXT NOT NULL,
  sent_time TEXT NOT NULL,
  received_at INTEGER NOT NULL,
  receipt TEXT NOT NULL UNIQUE);
CREATE TABLE inbox_parts (
  modem TEXT NOT NULL,
  sender TEXT NOT NULL,
  reference INTEGER NOT NULL,
  parts INTEGER NOT NULL,
  part INTEGER NOT NULL,
  body TEXT NOT NULL,
  sent_time TEXT NOT NULL,
  received_at INTEGER NOT NULL,
  PRIMARY KEY (modem, sender, reference, part));
CREATE TABLE webhook_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  event_id TEXT NOT NULL UNIQUE,
  body TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_try INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE modems (
  imei TEXT PRIMARY KEY,
  imsi TEXT NOT NULL,
  name TEXT NOT NULL,
  last_seen INTEGER NOT NULL);
)sql",
};

// Also the newest schema version: entry 0 leads from version 0 to 1, so with one entry the current
// version is 1.
constexpr int kMigrationCount = sizeof kMigrations / sizeof kMigrations[0];

// A state name that ParseState does not know reads as failed, which IsOpen does not count as
// queued work.
PartState StateOf(const std::string& name) { return ParseState(name).value_or(PartState::kFailed); }

// Whether a part in `state` is still in its modem's queue.
int IsOpen(PartState state) { return state == PartState::kQueued || state == PartState::kSending; }

// The status of every part of a message, in part order.
std::vector<PartStatus> PartStatuses(SqliteDb& db, int64_t message_id) {
  Statement s(db, "SELECT state, report FROM parts WHERE message_id = ? ORDER BY number");
  s.Bind(1, message_id);
  std::vector<PartStatus> parts;
  while (s.Step()) parts.push_back({StateOf(s.Text(0)), s.Int(1) != 0});
  return parts;
}

// Takes the body by value because it adds the event's id to it; the same id goes into the row, so
// the two can be matched. Call it inside the transaction that makes the reported change.
void InsertEvent(SqliteDb& db, nlohmann::json body, int64_t now) {
  const std::string event_id = RandomHex(16);
  body["event_id"] = event_id;
  Statement s(db, "INSERT INTO webhook_events (event_id, body, created_at) VALUES (?, ?, ?)");
  s.Bind(1, event_id).Bind(2, body.dump()).Bind(3, now).Run();
}

}  // namespace

int SqliteStore::SchemaVersion() { return kMigrationCount; }

SqliteStore::SqliteStore(const std::string& path) : db_(path) {
  db_.Exec("PRAGMA journal_mode=WAL");
  // With the log, NORMAL loses no committed transaction on a process crash; FULL also keeps the
  // last ones through a power cut, which a queue that answered 202 promised.
  db_.Exec("PRAGMA synchronous=FULL");
  // SQLite keeps this setting per connection, not in the file, so it is needed at each open for
  // parts.message_id to be checked.
  db_.Exec("PRAGMA foreign_keys=ON");
  Migrate();
  // Taken only now, since Migrate locks the same mutex itself. The query below gives the open-part
  // counts their starting values; messages not yet tied to a modem are counted under the empty
  // name.
  std::lock_guard<std::mutex> lock(mutex_);
  Statement s(db_,
              "SELECT m.modem, COUNT(*) FROM parts p JOIN messages m ON m.id = p.message_id "
              "WHERE p.state IN ('queued', 'sending') GROUP BY m.modem");
  while (s.Step()) open_parts_[s.Text(0)] = static_cast<int>(s.Int(1));
}

// The caller holds mutex_ and keeps the returned object alive: leaving its scope without Commit
// rolls the work back. Transaction cannot be copied, so it is returned as a temporary built
// directly in the caller.
Transaction SqliteStore::Begin() {
  open_changes_.clear();  // what a transaction rolled back left
  return Transaction(db_);
}

// The database commits first: if that throws, open_parts_ stays as it was and the next Begin drops
// the pending changes. open_mutex_ is held just for the additions, so QueuedFor and QueueLengths
// do not wait for the disk.
void SqliteStore::Commit(Transaction& transaction) {
  transaction.Commit();
  std::lock_guard<std::mutex> lock(open_mutex_);
  for (const auto& [modem, delta] : open_changes_) open_parts_[modem] += delta;
  open_changes_.clear();
}

// Calls in one transaction add up: -3 and then +1 for the same modem apply as -2 at the commit.
void SqliteStore::CountOpen(const std::string& modem, int delta) {
  if (delta != 0) open_changes_[modem] += delta;
}

// Runs the missing migrations and stores the new version in one transaction, so a failure halfway
// leaves the old schema and version together. A new file starts at version 0 and gets all entries;
// a file already at kMigrationCount runs none.
void SqliteStore::Migrate() {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t(db_);
  db_.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  int version = 0;
  {
    // The table holds a single row, inserted here on the first open. The block ends this SELECT
    // before the migrations change the schema.
    Statement s(db_, "SELECT version FROM schema_version");
    if (s.Step())
      version = static_cast<int>(s.Int(0));
    else
      Statement(db_, "INSERT INTO schema_version (version) VALUES (0)").Run();
  }
  // A newer schema may hold things this code does not know, so the open fails before anything is
  // changed.
  if (version > kMigrationCount)
    throw SqliteError("the database has schema version " + std::to_string(version) +
                      ", newer than this program's " + std::to_string(kMigrationCount));
  // The version is the index of the next entry to run; after the loop it equals kMigrationCount,
  // which the UPDATE stores.
  for (; version < kMigrationCount; ++version) db_.Exec(kMigrations[version]);
  Statement(db_, "UPDATE schema_version SET version = ?").Bind(1, version).Run();
  t.Commit();
}

// One transaction covers the whole batch, so its messages share the cost of one commit. If one
// AcceptOne throws, the rollback takes back the other messages of the batch too. Results are
// filled in before the commit and hold only once the function has returned without throwing.
Store::Accepted SqliteStore::Accept(const NewMessage& m, int64_t now) {
  return group_.Accept(m, now, [this](const std::vector<GroupCommit::Pending*>& batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction t = Begin();
    for (GroupCommit::Pending* pending : batch)
      pending->result = AcceptOne(*pending->message, pending->now);
    Commit(t);
  });
}

// Stores a message, its parts and its event, or finds the message that already has the idempotency
// key. In that case it returns the old id with false and ignores the new content. The lookup also
// sees rows inserted earlier in the same transaction, so two equal keys in one batch get one id.
Store::Accepted SqliteStore::AcceptOne(const NewMessage& m, int64_t now) {
  if (!m.idempotency_key.empty()) {
    Statement s(db_, "SELECT id FROM messages WHERE idempotency_key = ?");
    s.Bind(1, m.idempotency_key);
    if (s.Step()) return {s.Int(0), false};
  }
  Statement insert(db_,
                   "INSERT INTO messages (idempotency_key, recipient, body, options, priority, "
                   "not_before, modem, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Without a key the parameter stays unbound: NULL, which UNIQUE lets repeat.
  if (!m.idempotency_key.empty()) insert.Bind(1, m.idempotency_key);
  insert.Bind(2, m.to).Bind(3, m.text).Bind(4, m.options).Bind(5, m.priority);
  insert.Bind(6, m.not_before).Bind(7, m.modem).Bind(8, now).Bind(9, now).Run();
  // Read before the parts are inserted, since each of those inserts changes the connection's last
  // id.
  const int64_t id = db_.LastInsertId();
  // Parts are numbered from 1 in the order given; Claim sends them by that number.
  for (std::size_t i = 0; i < m.parts.size(); ++i) {
    Statement(db_,
              "INSERT INTO parts (message_id, number, pdu, report, state, updated_at) "
              "VALUES (?, ?, ?, ?, 'queued', ?)")
        .Bind(1, id)
        .Bind(2, static_cast<int64_t>(i + 1))
        .Bind(3, m.parts[i].pdu)
        .Bind(4, m.parts[i].report ? 1 : 0)
        .Bind(5, now)
        .Run();
  }
  // The new parts are all queued, so the count rises by their number. An empty m.modem puts them
  // under the empty name until a modem claims the first one.
  CountOpen(m.modem, static_cast<int>(m.parts.size()));
  if (events_) InsertEvent(db_, AcceptedEvent(id), now);
  return {id, true};
}

// Locks mutex_ itself, so it must not be called by code that holds it. Returns nullopt for an
// unknown id.
std::optional<MessageRecord> SqliteStore::Message(int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The columns are read by position below, so a change to this list must be made in the reads as
  // well. A missing idempotency key is NULL in the table and comes back as an empty string.
  Statement s(db_,
              "SELECT id, COALESCE(idempotency_key, ''), recipient, body, options, priority, "
              "not_before, modem, error, created_at, updated_at FROM messages WHERE id = ?");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  MessageRecord m;
  m.id = s.Int(0);
  m.idempotency_key = s.Text(1);
  m.to = s.Text(2);
  m.text = s.Text(3);
  m.options = s.Text(4);
  m.priority = static_cast<int>(s.Int(5));
  m.not_before = s.Int(6);
  m.modem = s.Text(7);
  m.error = s.Text(8);
  m.created_at = s.Int(9);
  m.updated_at = s.Int(10);
  // The report column stands last here, at index 10, although it comes earlier in the table.
  Statement p(db_,
              "SELECT id, number, pdu, state, reference, tp_st, modem, attempts, next_try, "
              "updated_at, report FROM parts WHERE message_id = ? ORDER BY number");
  p.Bind(1, id);
  while (p.Step()) {
    PartRecord r;
    r.id = p.Int(0);
    r.message_id = id;
    r.number = static_cast<int>(p.Int(1));
    r.pdu = p.Text(2);
    r.state = StateOf(p.Text(3));
    r.reference = static_cast<int>(p.Int(4));
    r.tp_st = static_cast<int>(p.Int(5));
    r.modem = p.Text(6);
    r.attempts = static_cast<int>(p.Int(7));
    r.next_try = p.Int(8);
    r.updated_at = p.Int(9);
    r.report = p.Int(10) != 0;
    m.parts.push_back(r);
  }
  return m;
}

// Picks the next part this modem may send and marks it as sending. Messages are matched by the
// modem's name, while the part records its IMEI, which RecordReport and SentSince search by.
// Higher priority goes first, then the older message, then the lower part number. With part 1
// still sending, part 2 is passed over and another message's part may be taken instead.
std::optional<ClaimedPart> SqliteStore::Claim(const std::string& name, const std::string& imei,
                                              int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  // A part waits for the one before it, so a long message goes out in order through one modem.
  Statement s(db_,
              "SELECT p.id, p.message_id, p.number, p.pdu, m.modem FROM parts p "
              "JOIN messages m ON m.id = p.message_id "
              "WHERE p.state = 'queued' AND p.next_try <= ? AND m.not_before <= ? "
              "AND (m.modem = ? OR m.modem = '') "
              "AND NOT EXISTS (SELECT 1 FROM parts q WHERE q.message_id = p.message_id "
              "AND q.number < p.number AND q.state NOT IN ('sent', 'delivered')) "
              "ORDER BY m.priority DESC, m.id, p.number LIMIT 1");
  s.Bind(1, now).Bind(2, now).Bind(3, name);
  // Leaving early rolls the transaction back; nothing has been written at this point.
  if (!s.Step()) return std::nullopt;
  ClaimedPart part{s.Int(0), s.Int(1), static_cast<int>(s.Int(2)), s.Text(3)};
  if (s.Text(4).empty()) {  // the rest of the message follows this modem
    Statement(db_, "UPDATE messages SET modem = ? WHERE id = ?")
        .Bind(1, name)
        .Bind(2, part.message_id)
        .Run();
    // The message's open parts move from the empty name to this modem. With three queued parts the
    // changes are -3 and +3. The count is taken once, before the claimed part turns to sending,
    // which is an open state as well.
    Statement open(db_,
                   "SELECT COUNT(*) FROM parts WHERE message_id = ? "
                   "AND state IN ('queued', 'sending')");
    open.Bind(1, part.message_id).Step();
    CountOpen("", -static_cast<int>(open.Int(0)));
    CountOpen(name, static_cast<int>(open.Int(0)));
  }
  // The attempt is counted when the part is claimed, so MarkNotTaken finds the current try already
  // included.
  Statement(db_,
            "UPDATE parts SET state = 'sending', modem = ?, attempts = attempts + 1, "
            "updated_at = ? WHERE id = ? AND state = 'queued'")
      .Bind(1, imei)
      .Bind(2, now)
      .Bind(3, part.part_id)
      .Run();
  // Changes() speaks of the latest write, so it is checked before MessageChanged writes again.
  // Without exactly one updated row, the return also undoes the modem assignment above.
  if (db_.Changes() != 1) return std::nullopt;
  // SetPartState is not needed: the state is already written, and going from queued to sending
  // leaves the open count alone.
  MessageChanged(part.message_id, now);
  Commit(t);
  return part;
}

// Runs in the caller's transaction. An unknown part is ignored, and an empty error leaves the
// message's earlier error in place.
void SqliteStore::SetPartState(int64_t part_id, PartState state, const std::string& error,
                               int64_t now) {
  Statement s(db_,
              "SELECT p.state, p.message_id, m.modem FROM parts p "
              "JOIN messages m ON m.id = p.message_id WHERE p.id = ?");
  s.Bind(1, part_id);
  if (!s.Step()) return;
  const PartState was = StateOf(s.Text(0));
  const int64_t message_id = s.Int(1);
  // Uses the state from before the UPDATE. Sending to sent gives 0 - 1 = -1, sending back to
  // queued gives 1 - 1 = 0, and a state that stays closed also gives 0. The count belongs to the
  // message's modem name, not to the IMEI in the part.
  CountOpen(s.Text(2), IsOpen(state) - IsOpen(was));
  Statement(db_, "UPDATE parts SET state = ?, updated_at = ? WHERE id = ?")
      .Bind(1, std::string(StateName(state)))
      .Bind(2, now)
      .Bind(3, part_id)
      .Run();
  if (!error.empty())
    Statement(db_, "UPDATE messages SET error = ? WHERE id = ?")
        .Bind(1, error)
        .Bind(2, message_id)
        .Run();
  MessageChanged(message_id, now);
}

// Call it after the part's row is written: the event is built from the states read back from the
// table. The new updated_at also decides the message's place in RecentFailures.
void SqliteStore::MessageChanged(int64_t message_id, int64_t now) {
  Statement(db_, "UPDATE messages SET updated_at = ? WHERE id = ?")
      .Bind(1, now)
      .Bind(2, message_id)
      .Run();
  if (!events_) return;
  const std::vector<PartStatus> states = PartStatuses(db_, message_id);
  InsertEvent(db_, StatusEvent(message_id, states), now);
}

// Stores the reference by which RecordReport later finds the part, and the time that SentSince and
// PerMinute count by.
void SqliteStore::MarkSent(int64_t part_id, int reference, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  Statement(db_, "UPDATE parts SET reference = ?, sent_at = ? WHERE id = ?")
      .Bind(1, reference)
      .Bind(2, now)
      .Bind(3, part_id)
      .Run();
  SetPartState(part_id, PartState::kSent, "", now);
  Commit(t);
}

// Puts a part the modem did not take back in the queue, or fails it when its tries are used up.
// With max_attempts 3, the first and second tries requeue it and the third makes it failed.
void SqliteStore::MarkNotTaken(int64_t part_id, const std::string& error, int max_attempts,
                               int64_t retry_at, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  Statement s(db_, "SELECT attempts FROM parts WHERE id = ?");
  s.Bind(1, part_id);
  if (!s.Step()) return;
  const bool give_up = s.Int(0) >= max_attempts;
  // Claim passes the part over until retry_at. Only the part's IMEI is cleared; the message keeps
  // its modem name, so a modem of that name has to claim it again.
  if (!give_up)
    Statement(db_, "UPDATE parts SET next_try = ?, modem = '' WHERE id = ?")
        .Bind(1, retry_at)
        .Bind(2, part_id)
        .Run();
  SetPartState(part_id, give_up ? PartState::kFailed : PartState::kQueued, error, now);
  Commit(t);
}

// For a part that may or may not have gone out. Claim takes only queued parts, so it is not sent
// again until Retry requeues it, and it holds back the later parts of its message.
void SqliteStore::MarkInDoubt(int64_t part_id, const std::string& error, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  SetPartState(part_id, PartState::kInDoubt, error, now);
  Commit(t);
}

// Returns false, with nothing changed, when no sent or in-doubt part of that modem has the
// reference. A part already marked delivered no longer matches, so a repeated report does not
// touch it.
bool SqliteStore::RecordReport(const std::string& imei, int reference, int tp_st, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  // A reference comes round again after 256 messages: the newest part that has it is meant.
  Statement s(db_,
              "SELECT id FROM parts WHERE modem = ? AND reference = ? AND state IN ('sent', "
              "'in_doubt') ORDER BY sent_at DESC, id DESC LIMIT 1");
  s.Bind(1, imei).Bind(2, reference);
  if (!s.Step()) return false;
  const int64_t part_id = s.Int(0);
  Statement(db_, "UPDATE parts SET tp_st = ? WHERE id = ?").Bind(1, tp_st).Bind(2, part_id).Run();
  // ReportedState may answer sent for a report that is not final; the part then still matches when
  // the next report arrives.
  SetPartState(part_id, ReportedState(tp_st), "", now);
  Commit(t);
  return true;
}

// Requeues the parts that ended badly as if never tried, and leaves the others alone: of sent,
// failed and queued parts, only the failed one changes. Returns false when there is nothing to
// requeue, which includes an unknown id.
bool SqliteStore::Retry(int64_t id, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  Statement(db_,
            "UPDATE parts SET state = 'queued', next_try = 0, attempts = 0, reference = -1, "
            "tp_st = -1, modem = '', updated_at = ? "
            "WHERE message_id = ? AND state IN ('in_doubt', 'failed', 'expired')")
      .Bind(1, now)
      .Bind(2, id)
      .Run();
  // Read at once, since the UPDATE of the message below replaces the value.
  const int requeued = db_.Changes();
  if (requeued == 0) return false;
  Statement s(db_, "UPDATE messages SET error = '' WHERE id = ? RETURNING modem");
  s.Bind(1, id);
  // The requeued parts were in closed states, so each adds one to the count of the message's
  // modem.
  if (s.Step()) CountOpen(s.Text(0), requeued);
  // Steps the statement to its end: SQLite refuses to commit while a writing statement is still in
  // progress.
  s.Run();
  MessageChanged(id, now);
  Commit(t);
  return true;
}

// Takes each part in the sending state as interrupted, so call it while no modem is working on
// one. Returns how many were put in doubt.
int SqliteStore::RecoverInterrupted(int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  // The ids are collected first because SetPartState updates the very rows that the SELECT goes
  // through.
  std::vector<int64_t> parts;
  {
    Statement s(db_, "SELECT id FROM parts WHERE state = 'sending'");
    while (s.Step()) parts.push_back(s.Int(0));
  }
  for (int64_t id : parts)
    SetPartState(id, PartState::kInDoubt, "interrupted while a modem had it", now);
  Commit(t);
  return static_cast<int>(parts.size());
}

// Answers from memory under open_mutex_ alone. Parts of messages without a modem yet are under the
// empty name and are not included here.
int SqliteStore::QueuedFor(const std::string& name) {
  std::lock_guard<std::mutex> lock(open_mutex_);
  const auto found = open_parts_.find(name);
  return found == open_parts_.end() ? 0 : found->second;
}

std::map<std::string, int> SqliteStore::QueueLengths() {
  std::lock_guard<std::mutex> lock(open_mutex_);
  std::map<std::string, int> lengths;
  // A modem whose queue has emptied keeps an entry of 0 in open_parts_, which is left out of the
  // result.
  for (const auto& [modem, count] : open_parts_)
    if (count != 0) lengths[modem] = count;
  return lengths;
}

// Counts by IMEI, with `since` included. Parts never sent have a NULL sent_at, which the
// comparison leaves out.
int SqliteStore::SentSince(const std::string& imei, int64_t since) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM parts WHERE modem = ? AND sent_at >= ?");
  s.Bind(1, imei).Bind(2, since).Step();
  return static_cast<int>(s.Int(0));
}

// The keys are pairs of state and the part's own modem, an IMEI, which is empty while the part has
// not been claimed or has been requeued.
std::map<std::pair<std::string, std::string>, int> SqliteStore::PartCounts() {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement s(db_, "SELECT state, modem, COUNT(*) FROM parts GROUP BY state, modem");
  std::map<std::pair<std::string, std::string>, int> counts;
  while (s.Step()) counts[{s.Text(0), s.Text(1)}] = static_cast<int>(s.Int(2));
  return counts;
}

// Stores a message once per receipt and returns its id, also when it was there already. Runs in
// the caller's transaction.
int64_t SqliteStore::InsertInbox(const InboxMessage& m) {
  const std::string receipt = Receipt(m);
  Statement(db_,
            "INSERT OR IGNORE INTO inbox (modem, sender, body, sent_time, received_at, receipt) "
            "VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, m.modem)
      .Bind(2, m.sender)
      .Bind(3, m.text)
      .Bind(4, m.time)
      .Bind(5, m.received_at)
      .Bind(6, receipt)
      .Run();
  // An insert ignored for a known receipt changes no row, so this tells a new message from a
  // repeated one. Only a new one makes an event.
  const bool fresh = db_.Changes() == 1;
  // The id is looked up because an ignored insert leaves LastInsertId at an older row.
  Statement s(db_, "SELECT id FROM inbox WHERE receipt = ?");
  s.Bind(1, receipt);
  const int64_t id = s.Step() ? s.Int(0) : 0;
  if (fresh && events_) InsertEvent(db_, ReceivedEvent(id, m), m.received_at);
  return id;
}

int64_t SqliteStore::Receive(const InboxMessage& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  const int64_t id = InsertInbox(message);
  Commit(t);
  return id;
}

// Keeps the parts of a long message until the last missing one arrives, then stores the joined
// text. Returns 0 while parts are missing. With 3 parts arriving as 3, 1, 2, the first two calls
// return 0 and the third joins them in the order 1, 2, 3.
int64_t SqliteStore::ReceivePart(const ReceivedPart& part, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t = Begin();
  // A part that arrives twice meets the primary key and is ignored, so it is not counted twice
  // below.
  Statement(db_,
            "INSERT OR IGNORE INTO inbox_parts (modem, sender, reference, parts, part, body, "
            "sent_time, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, part.modem)
      .Bind(2, part.sender)
      .Bind(3, part.reference)
      .Bind(4, part.parts)
      .Bind(5, part.part)
      .Bind(6, part.text)
      .Bind(7, part.time)
      .Bind(8, now)
      .Run();
  Statement s(db_,
              "SELECT part, body, sent_time FROM inbox_parts WHERE modem = ? AND sender = ? "
              "AND reference = ? AND parts = ? ORDER BY part");
  s.Bind(1, part.modem).Bind(2, part.sender).Bind(3, part.reference).Bind(4, part.parts);
  InboxMessage whole{0, part.modem, part.sender, "", "", now};
  int count = 0;
  while (s.Step()) {
    if (++count == 1) whole.time = s.Text(2);  // the first part's stamp
    whole.text += s.Text(1);
  }
  int64_t id = 0;
  // The whole message is added and its parts deleted in the same transaction, so a crash can
  // neither lose nor double it. The deletion also frees the reference for a later message.
  if (count == part.parts) {
    id = InsertInbox(whole);
    Statement(db_,
              "DELETE FROM inbox_parts WHERE modem = ? AND sender = ? AND reference = ? "
              "AND parts = ?")
        .Bind(1, part.modem)
        .Bind(2, part.sender)
        .Bind(3, part.reference)
        .Bind(4, part.parts)
        .Run();
  }
  Commit(t);
  return id;
}

// To read on, pass the last id received as `after`, which is itself left out. SQLite takes a
// negative limit as no limit.
std::vector<InboxMessage> SqliteStore::Inbox(int64_t after, int limit) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement s(db_,
              "SELECT id, modem, sender, body, sent_time, received_at FROM inbox WHERE id > ? "
              "ORDER BY id LIMIT ?");
  s.Bind(1, after).Bind(2, limit);
  std::vector<InboxMessage> messages;
  while (s.Step())
    messages.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Int(5)});
  return messages;
}

// Returns false when the id is not there. The receipt goes with the row, so the same message
// received again is stored as new.
bool SqliteStore::DeleteInbox(int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement(db_, "DELETE FROM inbox WHERE id = ?").Bind(1, id).Run();
  return db_.Changes() == 1;
}

int SqliteStore::InboxCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM inbox");
  s.Step();
  return static_cast<int>(s.Int(0));
}

// Events are off at first. Changes made meanwhile get no event later, while events already stored
// are still handed out by NextEvent.
void SqliteStore::SetEventsEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_ = enabled;
}

// Only reads: the same event comes back until AckEvent deletes it or PostponeEvent moves it on. A
// postponed event does not hold up the others, so event 6 can be returned before event 5.
std::optional<WebhookEvent> SqliteStore::NextEvent(int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement s(db_,
              "SELECT id, event_id, body, attempts, next_try FROM webhook_events "
              "WHERE next_try <= ? ORDER BY id LIMIT 1");
  s.Bind(1, now);
  if (!s.Step()) return std::nullopt;
  return WebhookEvent{s.Int(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3)), s.Int(4)};
}

void SqliteStore::AckEvent(int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement(db_, "DELETE FROM webhook_events WHERE id = ?").Bind(1, id).Run();
}

// The event stays stored with one more attempt counted; nothing here limits the attempts.
void SqliteStore::PostponeEvent(int64_t id, int64_t next_try) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement(db_, "UPDATE webhook_events SET attempts = attempts + 1, next_try = ? WHERE id = ?")
      .Bind(1, next_try)
      .Bind(2, id)
      .Run();
}

// Keeps one row for each IMEI: a modem seen again gets its IMSI, name and time replaced.
void SqliteStore::SeeModem(const ModemIdentity& modem, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement(db_,
            "INSERT INTO modems (imei, imsi, name, last_seen) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (imei) DO UPDATE SET imsi = excluded.imsi, name = excluded.name, "
            "last_seen = excluded.last_seen")
      .Bind(1, modem.imei)
      .Bind(2, modem.imsi)
      .Bind(3, modem.name)
      .Bind(4, now)
      .Run();
}

// Counts sent parts and received messages for each minute from `since`, with times in
// milliseconds.
Activity SqliteStore::PerMinute(int64_t since, int minutes) {
  constexpr int64_t kMinuteMs = 60000;
  const int64_t until = since + minutes * kMinuteMs;
  // Both vectors start with zeros, since a minute without rows gives no group in the queries.
  Activity activity{std::vector<int>(minutes), std::vector<int>(minutes)};
  std::lock_guard<std::mutex> lock(mutex_);
  // The integer division gives the index of the minute: 125000 ms after `since` is 125000 / 60000
  // = 2. Rows at `until` or later are left out, which keeps the index below `minutes`.
  const std::pair<const char*, std::vector<int>*> series[] = {
      {"SELECT (sent_at - ?) / ?, COUNT(*) FROM parts WHERE sent_at >= ? AND sent_at < ? "
       "GROUP BY 1",
       &activity.sent},
      {"SELECT (received_at - ?) / ?, COUNT(*) FROM inbox WHERE received_at >= ? "
       "AND received_at < ? GROUP BY 1",
       &activity.received}};
  for (const auto& [sql, counts] : series) {
    Statement s(db_, sql);
    s.Bind(1, since).Bind(2, kMinuteMs).Bind(3, since).Bind(4, until);
    while (s.Step()) (*counts)[s.Int(0)] = static_cast<int>(s.Int(1));
  }
  return activity;
}

// Lists messages with a failed, expired or in-doubt part, the latest changed first.
std::vector<MessageRecord> SqliteStore::RecentFailures(int limit) {
  std::vector<int64_t> ids;
  {
    // The lock ends with this block because Message takes mutex_ itself. A message may therefore
    // change between the two steps and is returned as it is by then.
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_,
                "SELECT id FROM messages WHERE id IN (SELECT message_id FROM parts WHERE state "
                "IN ('failed', 'expired', 'in_doubt')) ORDER BY updated_at DESC, id DESC LIMIT ?");
    s.Bind(1, limit);
    while (s.Step()) ids.push_back(s.Int(0));
  }
  std::vector<MessageRecord> messages;
  for (int64_t id : ids)
    if (auto m = Message(id)) messages.push_back(std::move(*m));
  return messages;
}

}  // namespace gateway
