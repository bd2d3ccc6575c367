// Writes that may wait (counters, settings): read at once, stored with the next write that is
// stored now, at StoreLaterWrites or at close, never after a purchase that came later; writes of
// the value already stored cost no commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/prefs.h"
#include "store_fixture.h"

namespace ash {
namespace {

namespace fs = std::filesystem;

using prefs_test::TempDir;

// What another program sees in the file right now, through a connection of its own.
class Onlooker {
 public:
  explicit Onlooker(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
  ~Onlooker() { sqlite3_close(db_); }
  // The stored value as text, or "(none)".
  std::string Value(const std::string& key) const {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string v = "(none)";
    if (sqlite3_step(s) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return v;
  }
  // Changes each time another connection commits to the file.
  long long Version() const {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &s, nullptr);
    long long v = -1;
    if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(PrefsLater, WaitingWritesAreReadAtOnceAndStoredAtTheNextSafePoint) {
  TempDir dir;
  auto store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  std::vector<std::string> written;
  store->onWrite = [&](const std::string& key, PrefsStore::Type, const std::string& value) {
    written.push_back(key + "=" + value);
  };
  Onlooker other(dir.db());
  for (int kill = 1; kill <= 3; ++kill) store->CommitLater(PrefsBatch().SetInt("zombiekillno", kill));
  store->CommitLater(PrefsBatch().SetFloat("AshgraveSENSITYVITY", 0.25f).SetString("name", "x"));

  EXPECT_EQ(store->GetInt("zombiekillno", 0), 3);
  EXPECT_FLOAT_EQ(store->GetFloat("AshgraveSENSITYVITY", 0), 0.25f);
  EXPECT_EQ(store->GetInt("AshgraveSENSITYVITY", -1), -1) << "a waiting float is not an int";
  EXPECT_TRUE(store->HasKey("name"));
  ASSERT_EQ(store->List().size(), 3u);
  EXPECT_EQ(store->List()[2].key, "zombiekillno");
  EXPECT_EQ(store->laterWrites(), 3u) << "a key written again waits once, with its newest value";
  EXPECT_EQ(written, (std::vector<std::string>{"zombiekillno=1", "zombiekillno=2", "zombiekillno=3",
                                                "AshgraveSENSITYVITY=0.25", "name=x"}));
  EXPECT_EQ(other.Value("zombiekillno"), "(none)") << "nothing is stored yet";

  ASSERT_TRUE(store->StoreLaterWrites());
  EXPECT_EQ(store->laterWrites(), 0u);
  EXPECT_EQ(other.Value("zombiekillno"), "3");
  EXPECT_EQ(other.Value("name"), "x");
}

// Each case: what the game does to one key, and what another start then reads.
struct OrderCase {
  const char* name;
  std::function<void(PrefsStore&)> play;
  int expected;  // -1: the key is absent
};

TEST(PrefsLater, AWriteStoredNowTakesTheWaitingOnesAlongInOrder) {
  const OrderCase cases[] = {
      {"a purchase stores the counters before it", [](PrefsStore& s) {
         s.CommitLater(PrefsBatch().SetInt("k", 5));
         s.Commit(PrefsBatch().SetInt("gold", 1));
       }, 5},
      {"a later direct write wins", [](PrefsStore& s) {
         s.CommitLater(PrefsBatch().SetInt("k", 5));
         s.SetInt("k", 6);
       }, 6},
      {"a later waiting write wins", [](PrefsStore& s) {
         s.SetInt("k", 6);
         s.CommitLater(PrefsBatch().SetInt("k", 7));
         s.StoreLaterWrites();
       }, 7},
      {"a delete after a waiting write deletes", [](PrefsStore& s) {
         s.CommitLater(PrefsBatch().SetInt("k", 5));
         s.DeleteKey("k");
       }, -1},
      {"delete all takes the waiting writes too", [](PrefsStore& s) {
         s.CommitLater(PrefsBatch().SetInt("k", 5));
         s.DeleteAll();
       }, -1},
      {"closing stores what waits", [](PrefsStore& s) { s.CommitLater(PrefsBatch().SetInt("k", 8)); }, 8},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      auto store = PrefsStore::Open(dir.path);
      ASSERT_TRUE(store);
      c.play(*store);
      EXPECT_EQ(store->GetInt("k", -1), c.expected) << "as read before closing";
    }
    auto again = PrefsStore::Open(dir.path);
    EXPECT_EQ(again->GetInt("k", -1), c.expected);
  }
}

TEST(PrefsLater, WritingTheStoredValueAgainCommitsNothing) {
  TempDir dir;
  auto store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  store->Commit(PrefsBatch().SetInt("gold", 6510).SetFloat("nan", NAN).SetString("gun", "GUN1"));
  Onlooker other(dir.db());
  const long long before = other.Version();
  int traced = 0;
  store->onWrite = [&](const std::string&, PrefsStore::Type, const std::string&) { ++traced; };

  EXPECT_TRUE(store->SetInt("gold", 6510));
  EXPECT_TRUE(store->Commit(PrefsBatch().SetInt("gold", 6510).SetFloat("nan", NAN).SetString("gun", "GUN1")));
  EXPECT_TRUE(store->CommitLater(PrefsBatch().SetInt("gold", 6510)));
  EXPECT_EQ(store->laterWrites(), 0u);
  EXPECT_TRUE(store->StoreLaterWrites());
  EXPECT_EQ(other.Version(), before) << "no commit for values the file holds";
  EXPECT_EQ(traced, 5) << "each write is still reported";

  // Another type, another value, or a batch with one change among equal ones is written.
  store->SetFloat("gold", 6510);
  EXPECT_EQ(store->GetInt("gold", -1), -1);
  store->Commit(PrefsBatch().SetString("gun", "GUN1").SetInt("gold", 1));
  EXPECT_NE(other.Version(), before);
  EXPECT_EQ(other.Value("gold"), "1");
}

// A child adds to a waiting counter, then makes a purchase that is stored now, over and over, and
// is killed at a random moment: every acknowledged purchase is on disk with at least the counter
// it followed (both went in one transaction).
TEST(PrefsLater, AKillNeverLeavesAPurchaseWithoutTheCountersBeforeIt) {
  std::mt19937 rng(2512);
  for (int trial = 0; trial < 8; ++trial) {
    TempDir dir;
    const std::vector<int> purchases = prefs_test::WriteUntilKilled(rng, [&](const auto& ack) {
      auto store = PrefsStore::Open(dir.path);
      for (int i = 1; store && i < 100000; ++i) {
        store->CommitLater(PrefsBatch().SetInt("zombiekillno", i));
        if (i % 3 == 0 && store->Commit(PrefsBatch().SetInt("gold", i)) && !ack(i)) break;
      }
    });
    const int acked = purchases.empty() ? 0 : purchases.back();

    auto store = PrefsStore::Open(dir.path);
    ASSERT_TRUE(store) << trial;
    const int gold = store->GetInt("gold", 0);
    EXPECT_GE(gold, acked) << trial;
    EXPECT_EQ(store->GetInt("zombiekillno", 0), gold) << trial << ": the counter came with the purchase";
  }
}

}  // namespace
}  // namespace ash
