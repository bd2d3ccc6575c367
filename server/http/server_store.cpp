/*
 * Keeps analytics events, accounts and sessions behind one SQLite connection that several threads
 * may share. Open creates the file and its tables and hands back a store, or null when a step
 * fails. After that, a call holds the mutex for its whole body, prepares a short-lived statement,
 * binds values, steps it and copies the columns out. The lock is declared ahead of the statement
 * on purpose: locals are destroyed in reverse order, so the statement is finalised while the mutex
 * is still held.
 */
#include "server/http/server_store.h"

#include <sqlite3.h>

#include "engine/core/log.h"

namespace ash::server::http {

namespace {

// One prepared statement, finalised on scope exit.
class Stmt {
 public:
  // A failed prepare leaves the handle null, and finalising null does nothing, so the destructor
  // works either way. Check ok() before binding.
  Stmt(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) == SQLITE_OK; }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return ok_; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before Step. Parameter
  // numbers start at 1, while the column numbers in ColText and ColInt start at 0.
  Stmt& Text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Real(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  Stmt& Int(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  int Step() { return sqlite3_step(s_); }
  // sqlite3_reset keeps the bound values, hence the second call, which sets them back to NULL
  // before the next row.
  void Reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  std::string ColText(int i) const {
    // The text is fetched before its length: sqlite3_column_text may convert the value, and the
    // byte count then refers to the converted form. NULL becomes an empty string.
    const unsigned char* t = sqlite3_column_text(s_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s_, i))) : std::string();
  }
  int64_t ColInt(int i) const { return sqlite3_column_int64(s_, i); }

 private:
  sqlite3_stmt* s_ = nullptr;
  bool ok_ = false;
};

// Relies on the column order user_id, email, display_name, password_hash, which both account
// SELECTs below must keep.
AccountRecord ReadAccount(const Stmt& s) {
  return {s.ColText(0), s.ColText(1), s.ColText(2), s.ColText(3)};
}

}  // namespace

std::unique_ptr<ServerStore> ServerStore::Open(const std::string& path, std::string& error) {
  std::unique_ptr<ServerStore> store(new ServerStore);
  // SQLite usually gives a handle even when opening fails. It carries the message, and the store's
  // destructor closes it on the early return.
  if (sqlite3_open_v2(path.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    error = path + ": " + (store->db_ ? sqlite3_errmsg(store->db_) : "cannot open");
    return nullptr;
  }
  sqlite3_busy_timeout(store->db_, 2000);
  const bool ok = store->Exec("PRAGMA journal_mode=WAL") && store->Exec("PRAGMA synchronous=NORMAL") &&
                  store->Exec("CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, client TEXT NOT NULL, "
                              "seq INTEGER NOT NULL, name TEXT NOT NULL, t REAL NOT NULL, received REAL NOT NULL, "
                              "UNIQUE(client, seq))") &&
                  store->Exec("CREATE INDEX IF NOT EXISTS events_received ON events(received)") &&
                  store->Exec("CREATE TABLE IF NOT EXISTS accounts(user_id TEXT PRIMARY KEY, "
                              "email TEXT NOT NULL UNIQUE COLLATE NOCASE, display_name TEXT NOT NULL, "
                              "password_hash TEXT NOT NULL, created REAL NOT NULL)") &&
                  store->Exec("CREATE TABLE IF NOT EXISTS sessions(id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL, "
                              "user_id TEXT NOT NULL, created REAL NOT NULL, expires REAL NOT NULL)");
  if (!ok) {
    error = path + ": " + sqlite3_errmsg(store->db_);
    return nullptr;
  }
  return store;
}

ServerStore::~ServerStore() { sqlite3_close(db_); }

bool ServerStore::Exec(const char* sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  log::error("server store: {}: {}", sql, msg ? msg : "?");
  sqlite3_free(msg);
  return false;
}

int ServerStore::AddEvents(const std::vector<StoredEvent>& events, double received) {
  std::lock_guard<std::mutex> lock(mutex_);
  // BEGIN IMMEDIATE takes the write lock at once, so a lock conflict shows up here, before a row
  // has been written.
  if (!Exec("BEGIN IMMEDIATE")) return -1;
  Stmt s(db_, "INSERT OR IGNORE INTO events(client, seq, name, t, received) VALUES(?1, ?2, ?3, ?4, ?5)");
  int added = 0;
  bool ok = s.ok();
  for (size_t i = 0; ok && i < events.size(); ++i) {
    const StoredEvent& e = events[i];
    s.Text(1, e.client).Int(2, e.seq).Text(3, e.name).Real(4, e.time).Real(5, received);
    ok = s.Step() == SQLITE_DONE;
    // A row skipped by OR IGNORE counts 0 changes and a stored one 1, so a batch of 5 with 2
    // already stored adds up to 3.
    added += sqlite3_changes(db_);
    s.Reset();
  }
  if (!ok) {
    log::error("server store: events not stored: {}", sqlite3_errmsg(db_));
    Exec("ROLLBACK");
    return -1;
  }
  return Exec("COMMIT") ? added : -1;
}

std::map<std::string, int64_t> ServerStore::CountEvents(double since) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::map<std::string, int64_t> out;
  Stmt s(db_, "SELECT name, COUNT(*) FROM events WHERE received >= ?1 GROUP BY name");
  if (!s.ok()) return out;
  s.Real(1, since);
  while (s.Step() == SQLITE_ROW) out[s.ColText(0)] = s.ColInt(1);
  return out;
}

