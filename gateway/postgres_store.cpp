/*
 * Keeps the gateway's messages, their parts, the inbox, the webhook events and the known modems in
 * a PostgreSQL database that several gateways can share. Claims and other calls that need an
 * answer go through Run(), which holds the mutex, writes held outcomes first and tries once more
 * on a new connection; what became of a part or an event goes through Keep(), which holds the
 * write in memory while the server is away. A part is queued, then claimed under a lease, marked
 * as handed just before the modem gets it, and then settled. Changes to a message or the inbox
 * write their webhook event in the same transaction. Helpers that don't lock expect the caller to
 * hold the mutex.
 */
#include "gateway/postgres_store.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "gateway/crypto.h"
#include "gateway/store_events.h"

namespace gateway {
namespace {

// Each entry brings the schema from its position to the next version; entries are never
// changed once released, only added. The data model is SQLite's, with the claims' leases.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE messages (
  id BIGSERIAL PRIMARY KEY,
  idempotency_key TEXT UNIQUE,
  recipient TEXT NOT NULL,
  body TEXT NOT NULL,
  options TEXT NOT NULL DEFAULT '{}',
  priority INTEGER NOT NULL DEFAULT 0,
  not_before BIGINT NOT NULL DEFAULT 0,
  modem TEXT NOT NULL DEFAULT '',
  error TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL);
CREATE TABLE parts (
  id BIGSERIAL PRIMARY KEY,
  message_id BIGINT NOT NULL REFERENCES messages(id),
  number INTEGER NOT NULL,
  pdu TEXT NOT NULL,
  state TEXT NOT NULL,
  report BOOLEAN NOT NULL DEFAULT false,
  reference INTEGER NOT NULL DEFAULT -1,
  tp_st INTEGER NOT NULL DEFAULT -1,
  modem TEXT NOT NULL DEFAULT '',
  attempts INTEGER NOT NULL DEFAULT 0,
  next_try BIGINT NOT NULL DEFAULT 0,
  sent_at BIGINT,
  updated_at BIGINT NOT NULL,
  lease_owner TEXT NOT NULL DEFAULT '',
  lease_until BIGINT NOT NULL DEFAULT 0,
  handed BOOLEAN NOT NULL DEFAULT false,
  UNIQUE (message_id, number));
CREATE INDEX parts_queued ON parts(next_try) WHERE state = 'queued';
CREATE INDEX parts_claimed ON parts(lease_until) WHERE state = 'sending';
CREATE INDEX parts_by_reference ON parts(modem, reference);
CREATE INDEX parts_open ON parts(message_id) WHERE state IN ('queued', 'sending');
CREATE TABLE inbox (
  id BIGSERIAL PRIMARY KEY,
  modem TEXT NOT NULL,
  sender TEXT NOT NULL,
  body TEXT NOT NULL,
  sent_time TEXT NOT NULL,
  received_at BIGINT NOT NULL,
  receipt TEXT NOT NULL UNIQUE);
CREATE TABLE inbox_parts (
  modem TEXT NOT NULL,
  sender TEXT NOT NULL,
  reference INTEGER NOT NULL,
  parts INTEGER NOT NULL,
  part INTEGER NOT NULL,
  body TEXT NOT NULL,
  sent_time TEXT NOT NULL,
  received_at BIGINT NOT NULL,
  PRIMARY KEY (modem, sender, reference, part));
CREATE TABLE webhook_events (
  id BIGSERIAL PRIMARY KEY,
  event_id TEXT NOT NULL UNIQUE,
  body TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_try BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL);
CREATE TABLE modems (
  imei TEXT PRIMARY KEY,
  imsi TEXT NOT NULL,
  name TEXT NOT NULL,
  gateway TEXT NOT NULL,
  last_seen BIGINT NOT NULL);
)sql",
};

// The schema version is the number of entries already run: with one entry, a new database goes
// from 0 to 1.
constexpr int kMigrationCount = sizeof kMigrations / sizeof kMigrations[0];

// Taken while the schema is brought up to date, so that gateways starting together wait for
// one another instead of each creating the tables.
constexpr int64_t kMigrationLock = 0x70616765776e;

// How long QueueLengths() answers from its copy before it counts again.
constexpr std::chrono::milliseconds kQueueLengthsFor{250};

// An event a gateway is posting stays away from the others this long; acknowledged, it is gone.
constexpr int64_t kEventLeaseMs = 60000;

// A state name that ParseState() does not know reads as failed, so one odd row does not stop a
// whole read.
PartState StateOf(const std::string& name) { return ParseState(name).value_or(PartState::kFailed); }

// Host, process and a random tail. Leases are matched on this string, so a restarted process does
// not own the claims of its earlier run; they run out instead. If the host name can't be read,
// that piece stays empty. The last byte of the buffer is left out of the call, so a name cut to
// fit still ends in a zero.
std::string DefaultGatewayId() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return std::string(host) + ':' + std::to_string(getpid()) + ':' + RandomHex(4);
}

