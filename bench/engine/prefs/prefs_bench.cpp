// Cost of one preference write (one committed, fully synced transaction) through the store,
// against the same statement on a bare SQLite connection. Runs in a fresh directory under
// $TMPDIR (or /tmp); point TMPDIR at the disk you care about.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// Writes cycle through these keys: pass 50 goes back to key 0, so the first 50 writes insert rows
// and the later ones update them.
constexpr int kKeys = 50;

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("AshgraveBenchKey" + std::to_string(i));
  return keys;
}

struct BenchDir {
  std::string path;
  BenchDir() {
    // mkdtemp fills in the X's in place and returns the same buffer, so the pattern has to be a
    // writable local string; path then takes its own copy.
    std::string pattern = (fs::temp_directory_path() / "ash-prefs-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() {
    // The error_code overload keeps a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void Prefs_Write_Ours(benchmark::State& state) {
  // Declared before the store so that it is destroyed after it: the directory goes only once the
  // store is gone.
  BenchDir dir;
  std::unique_ptr<ash::PrefsStore> store = ash::PrefsStore::Open(dir.path);
  if (!store) {
    state.SkipWithError("cannot open the store");
    return;
  }
  // Built ahead of the loop, so making the strings is not timed.
  const std::vector<std::string> keys = Keys();
  int i = 0;
  for (auto _ : state) {
    store->SetInt(keys[i % kKeys], i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Prefs_Write_Ours)->Unit(benchmark::kMicrosecond);

void Prefs_Write_RawSqlite(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  const std::string path = dir.path + "/prefs.db";
  // synchronous=FULL makes WAL mode sync the log at each commit; NORMAL would leave that to
  // checkpoints and make the writes look cheaper.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                   "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
                   "type TEXT CHECK(type IN ('int','float','string')), value)",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is read before the close. The handle needs
    // closing even when the open itself failed.
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* set = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, SQLITE_PREPARE_PERSISTENT, &set, nullptr);
  const std::vector<std::string> keys = Keys();
  int i = 0;
  for (auto _ : state) {
    const std::string& key = keys[i % kKeys];
    sqlite3_bind_text(set, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int64(set, 3, i);
    // No transaction is open around the step, so each one commits by itself before it returns
    // SQLITE_DONE.
    if (sqlite3_step(set) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    // A stepped statement must be reset before it takes new bindings; the reset alone would keep
    // the old values.
    sqlite3_reset(set);
    sqlite3_clear_bindings(set);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  // The statement goes first, because sqlite3_close refuses with SQLITE_BUSY while one is still
  // alive.
  sqlite3_finalize(set);
  sqlite3_close(db);
}
BENCHMARK(Prefs_Write_RawSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
