// Writes that cannot be made now: a store locked by another program and a full disk keep the
// game's writes (readable at once, coalesced, in order) and store them once writable again;
// a stream of writes killed with SIGKILL loses no acknowledged write and leaves a sound file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/prefs.h"
#include "store_fixture.h"

namespace ash {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using prefs_test::TempDir;

// Another program's connection holding the store's write lock until released.
struct ForeignLock {
  sqlite3* db = nullptr;
  explicit ForeignLock(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Release() {
    if (!db) return;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    db = nullptr;
  }
  ~ForeignLock() { Release(); }
};

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string verdict = "(no answer)";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return verdict;
}

// Waits (at most `seconds`) until nothing is kept.
bool WaitStored(const PrefsStore& store, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (store.keptWrites() > 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return store.keptWrites() == 0;
}

TEST(PrefsKept, ALockedStoreKeepsTheWritesWithoutWaitingAndStoresThemWhenFree) {
  TempDir dir;
  auto store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  store->KeepWritesThatFail();
  store->SetInt("AshgraveCASH", 10);
  ForeignLock lock(dir.db());

  const auto start = Clock::now();
  for (int i = 1; i <= 20; ++i) EXPECT_TRUE(store->SetInt("AshgraveCASH", 10 + i));  // coalesced into one
  EXPECT_TRUE(store->Commit(PrefsBatch().SetInt("granade", 3).SetInt("Ashgravegold", 500)));
  EXPECT_TRUE(store->SetString("AshgravePRIMARYWEAPON", "GUN4"));
  EXPECT_TRUE(store->DeleteKey("granade"));
  // The old code waited 2 s on the lock for each of these 23 writes.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0) << "the writes waited for the lock";

  EXPECT_EQ(store->keptWrites(), 4u) << "one per key";
  EXPECT_EQ(store->GetInt("AshgraveCASH", 0), 30) << "reads see the kept values";
  EXPECT_EQ(store->GetInt("granade", -1), -1);
  EXPECT_FALSE(store->HasKey("granade"));
  EXPECT_EQ(store->GetString("AshgravePRIMARYWEAPON", ""), "GUN4");
  EXPECT_EQ(store->List().size(), 3u);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // retries while locked
  EXPECT_EQ(store->keptWrites(), 4u);

  lock.Release();
  ASSERT_TRUE(WaitStored(*store, 10)) << "the kept writes were not stored once the lock was free";
  auto other = PrefsStore::Open(dir.path);  // what another start would read
  ASSERT_TRUE(other);
  EXPECT_EQ(other->GetInt("AshgraveCASH", 0), 30);
  EXPECT_EQ(other->GetInt("Ashgravegold", 0), 500);
  EXPECT_FALSE(other->HasKey("granade"));
  EXPECT_EQ(other->GetString("AshgravePRIMARYWEAPON", ""), "GUN4");
}

TEST(PrefsKept, WaitingWritesThatMeetALockAreKeptInOrder) {
  TempDir dir;
  auto store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  store->KeepWritesThatFail();
  store->CommitLater(PrefsBatch().SetInt("zombiekillno", 1));
  ForeignLock lock(dir.db());
  EXPECT_TRUE(store->Commit(PrefsBatch().SetInt("Ashgravegold", 500)));  // fails now: kept, with the counter
  EXPECT_EQ(store->laterWrites(), 0u);
  EXPECT_EQ(store->keptWrites(), 2u);
  store->CommitLater(PrefsBatch().SetInt("zombiekillno", 2));  // joins the kept writes
  EXPECT_EQ(store->keptWrites(), 2u);
  EXPECT_EQ(store->GetInt("zombiekillno", 0), 2);
  lock.Release();
  ASSERT_TRUE(WaitStored(*store, 10));
  auto other = PrefsStore::Open(dir.path);
  EXPECT_EQ(other->GetInt("zombiekillno", 0), 2);
  EXPECT_EQ(other->GetInt("Ashgravegold", 0), 500);
}

TEST(PrefsKept, KeptWritesAreStoredWhenTheStoreCloses) {
  TempDir dir;
  {
    auto store = PrefsStore::Open(dir.path);
    ASSERT_TRUE(store);
    store->KeepWritesThatFail();
    ForeignLock lock(dir.db());
    store->SetInt("Ashgravegold", 7);
    ASSERT_EQ(store->keptWrites(), 1u);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lock.Release();
    });
    store.reset();  // at exit: waits for the lock a while, then stores
    release.join();
  }
  auto store = PrefsStore::Open(dir.path);
  EXPECT_EQ(store->GetInt("Ashgravegold", 0), 7);
}