// Covers a lost COMMIT as well as a lost connection, so it suits only work that may be written
// twice. Run() must not use it for its second try.
bool Unreachable(const PgError& e) { return e.kind != PgError::Kind::kStatement; }

// Runs in the caller's transaction, so the event is stored only if the change it tells of is. The
// id goes into the body as well as the column, and next_try starts at 0, which makes the event due
// at once.
void InsertEvent(PgDb& db, nlohmann::json body, int64_t now) {
  const std::string event_id = RandomHex(16);
  body["event_id"] = event_id;
  db.Exec("INSERT INTO webhook_events (event_id, body, created_at) VALUES ($1, $2, $3)",
          PgParams().Add(event_id).Add(body.dump()).Add(now));
}

}  // namespace

int PostgresStore::SchemaVersion() { return kMigrationCount; }

// The initialiser connects and the body brings the schema up to date, so a constructed store is
// ready for use. Either step can throw PgError, and neither gets Run()'s second try.
PostgresStore::PostgresStore(const std::string& url, PostgresOptions options)
    : options_(std::move(options)), db_(url) {
  if (options_.gateway_id.empty()) options_.gateway_id = DefaultGatewayId();
  Migrate();
}

// The work may run twice, so it has to build its result afresh each time and leave nothing behind
// outside the database. The mutex is held throughout, which keeps statements of two threads out of
// each other's transaction; work must therefore not call a method that locks it again.
template <class Work>
auto PostgresStore::Run(Work work) -> decltype(work()) {
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    // Held outcomes go first, so that the work sees them: a part whose MarkSent() is still held
    // would be missing from the daily count in SentSince().
    WriteHeld();
    return work();
  } catch (const PgError& e) {
    // A connection the server dropped while idle is noticed only now: one more try on a new one.
    if (e.kind != PgError::Kind::kConnection) throw;
  }
  // Outside the try block, so a second failure reaches the caller. The first attempt may have
  // stopped with outcomes still held, hence the repeat.
  WriteHeld();
  return work();
}

// Returns normally when the server is away, so the caller can go on as if the outcome were
// written. The work outlives the call in that case and must own what it uses, which is why the
// callers capture by value. Held work lives in memory only.
void PostgresStore::Keep(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    WriteHeld();
    // WriteHeld() either empties the list or throws, so new work does not overtake older work.
    if (held_.empty()) return work();
  } catch (const PgError& e) {
    // A statement the server refused would be refused again later, so it goes to the caller and is
    // not kept.
    if (!Unreachable(e)) throw;
  }
  // Written again in full later: each of these writes sets a state, so twice is the same as once.
  held_.push_back(std::move(work));
}

// Oldest first, since later outcomes can build on earlier ones: RecordReport() finds a part by the
// reference that MarkSent() wrote. An entry leaves the list once it was written or refused; when
// the server can't be reached, it stays in front with the rest behind it.
void PostgresStore::WriteHeld() {
  while (!held_.empty()) {
    try {
      held_.front()();
    } catch (const PgError& e) {
      if (Unreachable(e)) throw;
      // Refused by the server: kept, it would block every later write. The lease ends the
      // claim as if the gateway had stopped (a handed part becomes in_doubt).
      std::fprintf(stderr, "pagewren-gateway: a kept outcome could not be written: %s\n", e.what());
    }
    held_.erase(held_.begin());
  }
}

std::size_t PostgresStore::Held() {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_.size();
}

// All of it is one transaction, and PostgreSQL rolls back table changes too: a script that fails
// leaves both the tables and the version as they were. The advisory lock ends with the
// transaction, whether committed or rolled back.
void PostgresStore::Migrate() {
  std::lock_guard<std::mutex> lock(mutex_);
  PgTransaction t(db_);
  db_.Exec("SELECT pg_advisory_xact_lock($1)", PgParams().Add(kMigrationLock));
  db_.ExecScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  int version = 0;
  // Read after the lock was granted, so a gateway that had to wait sees the version the other one
  // committed and runs no script twice. No row means a new database at version 0.
  const PgResult current = db_.Exec("SELECT version FROM schema_version");
  if (current.Empty())
    db_.Exec("INSERT INTO schema_version (version) VALUES (0)");
  else
    version = static_cast<int>(current.Int(0, 0));
  // An older program stops here rather than work on tables it does not know; the transaction is
  // rolled back on the way out.
  if (version > kMigrationCount)
    throw PgError(PgError::Kind::kStatement,
                  "the database has schema version " + std::to_string(version) +
                      ", newer than this program's " + std::to_string(kMigrationCount));
  // The version doubles as the index of the next script: at 0 the first entry runs, and at
  // kMigrationCount none does.
  for (; version < kMigrationCount; ++version) db_.ExecScript(kMigrations[version]);
  db_.Exec("UPDATE schema_version SET version = $1", PgParams().Add(version));
  t.Commit();
}

