/*
 * Wraps one SQLite connection and turns its error codes into SqliteError. A Statement borrows a
 * prepared statement from the connection's cache and gives it back on destruction; if that SQL is
 * already borrowed, it prepares a private one and finalizes it. Statements must be gone before
 * their SqliteDb, whose destructor finalizes the cache and then closes the connection.
 */
#include "gateway/sqlite_db.h"

namespace gateway {

SqliteDb::SqliteDb(const std::string& path) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle to close; the message belongs to it, so it is copied
    // first.
    sqlite3_close(db_);
    throw SqliteError(path + ": " + reason);
  }
  // Another connection's write lock (a second process) is waited for, not failed on.
  sqlite3_busy_timeout(db_, 5000);
}

SqliteDb::~SqliteDb() {
  for (auto& entry : cache_) sqlite3_finalize(entry.second.stmt);
  sqlite3_close(db_);
}

SqliteDb::Cached* SqliteDb::Borrow(const char* sql) {
  std::lock_guard<std::mutex> lock(cache_mutex_);
  Cached& cached = cache_[sql];
  if (cached.in_use) return nullptr;
  if (!cached.stmt && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached.stmt,
                                         nullptr) != SQLITE_OK) {
    cache_.erase(sql);
    throw SqliteError(sqlite3_errmsg(db_));
  }
  cached.in_use = true;
  return &cached;  // stays put: the map's elements never move
}

void SqliteDb::GiveBack(Cached* cached) {
  // Reset while in_use is still set, so the next borrower can't meet an old row or old bindings.
  sqlite3_reset(cached->stmt);
  sqlite3_clear_bindings(cached->stmt);
  std::lock_guard<std::mutex> lock(cache_mutex_);
  cached->in_use = false;
}

void SqliteDb::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw SqliteError(reason);
  }
}

Statement::Statement(SqliteDb& db, const char* sql) : db_(db) {
  borrowed_ = db.Borrow(sql);
  if (borrowed_)
    stmt_ = borrowed_->stmt;
  else if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK)
    throw SqliteError(sqlite3_errmsg(db.handle()));
}

Statement::~Statement() {
  if (borrowed_)
    db_.GiveBack(borrowed_);
  else
    sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
    throw SqliteError(sqlite3_errmsg(db_.handle()));
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be a temporary.
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    throw SqliteError(sqlite3_errmsg(db_.handle()));
  return *this;
}

bool Statement::Step() {
  const int result = sqlite3_step(stmt_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  throw SqliteError(sqlite3_errmsg(db_.handle()));
}

std::string Statement::Text(int column) const {
  // Fetched before the byte count, since a conversion to text can change the length. NULL reads as
  // an empty string.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

// IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not at
// the first write.
Transaction::Transaction(SqliteDb& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.Exec("ROLLBACK");
    } catch (const SqliteError&) {
      // The transaction already ended (SQLite rolls back on some errors by itself).
    }
  }
}

void Transaction::Commit() {
  // If this throws, done_ stays false and the destructor rolls back.
  db_.Exec("COMMIT");
  done_ = true;
}

}  // namespace gateway