TEST(PrefsKept, WithoutKeepingAFailedWriteReportsFailure) {
  TempDir dir;
  auto store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  ForeignLock lock(dir.db());
  EXPECT_FALSE(store->Commit(PrefsBatch().SetInt("a", 1).SetInt("b", 2)));  // after the busy wait
  lock.Release();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->keptWrites(), 0u);
}

// A child whose files may grow only a little (RLIMIT_FSIZE): the writes that do not fit are kept,
// and stored once the limit is lifted. Exit code 0 when all went as expected.
[[noreturn]] void FillTheDiskChild(const std::string& dir) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing
  auto store = PrefsStore::Open(dir);
  if (!store) _exit(2);
  store->KeepWritesThatFail();
  rlimit small{};
  getrlimit(RLIMIT_FSIZE, &small);
  const rlimit original = small;
  small.rlim_cur = fs::file_size(dir + "/prefs.db") + 64 * 1024;
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(3);
  const std::string big(16 * 1024, 'x');
  for (int i = 0; i < 40; ++i)
    if (!store->SetString("blob" + std::to_string(i), big + std::to_string(i))) _exit(4);
  if (store->keptWrites() == 0) _exit(5);  // the limit never bit: nothing was shown
  for (int i = 0; i < 40; ++i)
    if (store->GetString("blob" + std::to_string(i), "") != big + std::to_string(i)) _exit(6);
  if (setrlimit(RLIMIT_FSIZE, &original) != 0) _exit(7);
  if (!WaitStored(*store, 10)) _exit(8);
  _exit(0);
}

TEST(PrefsKept, AFullDiskKeepsTheWritesUntilThereIsRoom) {
  TempDir dir;
  { ASSERT_TRUE(PrefsStore::Open(dir.path)); }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) FillTheDiskChild(dir.path);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "see FillTheDiskChild for what the code means";
  auto store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(store->HasKey("blob" + std::to_string(i))) << i;
  EXPECT_EQ(IntegrityCheck(dir.db()), "ok");
}

TEST(PrefsDurability, EveryAcknowledgedWriteSurvivesAKill) {
  std::mt19937 rng(1224);
  for (int trial = 0; trial < 10; ++trial) {
    TempDir dir;
    const std::vector<int> acked = prefs_test::WriteUntilKilled(rng, [&](const auto& ack) {
      auto store = PrefsStore::Open(dir.path);
      for (int i = 0; store && i < 100000; ++i)
        if (store->SetInt("k" + std::to_string(i % 500), i) && !ack(i)) break;  // acknowledged after the commit returned
    });

    auto store = PrefsStore::Open(dir.path);
    ASSERT_TRUE(store) << trial;
    // The last acknowledged value of each key (a later unacknowledged one may also be there).
    std::map<std::string, int> last;
    for (int v : acked) last["k" + std::to_string(v % 500)] = v;
    for (const auto& [key, value] : last) {
      const int stored = store->GetInt(key, -1);
      EXPECT_TRUE(stored == value || stored == value + 500) << trial << " " << key << ": " << stored;
    }
    EXPECT_EQ(IntegrityCheck(dir.db()), "ok") << trial;
  }
}

// Exit code 0 when opening says what is wrong and moves nothing.
int OpenUnreadable(const std::string& dir) {
  std::string error;
  if (PrefsStore::Open(dir, &error)) return 2;
  if (error.find("Permission denied") == std::string::npos) return 3;
  if (!fs::exists(dir + "/prefs.db")) return 4;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("corrupt") != std::string::npos) return 5;
  return 0;
}

TEST(PrefsOpen, AStoreThatCannotBeReadForPermissionsStopsWithoutMovingIt) {
  TempDir dir;
  { ASSERT_TRUE(PrefsStore::Open(dir.path)); }
  fs::permissions(dir.db(), fs::perms::owner_read | fs::perms::owner_write);
  if (geteuid() != 0) {
    fs::permissions(dir.db(), fs::perms::none);
    EXPECT_EQ(OpenUnreadable(dir.path), 0);
    fs::permissions(dir.db(), fs::perms::owner_read | fs::perms::owner_write);
    return;
  }
  // Root reads every file: another user (nobody) meets the root-owned store in a shared folder.
  fs::permissions(dir.path, fs::perms::all);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? OpenUnreadable(dir.path) : 9);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see OpenUnreadable for what the code means";
}

}  // namespace
}  // namespace ash