// The messages of a batch share one transaction and so one commit. An error in any of them undoes
// the whole batch, and a second try by Run() sets each result again. The results are filled in
// before the commit, so they hold only once Run() has returned.
Store::Accepted PostgresStore::Accept(const NewMessage& m, int64_t now) {
  return group_.Accept(m, now, [this](const std::vector<GroupCommit::Pending*>& batch) {
    Run([&] {
      PgTransaction t(db_);
      for (GroupCommit::Pending* pending : batch)
        pending->result = AcceptOne(*pending->message, pending->now);
      t.Commit();
    });
  });
}

// Needs an open transaction. The eight parameters of the message come first, in the order of the
// SQL's $1 to $8, and those of the parts follow.
Store::Accepted PostgresStore::AcceptOne(const NewMessage& m, int64_t now) {
  PgParams params;
  // Without a key: NULL, which UNIQUE lets repeat.
  if (m.idempotency_key.empty())
    params.AddNull();
  else
    params.Add(m.idempotency_key);
  params.Add(m.to).Add(m.text).Add(m.options).Add(m.priority).Add(m.not_before).Add(m.modem);
  // This is $8, which serves as created_at and updated_at of the message and as updated_at of its
  // parts.
  params.Add(now);
  // Another gateway may have taken the same key a moment ago: its message is the answer.
  std::string sql =
      "INSERT INTO messages (idempotency_key, recipient, body, options, priority, not_before, "
      "modem, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8) "
      "ON CONFLICT (idempotency_key) DO NOTHING RETURNING id";
  // The message and its parts in one statement, so that each costs one round trip. Only the
  // number of parts shapes the SQL; every value is a parameter.
  if (!m.parts.empty()) {
    std::string rows;
    for (std::size_t i = 0; i < m.parts.size(); ++i) {
      // Counted from the parameters added so far: the first part gets $9, $10 and $11, the second
      // $12, $13 and $14. A new message parameter shifts these by itself, but not the $8 written
      // out in the SQL.
      const std::size_t first = params.values().size() + 1;
      // Without the casts PostgreSQL would take bare parameters in a VALUES list as text, which
      // does not fit the integer and boolean columns.
      rows += std::string(i ? ", " : "") + "($" + std::to_string(first) + "::integer, $" +
              std::to_string(first + 1) + ", $" + std::to_string(first + 2) + "::boolean)";
      // Parts are numbered from 1; Claim() sends them in this order.
      params.Add(static_cast<int64_t>(i + 1))
          .Add(m.parts[i].pdu)
          .Add(m.parts[i].report ? "true" : "false");
    }
    // If the key was already there, m has no row, so the join yields none: no parts are inserted
    // and the result is empty. Otherwise each row returned carries the message's id, so the first
    // column of row 0 is that id with or without parts.
    sql = "WITH m AS (" + sql +
          ") INSERT INTO parts (message_id, number, pdu, report, state, updated_at) "
          "SELECT m.id, p.number, p.pdu, p.report, 'queued', $8 FROM m, (VALUES " +
          rows + ") AS p(number, pdu, report) RETURNING message_id";
  }
  const PgResult inserted = db_.Exec(sql.c_str(), params);
  // Only a key that is already stored leads here, as a NULL key does not conflict. The earlier
  // message's id is returned whatever the new request says, and no event is written.
  if (inserted.Empty()) {
    const PgResult earlier = db_.Exec("SELECT id FROM messages WHERE idempotency_key = $1",
                                      PgParams().Add(m.idempotency_key));
    return {earlier.Int(0, 0), false};
  }
  const int64_t id = inserted.Int(0, 0);
  if (events_) InsertEvent(db_, AcceptedEvent(id), now);
  return {id, true};
}

std::optional<MessageRecord> PostgresStore::Message(int64_t id) {
  return Run([&]() -> std::optional<MessageRecord> {
    // One snapshot for the message and its parts.
    PgTransaction t(db_);
    // PostgreSQL accepts this only before the first query of the transaction, so it has to stay
    // right after BEGIN.
    db_.Exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    const PgResult s = db_.Exec(
        "SELECT id, COALESCE(idempotency_key, ''), recipient, body, options, priority, "
        "not_before, modem, error, created_at, updated_at FROM messages WHERE id = $1",
        PgParams().Add(id));
    // Leaving without Commit() rolls back, which costs nothing here as only reads were made.
    if (s.Empty()) return std::nullopt;
    MessageRecord m;
    m.id = s.Int(0, 0);
    m.idempotency_key = s.Text(0, 1);
    m.to = s.Text(0, 2);
    m.text = s.Text(0, 3);
    m.options = s.Text(0, 4);
    m.priority = static_cast<int>(s.Int(0, 5));
    m.not_before = s.Int(0, 6);
    m.modem = s.Text(0, 7);
    m.error = s.Text(0, 8);
    m.created_at = s.Int(0, 9);
    m.updated_at = s.Int(0, 10);
    const PgResult p = db_.Exec(
        "SELECT id, number, pdu, state, reference, tp_st, modem, attempts, next_try, "
        "updated_at, report FROM parts WHERE message_id = $1 ORDER BY number",
        PgParams().Add(id));
    for (int row = 0; row < p.Rows(); ++row) {
      PartRecord r;
      r.id = p.Int(row, 0);
      r.message_id = id;
      r.number = static_cast<int>(p.Int(row, 1));
      r.pdu = p.Text(row, 2);
      r.state = StateOf(p.Text(row, 3));
      r.reference = static_cast<int>(p.Int(row, 4));
      r.tp_st = static_cast<int>(p.Int(row, 5));
      r.modem = p.Text(row, 6);
      r.attempts = static_cast<int>(p.Int(row, 7));
      r.next_try = p.Int(row, 8);
      r.updated_at = p.Int(row, 9);
      r.report = p.Bool(row, 10);
      m.parts.push_back(r);
    }
    t.Commit();
    return m;
  });
}

