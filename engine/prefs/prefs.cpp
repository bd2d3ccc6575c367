#include "engine/prefs/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <condition_variable>
#include <mutex>
#include <atomic>
#include <chrono>

#include "engine/core/log.h"

namespace ash {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;  // another instance briefly holding the write lock

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "type TEXT CHECK(type IN ('int','float','string')), value)";

// One prepared statement, reset and unbound after every use so it never holds a read lock.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  bool Prepare(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK) return true;
    log::error("prefs: cannot prepare '{}': {}", sql, sqlite3_errmsg(db));
    return false;
  }
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the scope that used it ends.
class Use {
 public:
  explicit Use(const Statement& s) : stmt_(s.get()) {}
  ~Use() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
  const int size = sqlite3_column_bytes(s, column);
  return bytes ? std::string(bytes, size_t(size)) : std::string();
}

// Shortest text that reads back as the same float ("%.9g").
std::string FloatText(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(value));
  return buf;
}

// The value of a row of type float; SQLite keeps a NaN REAL as NULL, so NULL reads as NaN.
std::optional<float> FloatColumn(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER: return float(sqlite3_column_double(s, column));
    case SQLITE_NULL: return NAN;
    default: return std::nullopt;
  }
}

std::optional<PrefsStore::Type> TypeFromName(const std::string& name) {
  if (name == "int") return PrefsStore::Type::Int;
  if (name == "float") return PrefsStore::Type::Float;
  if (name == "string") return PrefsStore::Type::String;
  return std::nullopt;
}

// What opening a file came to. `Damaged` means the file itself is at fault and may be moved
// aside; `Failed` means something else went wrong (busy, I/O, memory) and the file is kept.
enum class OpenResult { Ok, Damaged, Failed };

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Connection {
  sqlite3* db = nullptr;
  std::string problem;  // why the open did not come to Ok
};

// Runs a statement that returns rows of one text column; `first` gets the first row's text.
int RunPragma(sqlite3* db, const char* sql, std::string* first) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool gotFirst = false;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (!gotFirst && first) *first = ColumnText(s, 0);
    gotFirst = true;
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks that an existing `prefs` table has our columns, and that a file without one holds no
// other tables (then it is some other program's database, not ours).
bool SchemaMatches(sqlite3* db, std::string* problem) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &s, nullptr);
  std::vector<std::pair<std::string, int>> columns;
  while (s && sqlite3_step(s) == SQLITE_ROW) columns.emplace_back(ColumnText(s, 0), sqlite3_column_int(s, 1));
  sqlite3_finalize(s);
  if (!columns.empty()) {
    const bool ok = columns.size() == 3 && columns[0] == std::pair<std::string, int>{"key", 1} &&
                    columns[1] == std::pair<std::string, int>{"type", 0} &&
                    columns[2] == std::pair<std::string, int>{"value", 0};
    if (!ok) *problem = "table 'prefs' does not have the columns (key PRIMARY KEY, type, value)";
    return ok;
  }
  std::string otherTable;
  RunPragma(db, "SELECT name FROM sqlite_schema WHERE type = 'table' LIMIT 1", &otherTable);
  if (otherTable.empty()) return true;
  *problem = "no table 'prefs' but a table '" + otherTable + "'";
  return false;
}

void CloseKeepingFiles(sqlite3* db) {
  // A damaged file is evidence: closing must not checkpoint into it or remove its -wal.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db);
}

