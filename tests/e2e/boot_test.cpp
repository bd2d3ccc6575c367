// The real binary, headless: splash -> loading -> menu, and the stored progress afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>

#include "tests/e2e/run_binary.h"
#include "tests/e2e/store.h"

using namespace ash::test;

namespace {

// Starts from an empty data directory, so the values found in the store afterwards were written by
// this run. The trace gives the order of scenes, and the prefs tool is then checked against the
// same database.
TEST(Boot, HeadlessRunReachesTheMenuAndStoresTheFirstStartValues) {
  const std::string dir = TempDir("boot");
  ASSERT_FALSE(dir.empty());
  const std::string trace = dir + "/trace.jsonl";
  RunResult run = RunGame({"--headless", "--quit-after", "150", "--data-dir", dir, "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  std::vector<std::string> scenes;
  for (auto& e : ReadTrace(trace))
    if (e["event"] == "scene_loaded") scenes.push_back(e["name"].get<std::string>());
  // Stops the test here when scenes are missing, because the indexing below would read past the
  // end of the vector.
  ASSERT_GE(scenes.size(), 3u) << run.output;
  EXPECT_EQ(scenes[0], "Splash");
  EXPECT_EQ(scenes[1], "LoadingScene");
  EXPECT_EQ(scenes[2], "UiMission");

  auto store = ReadStore(dir + "/prefs.db");
  const std::pair<const char*, const char*> expected[] = {
      {"Ashgravemission_No1", "int:1"}, {"1LastUnlockedLevel", "int:1"}, {"healthKit", "int:1"},
      {"granade", "int:1"},             {"AshgraveSound", "int:1"},      {"AshgraveMusic", "int:1"},
  };
  // A key missing from the store reads as an empty string, which matches no expected "type:value"
  // text and so fails.
  for (auto [key, value] : expected) EXPECT_EQ(store[key], value) << key;

  // The tool reads the same store.
  RunResult list = RunGame({"prefs", "list", "--data-dir", dir});
  ASSERT_EQ(list.exitCode, 0) << list.output;
  for (auto& [key, typed] : store) {
    // The split is at the first colon, so a value that contains colons stays whole: "string:a:b"
    // gives "string" and "a:b".
    const std::string type = typed.substr(0, typed.find(':'));
    const std::string value = typed.substr(typed.find(':') + 1);
    // The trailing newline is part of the search, so a stored 1 is not matched by a listed 10.
    EXPECT_NE(list.output.find(key + "\t" + type + "\t" + value + "\n"), std::string::npos) << key;
  }
}

// The exit codes keep two failures apart: 2 for arguments the tool refuses, 1 for a key that is
// not in the store. Reading 2500 back after both refused writes shows that they left the old value
// alone.
TEST(Boot, PrefsToolRejectsBadInputAndKeepsTheStore) {
  const std::string dir = TempDir("tool");
  ASSERT_EQ(RunGame({"prefs", "set", "Ashgravegold", "int", "2500", "--data-dir", dir}).exitCode, 0);
  EXPECT_EQ(RunGame({"prefs", "set", "Ashgravegold", "int", "12abc", "--data-dir", dir}).exitCode, 2);
  EXPECT_EQ(RunGame({"prefs", "set", "Ashgravegold", "money", "1", "--data-dir", dir}).exitCode, 2);
  RunResult get = RunGame({"prefs", "get", "Ashgravegold", "--data-dir", dir});
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_EQ(get.output, "2500\n");
  EXPECT_EQ(RunGame({"prefs", "get", "NoSuchKey", "--data-dir", dir}).exitCode, 1);
  ASSERT_EQ(RunGame({"prefs", "clear", "--data-dir", dir}).exitCode, 0);
  EXPECT_EQ(RunGame({"prefs", "get", "Ashgravegold", "--data-dir", dir}).exitCode, 1);
}

TEST(Boot, PrefsToolRefusesWhatTheGameWouldMisread) {
  const std::string dir = TempDir("tool-refuse");
  // One valid entry goes in first, so the listing at the end can show that the refused writes
  // neither changed it nor added to it.
  ASSERT_EQ(RunGame({"prefs", "set", "AshgraveCASH", "int", "500", "--data-dir", dir}).exitCode, 0);
  struct Case {
    std::vector<std::string> set;  // KEY TYPE VALUE
    const char* message;
  };
  // -1e39 is finite as a double but beyond a float's range of about 3.4e38. The keys with a tab or
  // a newline would break the listing, which puts one entry on a line with tabs between its
  // fields.
  const Case cases[] = {
      {{"AshgraveSENSITYVITY", "float", "nan"}, "not a valid float"},
      {{"AshgraveSENSITYVITY", "float", "inf"}, "not a valid float"},
      {{"AshgraveSENSITYVITY", "float", "-1e39"}, "not a valid float"},
      {{"AshgraveCASH", "string", "500"}, "keeps 'AshgraveCASH' as int"},
      {{"GUN2status", "float", "1"}, "keeps 'GUN2status' as int"},
      {{"tab\tkey", "int", "1"}, "control character"},
      {{"line\nkey", "int", "1"}, "control character"},
      {{"", "int", "1"}, "the key is empty"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"prefs", "set"};
    args.insert(args.end(), c.set.begin(), c.set.end());
    args.insert(args.end(), {"--data-dir", dir});
    RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 2) << c.set[0] << " " << c.set[2] << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  // The whole output is compared here, so stderr is left out to keep log lines from upsetting the
  // match.
  RunResult list = RunGameStdoutOnly({"prefs", "list", "--data-dir", dir});
  EXPECT_EQ(list.output, "AshgraveCASH\tint\t500\n") << "nothing else was written";
}

TEST(Boot, PrefsToolLogsOnStderrAndFailsWhenTheStoreIsLocked) {
  const std::string dir = TempDir("tool-locked");
  ASSERT_EQ(RunGame({"prefs", "set", "Ashgravegold", "int", "1", "--data-dir", dir}).exitCode, 0);
  sqlite3* other = nullptr;  // another program holding the write lock
  ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write. Other
  // connections can still read, which is why the set below fails while the get still prints the
  // old value.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  RunResult set = RunGame({"prefs", "set", "Ashgravegold", "int", "2", "--data-dir", dir});
  EXPECT_EQ(set.exitCode, 1) << set.output;
  EXPECT_NE(set.output.find("failed"), std::string::npos) << set.output;
  RunResult get = RunGameStdoutOnly({"prefs", "get", "Ashgravegold", "--data-dir", dir});
  EXPECT_EQ(get.output, "1\n") << "only the value on stdout";
  // The lock and the connection are given up before the database file is overwritten below.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // A damaged store is reported (a log line) while `list` prints only the (fresh) entries.
  std::ofstream(dir + "/prefs.db", std::ios::trunc) << "not a database";
  RunResult list = RunGame({"prefs", "list", "--data-dir", dir});
  EXPECT_NE(list.output.find("moved it to"), std::string::npos) << list.output;
  // The run above moved the damaged file away, so the damage is written again for the second run
  // to meet it too.
  std::ofstream(dir + "/prefs.db", std::ios::trunc) << "not a database";
  EXPECT_EQ(RunGameStdoutOnly({"prefs", "list", "--data-dir", dir}).output, "");
}

}  // namespace

namespace {

// The seeded bot wins mission 1 level 1: spawns 1.2 s apart from 1.2 s after the level starts,
// the boss call at the kill before last, the win 6 s after the last kill, and the payout stored.
TEST(LevelRun, BotWinsTheFirstLevelAndIsPaid) {
  const std::string dir = TempDir("level");
  const std::string trace = dir + "/trace.jsonl";
  RunResult run = RunGame({"--headless", "--autoplay", "--level", "1:1", "--seed", "1", "--data-dir", dir,
                           "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("autoplay: mission 1 level 1 won"), std::string::npos) << run.output;

  // The -1 values mark events not yet seen in the trace.
  double levelStart = -1, lastKill = -1, wonAt = -1, bossAt = -1;
  std::vector<double> spawns, kills;
  int gold = -1, cash = -1;
  for (auto& e : ReadTrace(trace)) {
    const std::string ev = e["event"];
    const double t = e["t"];
    if (ev == "scene_loaded" && e["name"] == "ZombieBg1") levelStart = t;
    if (ev == "zombie_spawned") spawns.push_back(t);
    if (ev == "zombie_died") kills.push_back(t), lastKill = t;
    if (ev == "boss_arrived") bossAt = t;
    if (ev == "level_won") wonAt = t, gold = e["gold"], cash = e["cash"];
  }
  ASSERT_GE(spawns.size(), 2u);
  EXPECT_NEAR(spawns[0] - levelStart, 1.2, 0.1);
  for (size_t i = 1; i < spawns.size(); ++i) EXPECT_NEAR(spawns[i] - spawns[i - 1], 1.2, 0.05) << i;
  // At least two kills are needed because the size is unsigned: with one kill, size() - 2 would
  // wrap round to a huge index.
  ASSERT_GE(kills.size(), 2u);
  // With four kills, for example, this is index 2, the third kill.
  EXPECT_NEAR(bossAt, kills[kills.size() - 2], 0.001) << "the boss is called at the kill before last";
  EXPECT_NEAR(wonAt - lastKill, 6.0, 0.05);

  auto store = ReadStore(dir + "/prefs.db");
  // The payout is checked from two sides: the amounts in the level_won event must equal the ones
  // saved on disk.
  EXPECT_EQ(store["Ashgravegold"], "int:" + std::to_string(gold));
  EXPECT_EQ(store["AshgraveCASH"], "int:" + std::to_string(cash));
  // The directory was fresh, so the stored kill count must equal the deaths traced in this single
  // run.
  EXPECT_EQ(store["zombiekillno"], "int:" + std::to_string(kills.size()));
  // A first start stores 1 here, as the boot test checks, so 2 means that the win unlocked the
  // next level.
  EXPECT_EQ(store["1LastUnlockedLevel"], "int:2");
}

}  // namespace