// Only the first part of a message that is not yet sent or delivered can be claimed. With part 1
// sent and parts 2 and 3 queued, part 2 is taken; with part 1 failed or in doubt, both wait.
// Higher priority goes first, then the older message.
std::optional<ClaimedPart> PostgresStore::Claim(const std::string& name, const std::string& imei,
                                                int64_t now) {
  return Run([&]() -> std::optional<ClaimedPart> {
    PgTransaction t(db_);
    // A part waits for the one before it, so a long message goes out in order through one
    // modem. A part another gateway is claiming this instant is locked: skipped, not waited for.
    const PgResult s = db_.Exec(
        "SELECT p.id, p.message_id, p.number, p.pdu, m.modem FROM parts p "
        "JOIN messages m ON m.id = p.message_id "
        "WHERE p.state = 'queued' AND p.next_try <= $1 AND m.not_before <= $1 "
        "AND (m.modem = $2 OR m.modem = '') "
        "AND NOT EXISTS (SELECT 1 FROM parts q WHERE q.message_id = p.message_id "
        "AND q.number < p.number AND q.state NOT IN ('sent', 'delivered')) "
        "ORDER BY m.priority DESC, m.id, p.number LIMIT 1 FOR UPDATE OF p SKIP LOCKED",
        PgParams().Add(now).Add(name));
    if (s.Empty()) return std::nullopt;
    ClaimedPart part{s.Int(0, 0), s.Int(0, 1), static_cast<int>(s.Int(0, 2)), s.Text(0, 3)};
    // The message stores the modem's configured name, whereas the part below stores its IMEI.
    // Routing and queue lengths go by the name; the daily count and the reports go by the IMEI.
    if (s.Text(0, 4).empty())  // the rest of the message follows this modem
      db_.Exec("UPDATE messages SET modem = $1 WHERE id = $2 AND modem = ''",
               PgParams().Add(name).Add(part.message_id));
    // The attempt is counted at the claim, so MarkNotTaken() finds this try already included and
    // ReturnExpired() has to take it back for a part that was not handed over.
    db_.Exec(
        "UPDATE parts SET state = 'sending', modem = $1, attempts = attempts + 1, "
        "updated_at = $2, lease_owner = $3, lease_until = $4, handed = false WHERE id = $5",
        PgParams()
            .Add(imei)
            .Add(now)
            .Add(options_.gateway_id)
            .Add(now + options_.lease_ms)
            .Add(part.part_id));
    MessageChanged(part.message_id, now);
    t.Commit();
    return part;
  });
}

// To be called before the part goes to the modem, and the part sent only on true. The lease must
// end after now here, while ReturnExpired() takes leases that end at or before now, so at the
// exact end only the latter applies. A repeat still matches, since handed is set but not asked
// for.
bool PostgresStore::MarkHanded(int64_t part_id, int64_t now) {
  return Run([&] {
    return db_.Exec(
                  "UPDATE parts SET handed = true, updated_at = $1 WHERE id = $2 "
                  "AND state = 'sending' AND lease_owner = $3 AND lease_until > $1",
                  PgParams().Add(now).Add(part_id).Add(options_.gateway_id))
               .Changed() == 1;
  });
}

// Renews this gateway's claims and then ends the expired ones of all gateways. With a lease of
// 30000 ms, a call at 100000 moves the end to 130000. A claim that has already run out is not
// revived, so calls must come more often than the lease is long.
void PostgresStore::Heartbeat(int64_t now) {
  Run([&] {
    db_.Exec(
        "UPDATE parts SET lease_until = $1 WHERE state = 'sending' AND lease_owner = $2 "
        "AND lease_until > $3",
        PgParams().Add(now + options_.lease_ms).Add(options_.gateway_id).Add(now));
    ReturnExpired(now);
  });
}