OpenResult OpenFile(const std::string& path, Connection& out) {
  std::error_code ec;
  const bool existed = fs::exists(fs::symlink_status(path, ec));
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    out.problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return existed ? OpenResult::Damaged : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  auto fail = [&](int code, std::string problem) {
    out.problem = std::move(problem);
    const bool damaged = IsDamageCode(code);
    if (damaged) CloseKeepingFiles(db);
    else sqlite3_close_v2(db);
    return damaged ? OpenResult::Damaged : OpenResult::Failed;
  };

  if (sqlite3_db_readonly(db, "main") == 1) {
    // Permissions or a read-only file system, not damage: the file stays where it is.
    out.problem = "the file cannot be written (check its permissions and the file system)";
    CloseKeepingFiles(db);
    return OpenResult::Failed;
  }
  // Read-only checks first, so a file that turns out not to be ours is left as it was found.
  std::string verdict;
  rc = RunPragma(db, "PRAGMA quick_check", &verdict);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + verdict);
  std::string schemaProblem;
  if (!SchemaMatches(db, &schemaProblem)) return fail(SQLITE_CORRUPT, schemaProblem);

  std::string mode;
  rc = RunPragma(db, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  if (mode != "wal") return fail(SQLITE_ERROR, "cannot switch to WAL journal (got '" + mode + "')");
  rc = RunPragma(db, "PRAGMA synchronous=FULL", nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  out.db = db;
  return OpenResult::Ok;
}

// Renames `path` and its -wal/-shm companions to `<path>.corrupt-<unix seconds>[.n]`, never
// replacing an earlier copy. Returns the new main path, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string* error) {
  const std::string stamp = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string target = stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)) || fs::exists(fs::symlink_status(target + "-wal", ec));
       ++n)
    target = stamp + "." + std::to_string(n);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, target + suffix, ec);
    if (ec) {
      *error = "cannot move '" + from + "' to '" + target + suffix + "': " + ec.message();
      return {};
    }
  }
  return target;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

struct PrefsStore::Impl {
  sqlite3* db = nullptr;
  std::string path;
  Statement get, set, has, remove, removeAll, list, begin, commit, rollback;

  // close_v2 defers the close until the statements below are finalized by their destructors.
  ~Impl() {
    sqlite3_close_v2(workerDb);
    sqlite3_close_v2(db);
  }

