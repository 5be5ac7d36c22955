// A thin RAII layer over SQLite: the connection, prepared statements with bound parameters, and
// transactions. Every failure throws SqliteError with SQLite's message.
// The connection keeps each statement it prepared, by its SQL, for the next Statement with the
// same text: compiling the SQL costs more than running most of these statements.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace gateway {

struct SqliteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SqliteDb {
 public:
  explicit SqliteDb(const std::string& path);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs statements that take no parameters (schema, pragmas, transaction control).
  void Exec(const std::string& sql);
  int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  int Changes() const { return sqlite3_changes(db_); }
  sqlite3* handle() const { return db_; }

 private:
  friend class Statement;
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool in_use = false;
  };
  // The kept statement for `sql`, marked in use; null when it is in use already (the caller
  // prepares its own).
  Cached* Borrow(const char* sql);
  // Resets a borrowed statement and clears its parameters for the next one.
  void GiveBack(Cached* cached);

  sqlite3* db_ = nullptr;
  std::mutex cache_mutex_;
  std::unordered_map<std::string, Cached> cache_;
};

class Statement {
 public:
  Statement(SqliteDb& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters from 1, in the order of the SQL's "?".
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const std::string& value);
  // True while a row is there to read; false when done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run() {
    while (Step()) {
    }
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const;
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  SqliteDb& db_;
  sqlite3_stmt* stmt_ = nullptr;
  SqliteDb::Cached* borrowed_ = nullptr;  // kept by the connection: given back, not finalized
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when Commit() was not reached.
class Transaction {
 public:
  explicit Transaction(SqliteDb& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  SqliteDb& db_;
  bool done_ = false;
};

}  // namespace gateway