// Opens its own transaction, so call it with none open. A part claimed for the third time but not
// handed over goes back to the queue with two attempts and no modem. One that was handed over
// becomes in_doubt and keeps both, as sending it again could deliver it twice. Returns how many
// became in_doubt.
int PostgresStore::ReturnExpired(int64_t now) {
  PgTransaction t(db_);
  // A claim never handed to a modem is as if it had not been made; one handed over may have
  // reached the network.
  const PgResult expired = db_.Exec(
      "UPDATE parts SET state = CASE WHEN handed THEN 'in_doubt' ELSE 'queued' END, "
      "attempts = CASE WHEN handed THEN attempts ELSE attempts - 1 END, "
      "modem = CASE WHEN handed THEN modem ELSE '' END, "
      "lease_owner = '', updated_at = $1 "
      "WHERE state = 'sending' AND lease_until <= $1 RETURNING message_id, handed",
      PgParams().Add(now));
  int in_doubt = 0;
  for (int row = 0; row < expired.Rows(); ++row) {
    const int64_t message_id = expired.Int(row, 0);
    if (expired.Bool(row, 1)) {
      ++in_doubt;
      db_.Exec("UPDATE messages SET error = $1 WHERE id = $2",
               PgParams()
                   .Add("the gateway that handed the part to a modem stopped answering")
                   .Add(message_id));
    }
    MessageChanged(message_id, now);
  }
  t.Commit();
  return in_doubt;
}

// Goes by the lease, not the owner: claims that still have time left, also those of an earlier
// run, are not touched.
int PostgresStore::RecoverInterrupted(int64_t now) {
  return Run([&] { return ReturnExpired(now); });
}

// Needs the caller's transaction. Writes by id whatever state the part is in, so callers choose
// the part beforehand. An unknown id changes nothing. An empty error leaves the message's error as
// it is, so a part that was sent does not wipe out what went wrong with another.
void PostgresStore::SetPartState(int64_t part_id, PartState state, const std::string& error,
                                 int64_t now) {
  const PgResult s = db_.Exec(
      "UPDATE parts SET state = $1, updated_at = $2, lease_owner = '' WHERE id = $3 "
      "RETURNING message_id",
      PgParams().Add(std::string(StateName(state))).Add(now).Add(part_id));
  if (s.Empty()) return;
  const int64_t message_id = s.Int(0, 0);
  if (!error.empty())
    db_.Exec("UPDATE messages SET error = $1 WHERE id = $2", PgParams().Add(error).Add(message_id));
  MessageChanged(message_id, now);
}

// Call it after the parts were changed and in the same transaction, because the event is built
// from the states read here.
void PostgresStore::MessageChanged(int64_t message_id, int64_t now) {
  // This also locks the message's row until the commit. Two gateways changing parts of one message
  // take turns here, and the second one's event includes the first one's change.
  db_.Exec("UPDATE messages SET updated_at = $1 WHERE id = $2",
           PgParams().Add(now).Add(message_id));
  if (!events_) return;
  const PgResult s =
      db_.Exec("SELECT state, report FROM parts WHERE message_id = $1 ORDER BY number",
               PgParams().Add(message_id));
  std::vector<PartStatus> states;
  for (int row = 0; row < s.Rows(); ++row)
    states.push_back({StateOf(s.Text(row, 0)), s.Bool(row, 1)});
  InsertEvent(db_, StatusEvent(message_id, states), now);
}

// The times are those of the call, even if the write is held and made later, so the part counts
// toward the day it was really sent. A held write also settles a part whose lease ran out
// meanwhile and which became in_doubt.
void PostgresStore::MarkSent(int64_t part_id, int reference, int64_t now) {
  Keep([=] {
    PgTransaction t(db_);
    db_.Exec("UPDATE parts SET reference = $1, sent_at = $2 WHERE id = $3",
             PgParams().Add(reference).Add(now).Add(part_id));
    SetPartState(part_id, PartState::kSent, "", now);
    t.Commit();
  });
}

void PostgresStore::MarkNotTaken(int64_t part_id, const std::string& error, int max_attempts,
                                 int64_t retry_at, int64_t now) {
  Keep([=] {
    PgTransaction t(db_);
    const PgResult s =
        db_.Exec("SELECT attempts FROM parts WHERE id = $1 FOR UPDATE", PgParams().Add(part_id));
    if (s.Empty()) return;
    // Claim() has counted this try already: with max_attempts 5, a fourth refusal queues the part
    // again for retry_at and a fifth makes it failed.
    const bool give_up = s.Int(0, 0) >= max_attempts;
    // A part that goes back to the queue drops its IMEI, but its message stays bound to the
    // modem's name. A part given up on keeps the IMEI.
    if (!give_up)
      db_.Exec("UPDATE parts SET next_try = $1, modem = '', handed = false WHERE id = $2",
               PgParams().Add(retry_at).Add(part_id));
    SetPartState(part_id, give_up ? PartState::kFailed : PartState::kQueued, error, now);
    t.Commit();
  });
}

// Claim() takes only queued parts, so this one is not sent again by itself; Retry() puts it back.
// Until it is settled, the later parts of its message wait.
void PostgresStore::MarkInDoubt(int64_t part_id, const std::string& error, int64_t now) {
  Keep([=] {
    PgTransaction t(db_);
    SetPartState(part_id, PartState::kInDoubt, error, now);
    t.Commit();
  });
}