ServerStore::Added ServerStore::AddAccount(const AccountRecord& a, double created) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_, "INSERT INTO accounts(user_id, email, display_name, password_hash, created) VALUES(?1, ?2, ?3, ?4, ?5)");
  if (!s.ok()) return Added::Failed;
  s.Text(1, a.userId).Text(2, a.email).Text(3, a.displayName).Text(4, a.passwordHash).Real(5, created);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return Added::Ok;
  // Both user_id and email are unique, so Exists can mean that either is taken. The email column
  // ignores ASCII case: "ANN" clashes with "ann".
  if (rc == SQLITE_CONSTRAINT) return Added::Exists;
  log::error("server store: account not stored: {}", sqlite3_errmsg(db_));
  return Added::Failed;
}

std::optional<AccountRecord> ServerStore::FindAccountByEmail(const std::string& email) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_, "SELECT user_id, email, display_name, password_hash FROM accounts WHERE email = ?1");
  if (!s.ok()) return std::nullopt;
  s.Text(1, email);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return ReadAccount(s);
}

std::optional<AccountRecord> ServerStore::FindAccountById(const std::string& userId) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_, "SELECT user_id, email, display_name, password_hash FROM accounts WHERE user_id = ?1");
  if (!s.ok()) return std::nullopt;
  s.Text(1, userId);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return ReadAccount(s);
}

bool ServerStore::AddSession(const std::string& id, const std::string& secretHash, const std::string& userId,
                             double created, double expires) {
  std::lock_guard<std::mutex> lock(mutex_);
  Stmt s(db_, "INSERT INTO sessions(id, secret_hash, user_id, created, expires) VALUES(?1, ?2, ?3, ?4, ?5)");
  if (!s.ok()) return false;
  s.Text(1, id).Text(2, secretHash).Text(3, userId).Real(4, created).Real(5, expires);
  return s.Step() == SQLITE_DONE;
}

std::optional<ServerStore::Session> ServerStore::FindSession(const std::string& id, double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A session with expires 500 is found at now 499.9 and no longer at 500. To the caller an
  // expired id looks the same as an unknown one.
  Stmt s(db_, "SELECT user_id, secret_hash FROM sessions WHERE id = ?1 AND expires > ?2");
  if (!s.ok()) return std::nullopt;
  s.Text(1, id).Real(2, now);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return Session{s.ColText(0), s.ColText(1)};
}

}  // namespace ash::server::http
