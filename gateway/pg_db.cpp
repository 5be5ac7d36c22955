#include "gateway/pg_db.h"

#include <algorithm>
#include <cstdlib>

namespace gateway {
namespace {

constexpr std::chrono::milliseconds kFirstPause{100};
constexpr std::chrono::milliseconds kLongestPause{5000};

// The SQLSTATE classes that mean the server went away or is not ready: connection exceptions,
// an operator's shutdown or a server still starting.
bool ConnectionState(const char* state) {
  if (!state) return false;
  const std::string s = state;
  return s.compare(0, 2, "08") == 0 || s == "57P01" || s == "57P02" || s == "57P03";
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

int PgResult::Changed() const {
  const char* count = PQcmdTuples(result_.get());
  return count && *count ? std::atoi(count) : 0;
}

std::string PgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

int64_t PgResult::Int(int row, int column) const {
  return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

PgDb::PgDb(const std::string& conninfo) : conninfo_(conninfo) { Connect(); }

PgDb::~PgDb() { PQfinish(conn_); }

void PgDb::Connect() {
  PQfinish(conn_);
  in_transaction_ = false;
  // A server that does not answer at all (a fail-over, a lost route) is given up on after 10 s
  // rather than never; a connect_timeout in the URL wins, as it comes later.
  const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
  const char* const values[] = {"10", conninfo_.c_str(), nullptr};
  conn_ = PQconnectdbParams(keywords, values, 1);
  if (!conn_) throw PgError(PgError::Kind::kConnection, "PostgreSQL: out of memory");
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string reason = Trimmed(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    throw PgError(PgError::Kind::kConnection, "PostgreSQL: " + reason);
  }
  // Notices (a table that already exists, ...) are not the gateway's output.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

void PgDb::EnsureConnected() {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
  // A transaction does not go on over a new connection: the old one's work is gone.
  if (in_transaction_)
    throw PgError(PgError::Kind::kConnection, "PostgreSQL: the connection was lost");
  const auto now = std::chrono::steady_clock::now();
  if (now < next_try_)
    throw PgError(PgError::Kind::kConnection, "PostgreSQL: the database is unavailable");
  try {
    Connect();
    pause_ = std::chrono::milliseconds(0);
  } catch (const PgError&) {
    pause_ = pause_.count() == 0 ? kFirstPause : std::min(pause_ * 2, kLongestPause);
    next_try_ = now + pause_;
    throw;
  }
}

void PgDb::Fail(const PGresult* result, bool committing) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string reason = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
  const bool lost = PQstatus(conn_) != CONNECTION_OK || ConnectionState(state);
  if (lost) {
    // A connection that reported a shutdown may still look open: start afresh next time.
    PQfinish(conn_);
    conn_ = nullptr;
    in_transaction_ = false;
    throw PgError(committing ? PgError::Kind::kCommitLost : PgError::Kind::kConnection,
                  "PostgreSQL: " + reason);
  }
  throw PgError(PgError::Kind::kStatement, "PostgreSQL: " + reason);
}

PgResult PgDb::Exec(const char* sql, const PgParams& params) {
  EnsureConnected();
  std::vector<const char*> values;
  for (const auto& v : params.values()) values.push_back(v ? v->c_str() : nullptr);
  PgResult result(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result.get(), false);
  return result;
}

void PgDb::ExecScript(const char* sql) {
  EnsureConnected();
  PgResult result(PQexec(conn_, sql));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result.get(), false);
}

PgTransaction::PgTransaction(PgDb& db) : db_(db) {
  db_.Exec("BEGIN");
  db_.in_transaction_ = true;
}

PgTransaction::~PgTransaction() {
  if (done_ || !db_.in_transaction_) return;
  db_.in_transaction_ = false;
  try {
    db_.Exec("ROLLBACK");
  } catch (const PgError&) {
    // The connection is gone, and the server dropped the transaction with it.
  }
}

void PgTransaction::Commit() {
  db_.in_transaction_ = false;
  done_ = true;
  PgResult result(PQexec(db_.conn_, "COMMIT"));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) db_.Fail(result.get(), true);
}

}  // namespace gateway