// False only when the database was asked and no part matched.
bool PostgresStore::RecordReport(const std::string& imei, int reference, int tp_st, int64_t now) {
  // A report kept for later counts as taken: the phone may forget it.
  auto matched = std::make_shared<bool>(true);
  Keep([=] {
    // In descending order PostgreSQL puts NULL first; NULLS LAST keeps a part without a sending
    // time from winning over one that has it.
    PgTransaction t(db_);
    // A reference comes round again after 256 messages: the newest part that has it is meant.
    const PgResult s = db_.Exec(
        "SELECT id FROM parts WHERE modem = $1 AND reference = $2 AND state IN ('sent', "
        "'in_doubt') ORDER BY sent_at DESC NULLS LAST, id DESC LIMIT 1 FOR UPDATE",
        PgParams().Add(imei).Add(reference));
    *matched = !s.Empty();
    if (!*matched) return;
    const int64_t part_id = s.Int(0, 0);
    db_.Exec("UPDATE parts SET tp_st = $1 WHERE id = $2", PgParams().Add(tp_st).Add(part_id));
    // The raw status is stored beside the state derived from it, so Message() can show both.
    SetPartState(part_id, ReportedState(tp_st), "", now);
    t.Commit();
  });
  return *matched;
}

// Only parts that are in_doubt, failed or expired go back, with their count of attempts at zero.
// In a message of three whose second part failed, the first is not sent again and the third, still
// queued, follows the second. The message stays with the modem it was bound to.
bool PostgresStore::Retry(int64_t id, int64_t now) {
  return Run([&] {
    PgTransaction t(db_);
    const PgResult changed = db_.Exec(
        "UPDATE parts SET state = 'queued', next_try = 0, attempts = 0, reference = -1, "
        "tp_st = -1, modem = '', handed = false, lease_owner = '', updated_at = $1 "
        "WHERE message_id = $2 AND state IN ('in_doubt', 'failed', 'expired')",
        PgParams().Add(now).Add(id));
    // Either there is no such message or it has nothing to retry.
    if (changed.Changed() == 0) return false;
    // Needed here because MessageChanged() does not touch the error.
    db_.Exec("UPDATE messages SET error = '' WHERE id = $1", PgParams().Add(id));
    MessageChanged(id, now);
    t.Commit();
    return true;
  });
}

// Counts parts, not messages, including one being sent. Messages not yet bound to a modem count
// for none.
int PostgresStore::QueuedFor(const std::string& name) {
  return Run([&] {
    return static_cast<int>(
        db_.Exec("SELECT COUNT(*) FROM parts p JOIN messages m ON m.id = p.message_id "
                 "WHERE p.state IN ('queued', 'sending') AND m.modem = $1",
                 PgParams().Add(name))
            .Int(0, 0));
  });
}

std::map<std::string, int> PostgresStore::QueueLengths() {
  // Read for every submission that goes to the shortest queue, and a count over the whole
  // queue: taken again at most every so often. Over a shared database it is an estimate anyway.
  const auto now = std::chrono::steady_clock::now();
  {
    // A lock of its own, so a caller served from the copy does not wait behind a database call
    // that holds mutex_. It is let go before the query, so two callers may count at once; the last
    // to finish sets the copy.
    std::lock_guard<std::mutex> lock(lengths_mutex_);
    if (now < lengths_until_) return lengths_;
  }
  auto fresh = Run([&] {
    const PgResult s = db_.Exec(
        "SELECT m.modem, COUNT(*) FROM parts p JOIN messages m ON m.id = p.message_id "
        "WHERE p.state IN ('queued', 'sending') GROUP BY m.modem");
    std::map<std::string, int> lengths;
    for (int row = 0; row < s.Rows(); ++row)
      lengths[s.Text(row, 0)] = static_cast<int>(s.Int(row, 1));
    return lengths;
  });
  std::lock_guard<std::mutex> lock(lengths_mutex_);
  // Modems without waiting parts are absent from the map, and parts not yet bound to a modem are
  // under the empty name.
  lengths_ = fresh;
  // Counted from before the query: if that took 100 ms, the copy serves for another 150 ms.
  lengths_until_ = now + kQueueLengthsFor;
  return fresh;
}

// Goes by the sending time and not the state, so a part counts whether it was later delivered or
// failed.
int PostgresStore::SentSince(const std::string& imei, int64_t since) {
  return Run([&] {
    return static_cast<int>(
        db_.Exec("SELECT COUNT(*) FROM parts WHERE modem = $1 AND sent_at >= $2",
                 PgParams().Add(imei).Add(since))
            .Int(0, 0));
  });
}

// The key is the state and the IMEI, which is empty for parts that no modem has claimed.
std::map<std::pair<std::string, std::string>, int> PostgresStore::PartCounts() {
  return Run([&] {
    const PgResult s = db_.Exec("SELECT state, modem, COUNT(*) FROM parts GROUP BY state, modem");
    std::map<std::pair<std::string, std::string>, int> counts;
    for (int row = 0; row < s.Rows(); ++row)
      counts[{s.Text(row, 0), s.Text(row, 1)}] = static_cast<int>(s.Int(row, 2));
    return counts;
  });
}

