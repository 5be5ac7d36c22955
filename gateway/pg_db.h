// A thin RAII layer over libpq: the connection, results, parameterised statements and
// transactions. Values always travel as parameters, never inside the SQL text. A connection the
// server dropped (a restart, a fail-over) is made again on the next use, no more often than a
// growing pause allows, so a database that is away costs each caller one quick failure.
#pragma once
#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gateway {

struct PgError : std::runtime_error {
  enum class Kind {
    kStatement,   // the server refused the statement; the connection is fine
    kConnection,  // the server cannot be reached: nothing of the transaction was committed
    kCommitLost,  // the connection failed during COMMIT: it may or may not have been committed
  };
  PgError(Kind kind, const std::string& what) : std::runtime_error(what), kind(kind) {}
  Kind kind;
};

// The parameters of one statement, $1 first. A missing value is NULL.
class PgParams {
 public:
  PgParams& Add(int64_t value) { return Add(std::to_string(value)); }
  PgParams& Add(int value) { return Add(std::to_string(value)); }
  PgParams& Add(const std::string& value) {
    values_.emplace_back(value);
    return *this;
  }
  PgParams& Add(const char* value) { return Add(std::string(value)); }
  PgParams& AddNull() {
    values_.emplace_back(std::nullopt);
    return *this;
  }
  const std::vector<std::optional<std::string>>& values() const { return values_; }

 private:
  std::vector<std::optional<std::string>> values_;
};

class PgResult {
 public:
  explicit PgResult(PGresult* result) : result_(result, PQclear) {}
  int Rows() const { return PQntuples(result_.get()); }
  bool Empty() const { return Rows() == 0; }
  // The number of rows an INSERT, UPDATE or DELETE touched.
  int Changed() const;
  const PGresult* get() const { return result_.get(); }
  std::string Text(int row, int column) const;
  int64_t Int(int row, int column) const;
  bool Bool(int row, int column) const { return Text(row, column) == "t"; }

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

class PgDb {
 public:
  // Connects (a libpq connection string or postgresql:// URL). Throws PgError.
  explicit PgDb(const std::string& conninfo);
  ~PgDb();
  PgDb(const PgDb&) = delete;
  PgDb& operator=(const PgDb&) = delete;

  // One statement with its parameters. Throws PgError.
  PgResult Exec(const char* sql, const PgParams& params = PgParams());
  // Statements without parameters, several at once (the schema).
  void ExecScript(const char* sql);
  // Makes a lost connection again; throws PgError (kConnection) while the pause since the last
  // failed try has not run out, or when the server still does not answer.
  void EnsureConnected();

 private:
  friend class PgTransaction;
  [[noreturn]] void Fail(const PGresult* result, bool committing);
  void Connect();

  std::string conninfo_;
  PGconn* conn_ = nullptr;
  bool in_transaction_ = false;
  // Reconnection: the pause grows from 100 ms to 5 s while the server stays away.
  std::chrono::steady_clock::time_point next_try_{};
  std::chrono::milliseconds pause_{0};
};

// BEGIN ... COMMIT, rolled back when Commit() was not reached.
class PgTransaction {
 public:
  explicit PgTransaction(PgDb& db);
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;
  void Commit();

 private:
  PgDb& db_;
  bool done_ = false;
};

}  // namespace gateway
