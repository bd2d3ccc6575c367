#include "engine/prefs/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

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
    out.problem = "the file cannot be written";
    CloseKeepingFiles(db);
    return OpenResult::Damaged;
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
  ~Impl() { sqlite3_close_v2(db); }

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
  // `what` and `key` only name the write in the error line.
  bool RunWrite(sqlite3_stmt* s, const char* what, const std::string& key) {
    if (!s) return false;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    log::error("prefs: {} '{}' failed in '{}': {}", what, key, path, sqlite3_errmsg(db));
    return false;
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

  template <typename BindValue>
  bool Write(const std::string& key, Type type, BindValue bindValue) {
    Use s(set);
    if (!*s) return false;
    BindText(*s, 1, key);
    sqlite3_bind_text(*s, 2, TypeName(type), -1, SQLITE_STATIC);
    bindValue(*s, 3);
    return RunWrite(*s, "writing", key);
  }
};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;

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
  Use s(impl_->get);
  if (!impl_->Find(*s, key, Type::Float)) return defaultValue;
  return FloatColumn(*s, 1).value_or(defaultValue);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  Use s(impl_->get);
  if (!impl_->Find(*s, key, Type::String)) return defaultValue;
  const int column = sqlite3_column_type(*s, 1);
  if (column != SQLITE_TEXT && column != SQLITE_BLOB) return defaultValue;
  return ColumnText(*s, 1);
}

bool PrefsStore::SetInt(const std::string& key, int value) {
  if (!impl_->Write(key, Type::Int, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, value); }))
    return false;
  if (onWrite) onWrite(key, Type::Int, std::to_string(value));
  return true;
}

bool PrefsStore::SetFloat(const std::string& key, float value) {
  if (!impl_->Write(key, Type::Float, [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, double(value)); }))
    return false;
  if (onWrite) onWrite(key, Type::Float, FloatText(value));
  return true;
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
  if (!impl_->Write(key, Type::String, [&value](sqlite3_stmt* s, int i) { BindText(s, i, value); })) return false;
  if (onWrite) onWrite(key, Type::String, value);
  return true;
}

bool PrefsStore::Commit(const PrefsBatch& batch) {
  if (batch.empty()) return true;
  Impl& impl = *impl_;
  if (!impl.Step(impl.begin, "starting a transaction for")) return false;
  bool ok = true;
  for (const PrefsBatch::Write& w : batch.writes()) {
    ok = impl.Write(w.key, w.type, [&w](sqlite3_stmt* s, int i) { Impl::BindEntry(s, i, w); });
    if (!ok) break;
  }
  if (ok) ok = impl.Step(impl.commit, "committing");
  if (!ok) {
    // A failed COMMIT may leave the transaction open (busy); rolling back ends it either way.
    if (!sqlite3_get_autocommit(impl.db)) impl.Step(impl.rollback, "rolling back");
    return false;
  }
  if (onWrite)
    for (const PrefsBatch::Write& w : batch.writes()) {
      switch (w.type) {
        case Type::Int: onWrite(w.key, w.type, std::to_string(w.intValue)); break;
        case Type::Float: onWrite(w.key, w.type, FloatText(w.floatValue)); break;
        case Type::String: onWrite(w.key, w.type, w.stringValue); break;
      }
    }
  return true;
}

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
  Use s(impl_->has);
  if (!*s) return false;
  BindText(*s, 1, key);
  return sqlite3_step(*s) == SQLITE_ROW;
}

bool PrefsStore::DeleteKey(const std::string& key) {
  Use s(impl_->remove);
  if (!*s) return false;
  BindText(*s, 1, key);
  return impl_->RunWrite(*s, "deleting", key);
}

bool PrefsStore::DeleteAll() {
  Use s(impl_->removeAll);
  return impl_->RunWrite(*s, "deleting", "every key");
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

}  // namespace ash