// Needs the caller's transaction. Returns the id of the stored row whether it is new or not; an
// event is written only for a new one, so reading a message twice does not announce it twice.
int64_t PostgresStore::InsertInbox(const InboxMessage& m) {
  // Two gateways reading the same message at once: the unique receipt keeps one, and the
  // other's insert waits for it and then does nothing.
  const PgResult inserted = db_.Exec(
      "INSERT INTO inbox (modem, sender, body, sent_time, received_at, receipt) "
      "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (receipt) DO NOTHING RETURNING id",
      PgParams()
          .Add(m.modem)
          .Add(m.sender)
          .Add(m.text)
          .Add(m.time)
          .Add(m.received_at)
          .Add(Receipt(m)));
  if (inserted.Empty())
    return db_.Exec("SELECT id FROM inbox WHERE receipt = $1", PgParams().Add(Receipt(m)))
        .Int(0, 0);
  const int64_t id = inserted.Int(0, 0);
  if (events_) InsertEvent(db_, ReceivedEvent(id, m), m.received_at);
  return id;
}

// A received message is not kept in memory while the database is away: the caller deletes it
// from the phone only after this returned, so a failure leaves it on the phone for later.
int64_t PostgresStore::Receive(const InboxMessage& message) {
  return Run([&] {
    PgTransaction t(db_);
    const int64_t id = InsertInbox(message);
    t.Commit();
    return id;
  });
}

// Returns 0 until the message is whole, then its inbox id. With parts 1 and 3 of 3 stored there
// are two rows and the answer is 0; part 2 makes three, and the texts are joined in the order 1,
// 2, 3.
int64_t PostgresStore::ReceivePart(const ReceivedPart& part, int64_t now) {
  return Run([&] {
    PgTransaction t(db_);
    // The primary key lets a part read again from the phone be stored once, so the number of rows
    // below tells how many different parts are there.
    db_.Exec(
        "INSERT INTO inbox_parts (modem, sender, reference, parts, part, body, sent_time, "
        "received_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT DO NOTHING",
        PgParams()
            .Add(part.modem)
            .Add(part.sender)
            .Add(part.reference)
            .Add(part.parts)
            .Add(part.part)
            .Add(part.text)
            .Add(part.time)
            .Add(now));
    // Locked, so that of two gateways bringing the last parts at once one joins the message.
    const PgResult s = db_.Exec(
        "SELECT part, body, sent_time FROM inbox_parts WHERE modem = $1 AND sender = $2 "
        "AND reference = $3 AND parts = $4 ORDER BY part FOR UPDATE",
        PgParams().Add(part.modem).Add(part.sender).Add(part.reference).Add(part.parts));
    InboxMessage whole{0, part.modem, part.sender, "", "", now};
    for (int row = 0; row < s.Rows(); ++row) {
      if (row == 0) whole.time = s.Text(row, 2);  // the first part's stamp
      whole.text += s.Text(row, 1);
    }
    int64_t id = 0;
    if (s.Rows() == part.parts) {
      id = InsertInbox(whole);
      // Deleted in the same transaction as the inbox insert: the parts are not lost if it fails,
      // and do not mix with a later message that has the same reference.
      db_.Exec(
          "DELETE FROM inbox_parts WHERE modem = $1 AND sender = $2 AND reference = $3 "
          "AND parts = $4",
          PgParams().Add(part.modem).Add(part.sender).Add(part.reference).Add(part.parts));
    }
    // An incomplete message is committed too, since the caller deletes the part from the phone
    // afterwards.
    t.Commit();
    return id;
  });
}

// Pages by id: pass the last id received to get the next ones, or 0 to start, as ids begin at 1.
std::vector<InboxMessage> PostgresStore::Inbox(int64_t after, int limit) {
  return Run([&] {
    const PgResult s = db_.Exec(
        "SELECT id, modem, sender, body, sent_time, received_at FROM inbox WHERE id > $1 "
        "ORDER BY id LIMIT $2",
        PgParams().Add(after).Add(limit));
    std::vector<InboxMessage> messages;
    for (int row = 0; row < s.Rows(); ++row)
      messages.push_back({s.Int(row, 0), s.Text(row, 1), s.Text(row, 2), s.Text(row, 3),
                          s.Text(row, 4), s.Int(row, 5)});
    return messages;
  });
}

bool PostgresStore::DeleteInbox(int64_t id) {
  return Run([&] {
    return db_.Exec("DELETE FROM inbox WHERE id = $1", PgParams().Add(id)).Changed() == 1;
  });
}

int PostgresStore::InboxCount() {
  return Run([&] { return static_cast<int>(db_.Exec("SELECT COUNT(*) FROM inbox").Int(0, 0)); });
}

// Locked because the work under Run() and Keep() reads the flag. Changes made while it is off get
// no event later.
void PostgresStore::SetEventsEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_ = enabled;
}