  bool PrepareAll() {
    return get.Prepare(db, "SELECT type, value FROM prefs WHERE key = ?1") &&
           set.Prepare(db,
                       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value") &&
           has.Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1") &&
           remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1") &&
           removeAll.Prepare(db, "DELETE FROM prefs") &&
           list.Prepare(db, "SELECT key, type, value FROM prefs ORDER BY key") &&
           begin.Prepare(db, "BEGIN IMMEDIATE") && commit.Prepare(db, "COMMIT") &&
           rollback.Prepare(db, "ROLLBACK");
  }

  // Steps a write statement whose parameters are bound; the statement is its own transaction.
  // `what` and `key` only name the write in the error line (logged unless writes are kept:
  // then the keeping logs once).
  bool RunWrite(sqlite3_stmt* s, const char* what, const std::string& key) {
    if (!s) return false;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    lastProblem = sqlite3_errmsg(db);
    if (!keeping) log::error("prefs: {} '{}' failed in '{}': {}", what, key, path, lastProblem);
    return false;
  }

  // ---- kept writes (KeepWritesThatFail) ----
  struct Op {
    enum Kind { Set, Delete, DeleteAll } kind = Set;
    PrefsBatch::Write write;
  };
  struct KeptEntry {
    PrefsBatch::Write write;
    bool deleted = false;
    uint64_t seq = 0;  // of its latest write
  };
  bool keeping = false;
  std::string lastProblem;  // main thread: why the last write failed
  mutable std::mutex keptMutex;
  std::vector<KeptEntry> kept;  // guarded; one entry per key, in first-write order
  bool keptDeleteAll = false;   // guarded; every key was deleted before the kept entries
  uint64_t deleteAllSeq = 0, nextSeq = 1;  // guarded
  std::atomic<size_t> keptCount{0};
  std::thread worker;
  std::condition_variable wake;
  bool stopWorker = false;  // guarded
  sqlite3* workerDb = nullptr;  // used under storeMutex only
  std::mutex storeMutex;

  // ---- writes that may wait (CommitLater) ----
  std::vector<PrefsBatch::Write> later;  // main thread; one entry per key, its newest value

  const PrefsBatch::Write* LaterFor(const std::string& key) const {
    for (const PrefsBatch::Write& w : later)
      if (w.key == key) return &w;
    return nullptr;
  }

  void AddLater(const PrefsBatch::Write& write) {
    for (PrefsBatch::Write& w : later)
      if (w.key == write.key) {
        w = write;
        return;
      }
    later.push_back(write);
  }

  // Every change goes this way, with the writes waiting in `later` ahead of it in the same
  // transaction (so a purchase also stores the counters before it, and the order holds). Made
  // at once on the main connection, unless writes are kept (then it joins them, so the order
  // holds) or it fails while keeping (then it is kept). A change of nothing but values the file
  // already holds is already stored: no transaction, no sync.
  bool Apply(const std::vector<Op>& ops) {
    std::vector<Op> all;
    all.reserve(later.size() + ops.size());
    for (const PrefsBatch::Write& w : later) all.push_back(Op{Op::Set, w});
    all.insert(all.end(), ops.begin(), ops.end());
    if (all.empty()) return true;
    if (keeping && keptCount.load() > 0) {
      Keep(all);
      later.clear();
      return true;
    }
    if (later.empty() && AlreadyStored(ops)) return true;
    if (RunTransaction(all)) {
      later.clear();
      return true;
    }
    if (!keeping) return false;  // the writes in `later` still wait; this change failed
    Keep(all);
    later.clear();
    return true;
  }

  // One change on the main connection, inside the caller's transaction or as its own.
  bool RunOp(const Op& op) {
    switch (op.kind) {
      case Op::Set: {
        Use s(set);
        if (!*s) return false;
        BindText(*s, 1, op.write.key);
        sqlite3_bind_text(*s, 2, TypeName(op.write.type), -1, SQLITE_STATIC);
        BindEntry(*s, 3, op.write);
        return RunWrite(*s, "writing", op.write.key);
      }
      case Op::Delete: {
        Use s(remove);
        if (!*s) return false;
        BindText(*s, 1, op.write.key);
        return RunWrite(*s, "deleting", op.write.key);
      }
      case Op::DeleteAll: {
        Use s(removeAll);
        return RunWrite(*s, "deleting", "every key");
      }
    }
    return false;
  }

  // All of `ops` or none: one statement on its own, several in one BEGIN IMMEDIATE … COMMIT.
  bool RunTransaction(const std::vector<Op>& ops) {
    if (ops.size() == 1) return RunOp(ops[0]);
    if (!Step(begin, "starting a transaction for")) return false;
    bool ok = true;
    for (const Op& op : ops)
      if (!(ok = RunOp(op))) break;
    if (ok) ok = Step(commit, "committing");
    // A failed COMMIT may leave the transaction open (busy); rolling back ends it either way.
    if (!ok && !sqlite3_get_autocommit(db)) Step(rollback, "rolling back");
    return ok;
  }

  // True when every op writes a key the file already holds with that type and value (a NaN
  // float matches a NaN). Deletes are never taken as stored.
  bool AlreadyStored(const std::vector<Op>& ops) const {
    for (const Op& op : ops)
      if (op.kind != Op::Set || !StoredEquals(op.write)) return false;
    return !ops.empty();
  }

  bool StoredEquals(const PrefsBatch::Write& w) const {
    Use s(get);
    if (!*s) return false;
    BindText(*s, 1, w.key);
    if (sqlite3_step(*s) != SQLITE_ROW || TypeFromName(ColumnText(*s, 0)) != w.type) return false;
    switch (w.type) {
      case Type::Int:
        return sqlite3_column_type(*s, 1) == SQLITE_INTEGER && sqlite3_column_int64(*s, 1) == w.intValue;
      case Type::Float: {
        const std::optional<float> f = FloatColumn(*s, 1);
        if (!f) return false;
        if (std::isnan(*f) || std::isnan(w.floatValue)) return std::isnan(*f) && std::isnan(w.floatValue);
        return std::memcmp(&*f, &w.floatValue, sizeof(float)) == 0;
      }
      case Type::String: {
        const int column = sqlite3_column_type(*s, 1);
        return (column == SQLITE_TEXT || column == SQLITE_BLOB) && ColumnText(*s, 1) == w.stringValue;
      }
    }
    return false;
  }

  static Op SetOp(const std::string& key, Type type) { return Op{Op::Set, PrefsBatch::Write{key, type, 0, 0, {}}}; }

  // What the kept writes say about `key`: nullopt when nothing, else the entry (deleted set when
  // the key is gone).
  std::optional<KeptEntry> KeptFor(const std::string& key) const {
    if (keptCount.load() == 0) return std::nullopt;
    std::lock_guard<std::mutex> lock(keptMutex);
    for (const KeptEntry& e : kept)
      if (e.write.key == key) return e;
    if (keptDeleteAll) return KeptEntry{{key, Type::Int, 0, 0, {}}, true, 0};
    return std::nullopt;
  }

  // Adds `ops` to the kept writes (coalescing keys) and wakes the worker.
  void Keep(const std::vector<Op>& ops) {
    {
      std::lock_guard<std::mutex> lock(keptMutex);
      const bool first = kept.empty() && !keptDeleteAll;
      for (const Op& op : ops) {
        const uint64_t seq = nextSeq++;
        if (op.kind == Op::DeleteAll) {
          kept.clear();
          keptDeleteAll = true;
          deleteAllSeq = seq;
          continue;
        }
        KeptEntry entry{op.write, op.kind == Op::Delete, seq};
        bool replaced = false;
        for (KeptEntry& e : kept)
          if (e.write.key == op.write.key) {
            e = entry;
            replaced = true;
          }
        if (!replaced) kept.push_back(entry);
      }
      keptCount = kept.size() + (keptDeleteAll ? 1 : 0);
      if (first)
        log::warn("prefs: cannot write '{}' now ({}); keeping the writes and retrying every {} s", path,
                  lastProblem, kRetrySeconds);
    }
    if (!worker.joinable()) worker = std::thread([this] { WorkerLoop(); });
    wake.notify_one();
  }

  void WorkerLoop() {
    std::unique_lock<std::mutex> lock(keptMutex);
    while (!stopWorker) {
      wake.wait_for(lock, std::chrono::duration<double>(kRetrySeconds));
      if (stopWorker || keptCount.load() == 0) continue;
      lock.unlock();
      const bool stored = StoreKept(1000);
      lock.lock();
      if (stored && keptCount.load() == 0) log::info("prefs: the kept writes are stored in '{}'", path);
    }
  }

  // One attempt to store every kept write in one transaction on the worker's own connection,
  // waiting up to `busyMs` for a lock. Entries written again meanwhile stay kept.
  bool StoreKept(int busyMs) {
    std::lock_guard<std::mutex> storing(storeMutex);
    std::vector<KeptEntry> snapshot;
    bool deleteAll = false;
    uint64_t deleteAllAt = 0;
    {
      std::lock_guard<std::mutex> lock(keptMutex);
      snapshot = kept;
      deleteAll = keptDeleteAll;
      deleteAllAt = deleteAllSeq;
    }
    if (snapshot.empty() && !deleteAll) return true;
    if (!workerDb) {
      if (sqlite3_open_v2(path.c_str(), &workerDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(workerDb);
        workerDb = nullptr;
        return false;
      }
      sqlite3_exec(workerDb, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(workerDb, busyMs);
    auto exec = [&](const char* sql) { return sqlite3_exec(workerDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    bool ok = exec("BEGIN IMMEDIATE");
    if (ok && deleteAll) ok = exec("DELETE FROM prefs");
    for (size_t i = 0; ok && i < snapshot.size(); ++i) {
      const KeptEntry& e = snapshot[i];
      sqlite3_stmt* st = nullptr;
      const char* sql = e.deleted ? "DELETE FROM prefs WHERE key = ?1"
                                  : "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
      ok = sqlite3_prepare_v2(workerDb, sql, -1, &st, nullptr) == SQLITE_OK;
      if (ok) {
        BindText(st, 1, e.write.key);
        if (!e.deleted) {
          sqlite3_bind_text(st, 2, TypeName(e.write.type), -1, SQLITE_STATIC);
          BindEntry(st, 3, e.write);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
      }
      sqlite3_finalize(st);
    }
    if (ok) ok = exec("COMMIT");
    if (!ok) {
      if (!sqlite3_get_autocommit(workerDb)) exec("ROLLBACK");
      return false;
    }
    std::lock_guard<std::mutex> lock(keptMutex);
    if (deleteAll && deleteAllSeq == deleteAllAt) keptDeleteAll = false;
    for (const KeptEntry& done : snapshot)
      for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].write.key == done.write.key && kept[i].seq == done.seq) {
          kept.erase(kept.begin() + long(i));
          break;
        }
    keptCount = kept.size() + (keptDeleteAll ? 1 : 0);
    return true;
  }

  void StopWorker() {
    {
      std::lock_guard<std::mutex> lock(keptMutex);
      stopWorker = true;
    }
    wake.notify_one();
    if (worker.joinable()) worker.join();
  }

  // Runs the lookup for `key`; true with the statement on the row when the key holds `want`.
  bool Find(sqlite3_stmt* s, const std::string& key, Type want) const {
    if (!s) return false;
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return TypeFromName(ColumnText(s, 0)) == want;
    if (rc != SQLITE_DONE) log::error("prefs: reading '{}' failed in '{}': {}", key, path, sqlite3_errmsg(db));
    return false;
  }

  bool Step(const Statement& st, const char* what) {
    Use s(st);
    return RunWrite(*s, what, "a batch");
  }

  // Binds one batch entry's value to parameter `i`.
  static void BindEntry(sqlite3_stmt* s, int i, const PrefsBatch::Write& w) {
    switch (w.type) {
      case Type::Int: sqlite3_bind_int64(s, i, w.intValue); break;
      case Type::Float: sqlite3_bind_double(s, i, double(w.floatValue)); break;
      case Type::String: BindText(s, i, w.stringValue); break;
    }
  }

};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() {
  if (!impl_->later.empty() && !impl_->Apply({}))
    log::error("prefs: {} writes that waited could not be stored in '{}' and are lost", impl_->later.size(),
               impl_->path);
  impl_->StopWorker();
  if (impl_->keptCount.load() == 0) return;
  if (!FlushKept(kExitFlushSeconds))
    log::error("prefs: {} kept writes could not be stored in '{}' and are lost", impl_->keptCount.load(),
               impl_->path);
}

void PrefsStore::KeepWritesThatFail() {
  if (impl_->path == ":memory:") return;  // nothing another program can lock
  impl_->keeping = true;
  sqlite3_busy_timeout(impl_->db, 0);  // a lock held elsewhere fails at once; the worker waits
}

size_t PrefsStore::keptWrites() const { return impl_->keptCount.load(); }

bool PrefsStore::FlushKept(double seconds) {
  if (impl_->keptCount.load() == 0) return true;
  impl_->StoreKept(int(seconds * 1000));
  return impl_->keptCount.load() == 0;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& dir, std::string* error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    SetError(error, "cannot create the directory '" + dir + "'" + (ec ? ": " + ec.message() : ""));
    return nullptr;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    SetError(error, "the directory '" + dir + "' cannot be written: " + std::strerror(errno));
    return nullptr;
  }
  const std::string path = (fs::path(dir) / "prefs.db").string();
  // A store this user may not read or write is not damaged: say so and leave it as it is.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string file = path + suffix;
    if (fs::exists(fs::symlink_status(file, ec)) && ::access(file.c_str(), R_OK | W_OK) != 0 &&
        (errno == EACCES || errno == EPERM)) {
      SetError(error, "the preference store '" + file + "' cannot be read or written by this user: " +
                          std::strerror(errno) + " (fix its permissions; it is left as it is)");
      return nullptr;
    }
  }

  Connection conn;
  OpenResult result = OpenFile(path, conn);
  if (result == OpenResult::Damaged) {
    std::string moveError;
    const std::string aside = MoveAside(path, &moveError);
    if (aside.empty()) {
      SetError(error, "preference store '" + path + "' is unreadable (" + conn.problem + ") and " + moveError);
      return nullptr;
    }
    log::error("prefs: '{}' is unreadable ({}); moved it to '{}' and started a fresh store", path, conn.problem,
               aside);
    conn = Connection{};
    result = OpenFile(path, conn);
  }
  if (result != OpenResult::Ok) {
    SetError(error, "cannot open the preference store '" + path + "': " + conn.problem);
    return nullptr;
  }

  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->impl_->db = conn.db;
  store->impl_->path = path;
  if (!store->impl_->PrepareAll()) {
    SetError(error, "cannot use the preference store '" + path + "': " + sqlite3_errmsg(conn.db));
    return nullptr;
  }
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  Impl& impl = *store->impl_;
  impl.path = ":memory:";
  if (sqlite3_open_v2(":memory:", &impl.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(impl.db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !impl.PrepareAll())
    log::error("prefs: cannot create an in-memory store: {}", sqlite3_errmsg(impl.db));
  return store;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
  if (const PrefsBatch::Write* w = impl_->LaterFor(key))
    return w->type == Type::Int ? int(w->intValue) : defaultValue;
  if (auto k = impl_->KeptFor(key))
    return !k->deleted && k->write.type == Type::Int ? int(k->write.intValue) : defaultValue;
  Use s(impl_->get);
  if (!impl_->Find(*s, key, Type::Int) || sqlite3_column_type(*s, 1) != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(*s, 1);
  if (value < INT_MIN || value > INT_MAX) {
    log::warn("prefs: '{}' holds {}, outside the int range; using the default {}", key, value, defaultValue);
    return defaultValue;
  }
  return int(value);
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  if (const PrefsBatch::Write* w = impl_->LaterFor(key)) return w->type == Type::Float ? w->floatValue : defaultValue;
  if (auto k = impl_->KeptFor(key)) return !k->deleted && k->write.type == Type::Float ? k->write.floatValue : defaultValue;
  Use s(impl_->get);
  if (!impl_->Find(*s, key, Type::Float)) return defaultValue;
  return FloatColumn(*s, 1).value_or(defaultValue);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  if (const PrefsBatch::Write* w = impl_->LaterFor(key))
    return w->type == Type::String ? w->stringValue : defaultValue;
  if (auto k = impl_->KeptFor(key))
    return !k->deleted && k->write.type == Type::String ? k->write.stringValue : defaultValue;
  Use s(impl_->get);
  if (!impl_->Find(*s, key, Type::String)) return defaultValue;
  const int column = sqlite3_column_type(*s, 1);
  if (column != SQLITE_TEXT && column != SQLITE_BLOB) return defaultValue;
  return ColumnText(*s, 1);
}

namespace {
std::string ValueText(const PrefsBatch::Write& w) {
  switch (w.type) {
    case PrefsStore::Type::Int: return std::to_string(w.intValue);
    case PrefsStore::Type::Float: return FloatText(w.floatValue);
    case PrefsStore::Type::String: return w.stringValue;
  }
  return {};
}
}  // namespace

bool PrefsStore::SetInt(const std::string& key, int value) {
  Impl::Op op = Impl::SetOp(key, Type::Int);
  op.write.intValue = value;
  if (!impl_->Apply({op})) return false;
  if (onWrite) onWrite(key, Type::Int, std::to_string(value));
  return true;
}

bool PrefsStore::SetFloat(const std::string& key, float value) {
  Impl::Op op = Impl::SetOp(key, Type::Float);
  op.write.floatValue = value;
  if (!impl_->Apply({op})) return false;
  if (onWrite) onWrite(key, Type::Float, FloatText(value));
  return true;
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
  Impl::Op op = Impl::SetOp(key, Type::String);
  op.write.stringValue = value;
  if (!impl_->Apply({op})) return false;
  if (onWrite) onWrite(key, Type::String, value);
  return true;
}

bool PrefsStore::Commit(const PrefsBatch& batch) {
  if (batch.empty()) return true;
  std::vector<Impl::Op> ops;
  ops.reserve(batch.writes().size());
  for (const PrefsBatch::Write& w : batch.writes()) ops.push_back(Impl::Op{Impl::Op::Set, w});
  if (!impl_->Apply(ops)) return false;
  if (onWrite)
    for (const PrefsBatch::Write& w : batch.writes()) onWrite(w.key, w.type, ValueText(w));
  return true;
}

bool PrefsStore::CommitLater(const PrefsBatch& batch) {
  Impl& impl = *impl_;
  std::vector<Impl::Op> keep;
  for (const PrefsBatch::Write& w : batch.writes()) {
    if (impl.keeping && impl.keptCount.load() > 0) keep.push_back(Impl::Op{Impl::Op::Set, w});
    else if (impl.LaterFor(w.key) || !impl.StoredEquals(w)) impl.AddLater(w);  // else already stored
  }
  if (!keep.empty()) impl.Keep(keep);
  if (onWrite)
    for (const PrefsBatch::Write& w : batch.writes()) onWrite(w.key, w.type, ValueText(w));
  return true;
}

bool PrefsStore::StoreLaterWrites() { return impl_->Apply({}); }

size_t PrefsStore::laterWrites() const { return impl_->later.size(); }

PrefsBatch& PrefsBatch::SetInt(const std::string& key, int value) {
  writes_.push_back({key, PrefsStore::Type::Int, value, 0, {}});
  return *this;
}
PrefsBatch& PrefsBatch::SetFloat(const std::string& key, float value) {
  writes_.push_back({key, PrefsStore::Type::Float, 0, value, {}});
  return *this;
}
PrefsBatch& PrefsBatch::SetString(const std::string& key, const std::string& value) {
  writes_.push_back({key, PrefsStore::Type::String, 0, 0, value});
  return *this;
}

bool PrefsStore::HasKey(const std::string& key) const {
  if (impl_->LaterFor(key)) return true;
  if (auto k = impl_->KeptFor(key)) return !k->deleted;
  Use s(impl_->has);
  if (!*s) return false;
  BindText(*s, 1, key);
  return sqlite3_step(*s) == SQLITE_ROW;
}

bool PrefsStore::DeleteKey(const std::string& key) {
  return impl_->Apply({Impl::Op{Impl::Op::Delete, PrefsBatch::Write{key, Type::Int, 0, 0, {}}}});
}

bool PrefsStore::DeleteAll() {
  return impl_->Apply({Impl::Op{Impl::Op::DeleteAll, {}}});
}

std::vector<PrefsStore::Entry> PrefsStore::List() const {
  std::vector<Entry> entries;
  Use s(impl_->list);
  if (!*s) return entries;
  int rc;
  while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
    Entry e{ColumnText(*s, 0), Type::String, {}};
    const std::optional<Type> type = TypeFromName(ColumnText(*s, 1));
    if (!type) continue;  // a NULL type passes the CHECK; such a row is unreadable by every getter
    e.type = *type;
    if (e.type == Type::Int) e.value = std::to_string(sqlite3_column_int64(*s, 2));
    else if (e.type == Type::Float) e.value = FloatText(FloatColumn(*s, 2).value_or(NAN));
    else e.value = ColumnText(*s, 2);
    entries.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) log::error("prefs: listing '{}' failed: {}", impl_->path, sqlite3_errmsg(impl_->db));
  if (impl_->keptCount.load() == 0 && impl_->later.empty()) return entries;
  auto overlay = [&entries](const PrefsBatch::Write& w, bool deleted) {
    std::erase_if(entries, [&](const Entry& e) { return e.key == w.key; });
    if (!deleted) entries.push_back(Entry{w.key, w.type, ValueText(w)});
  };
  {
    // The kept writes over what is on disk, the waiting ones over both.
    std::lock_guard<std::mutex> lock(impl_->keptMutex);
    if (impl_->keptDeleteAll) entries.clear();
    for (const Impl::KeptEntry& k : impl_->kept) overlay(k.write, k.deleted);
  }
  for (const PrefsBatch::Write& w : impl_->later) overlay(w, false);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

const std::string& PrefsStore::path() const { return impl_->path; }

const char* PrefsStore::TypeName(Type t) {
  switch (t) {
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
  }
  return "string";
}

// ---- PlayerPrefs -------------------------------------------------------------------------------

namespace {
PrefsStore* g_bound = nullptr;  // the app's open store; null before start and after shutdown

void WarnDropped(const char* what, const std::string& key) {
  log::warn("prefs: no store bound; {} '{}' dropped", what, key);
}
}  // namespace

void PlayerPrefs::Bind(PrefsStore* store) { g_bound = store; }
PrefsStore* PlayerPrefs::bound() { return g_bound; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return g_bound ? g_bound->GetInt(key, defaultValue) : defaultValue;
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return g_bound ? g_bound->GetFloat(key, defaultValue) : defaultValue;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return g_bound ? g_bound->GetString(key, defaultValue) : defaultValue;
}
bool PlayerPrefs::SetInt(const std::string& key, int value) {
  if (g_bound) return g_bound->SetInt(key, value);
  WarnDropped("write of", key);
  return false;
}
bool PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (g_bound) return g_bound->SetFloat(key, value);
  WarnDropped("write of", key);
  return false;
}
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (g_bound) return g_bound->SetString(key, value);
  WarnDropped("write of", key);
  return false;
}
bool PlayerPrefs::HasKey(const std::string& key) { return g_bound && g_bound->HasKey(key); }
bool PlayerPrefs::DeleteKey(const std::string& key) {
  if (g_bound) return g_bound->DeleteKey(key);
  WarnDropped("delete of", key);
  return false;
}
bool PlayerPrefs::DeleteAll() {
  if (g_bound) return g_bound->DeleteAll();
  WarnDropped("delete of", "every key");
  return false;
}
bool PlayerPrefs::Commit(const PrefsBatch& batch) {
  if (g_bound) return g_bound->Commit(batch);
  for (const PrefsBatch::Write& w : batch.writes()) WarnDropped("write of", w.key);
  return false;
}
bool PlayerPrefs::CommitLater(const PrefsBatch& batch) {
  if (g_bound) return g_bound->CommitLater(batch);
  for (const PrefsBatch::Write& w : batch.writes()) WarnDropped("write of", w.key);
  return false;
}
bool PlayerPrefs::SetIntLater(const std::string& key, int value) { return CommitLater(PrefsBatch().SetInt(key, value)); }
bool PlayerPrefs::SetFloatLater(const std::string& key, float value) {
  return CommitLater(PrefsBatch().SetFloat(key, value));
}
bool PlayerPrefs::SetStringLater(const std::string& key, const std::string& value) {
  return CommitLater(PrefsBatch().SetString(key, value));
}

}  // namespace ash