// The event stays in the table until AckEvent(). If the gateway stops while posting, another one
// takes the event after 60 s, so a receiver can get the same event_id twice.
std::optional<WebhookEvent> PostgresStore::NextEvent(int64_t now) {
  return Run([&]() -> std::optional<WebhookEvent> {
    // The event is set aside for a while, so that the other gateways post the next ones.
    const PgResult s = db_.Exec(
        "UPDATE webhook_events SET next_try = $2 WHERE id = (SELECT id FROM webhook_events "
        "WHERE next_try <= $1 ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) "
        "RETURNING id, event_id, body, attempts",
        PgParams().Add(now).Add(now + kEventLeaseMs));
    if (s.Empty()) return std::nullopt;
    return WebhookEvent{s.Int(0, 0), s.Text(0, 1), s.Text(0, 2), static_cast<int>(s.Int(0, 3)),
                        now};
  });
}

void PostgresStore::AckEvent(int64_t id) {
  Keep([=] { db_.Exec("DELETE FROM webhook_events WHERE id = $1", PgParams().Add(id)); });
}

// Replaces the end of the lease set by NextEvent() with the time chosen by the caller. Attempts
// are counted here and not when the event is taken.
void PostgresStore::PostponeEvent(int64_t id, int64_t next_try) {
  Keep([=] {
    db_.Exec("UPDATE webhook_events SET attempts = attempts + 1, next_try = $1 WHERE id = $2",
             PgParams().Add(next_try).Add(id));
  });
}

void PostgresStore::SeeModem(const ModemIdentity& modem, int64_t now) {
  Run([&] {
    PgTransaction t(db_);
    // The modem is known by its identity wherever it is plugged in: its sent parts (and so its
    // quota) follow the IMEI, and work routed to it under an earlier name follows the new one.
    const PgResult known =
        db_.Exec("SELECT name FROM modems WHERE imei = $1 FOR UPDATE", PgParams().Add(modem.imei));
    // If the IMEI is stored under the name "a" and now comes as "b", messages for "a" with queued
    // or sending parts move to "b"; finished ones keep the old name. This has to come before the
    // insert below, which overwrites the stored name.
    if (!known.Empty() && !modem.name.empty() && known.Text(0, 0) != modem.name)
      db_.Exec(
          "UPDATE messages m SET modem = $1 WHERE m.modem = $2 AND EXISTS (SELECT 1 FROM "
          "parts p WHERE p.message_id = m.id AND p.state IN ('queued', 'sending'))",
          PgParams().Add(modem.name).Add(known.Text(0, 0)));
    db_.Exec(
        "INSERT INTO modems (imei, imsi, name, gateway, last_seen) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT (imei) DO UPDATE SET imsi = excluded.imsi, name = excluded.name, "
        "gateway = excluded.gateway, last_seen = excluded.last_seen",
        PgParams()
            .Add(modem.imei)
            .Add(modem.imsi)
            .Add(modem.name)
            .Add(options_.gateway_id)
            .Add(now));
    t.Commit();
  });
}

// Counts per minute from since, with the end excluded. For since 600000 and 3 minutes the end is
// 780000; a part sent at 725000 gives 125000 / 60000 = 2, the third slot. The largest offset,
// 179999, also gives 2, so the index stays inside the vectors. Minutes without a row keep their 0.
Activity PostgresStore::PerMinute(int64_t since, int minutes) {
  constexpr int64_t kMinuteMs = 60000;
  const int64_t until = since + minutes * kMinuteMs;
  return Run([&] {
    Activity activity{std::vector<int>(minutes), std::vector<int>(minutes)};
    const std::pair<const char*, std::vector<int>*> series[] = {
        {"SELECT (sent_at - $1) / $2, COUNT(*) FROM parts WHERE sent_at >= $1 AND sent_at < $3 "
         "GROUP BY 1",
         &activity.sent},
        {"SELECT (received_at - $1) / $2, COUNT(*) FROM inbox WHERE received_at >= $1 "
         "AND received_at < $3 GROUP BY 1",
         &activity.received}};
    for (const auto& [sql, counts] : series) {
      const PgResult s = db_.Exec(sql, PgParams().Add(since).Add(kMinuteMs).Add(until));
      for (int row = 0; row < s.Rows(); ++row)
        (*counts)[static_cast<std::size_t>(s.Int(row, 0))] = static_cast<int>(s.Int(row, 1));
    }
    return activity;
  });
}

// The ids are read first and each message then by its own call. Message() takes the mutex itself,
// so it can't be called inside Run(). Between the two a message may have changed, so one retried
// meanwhile can appear with its parts queued again.
std::vector<MessageRecord> PostgresStore::RecentFailures(int limit) {
  const std::vector<int64_t> ids = Run([&] {
    const PgResult s = db_.Exec(
        "SELECT id FROM messages WHERE id IN (SELECT message_id FROM parts WHERE state "
        "IN ('failed', 'expired', 'in_doubt')) ORDER BY updated_at DESC, id DESC LIMIT $1",
        PgParams().Add(static_cast<int64_t>(limit)));
    std::vector<int64_t> found;
    for (int row = 0; row < s.Rows(); ++row) found.push_back(s.Int(row, 0));
    return found;
  });
  std::vector<MessageRecord> messages;
  for (int64_t id : ids)
    if (auto m = Message(id)) messages.push_back(std::move(*m));
  return messages;
}

}  // namespace gateway
