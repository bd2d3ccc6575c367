/*
 * Exercises the prefs store through its public calls: round trips of typed values, deletion,
 * listing, the write hook, opening of damaged files, sharing between connections and the static
 * front that passes calls to a bound store. Tests about files work in a temporary directory of
 * their own and usually open the store a second time, so that what is read comes from disk and not
 * from the first object. The small helpers read and write raw bytes, run SQL behind the store's
 * back and capture log text. A table of odd values and a table of damaged files feed the loops, so
 * a new case is one more row there.
 */
#include "engine/prefs/prefs.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>

namespace ash {
namespace {

namespace fs = std::filesystem;
using Type = PrefsStore::Type;

using prefs_test::TempDir;

// Gives the whole file byte for byte. A file that cannot be opened reads as an empty string, so a
// caller that must tell the two apart has to check existence itself.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed at the end of
// the statement, before a following Open looks at the file.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file through a connection of its own, as another program would.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT leaves only this helper, not the test that called it; the test goes on with the failure
  // recorded.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  // SQLite allocates the message, so it has to go back through sqlite3_free, which accepts the
  // null left by a successful call.
  sqlite3_free(message);
  sqlite3_close(db);
}

// While an instance lives, the default logger also writes to its ring buffer, and the destructor
// takes out exactly that sink and leaves the others. It must be created before the call whose
// messages are wanted. Only the newest 64 messages are held, so older ones drop out of Text.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    spdlog::default_logger()->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  std::string Text() const {
    std::string all;
    for (const std::string& line : sink_->last_formatted()) all += line;
    return all;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Tells 0.0f from -0.0f, which == treats as equal.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using Value = std::variant<int, float, std::string>;
struct Stored {
  std::string key;
  Value value;
};

// Values likely to be bent on the way to disk: quotes, non-ASCII text, an empty key, embedded zero
// bytes, and the limits of int and float. Strings with a zero byte need the explicit length, since
// a plain literal would end at "a". Keys must stay distinct, because the round-trip test compares
// the number of stored entries with the size of this table.
const std::vector<Stored>& OddCases() {
  static const std::vector<Stored> cases = {
      {"No of BossZombie", 3},
      {"Task Complete", std::string("done")},
      {"AshgraveSENSITYVITY", 0.1f},
      {"ключ 🧟", std::string("значение ☠")},
      {"it's", std::string("it's")},
      {"'; DROP TABLE prefs; --", std::string("'; DROP TABLE prefs; --")},
      {"", 5},
      {std::string("a\0b", 3), std::string("x\0y", 3)},
      {"empty", std::string()},
      {"intMin", INT_MIN},
      {"intMax", INT_MAX},
      {"negativeZero", -0.0f},
      {"denormal", 1e-45f},
      {"floatMax", FLT_MAX},
      {"minusInfinity", -INFINITY},
      {"nan", NAN},
  };
  return cases;
}

// The type held by the variant picks the setter, so each case is stored under its own type.
void WriteCase(PrefsStore& store, const Stored& c) {
  if (auto* i = std::get_if<int>(&c.value)) store.SetInt(c.key, *i);
  else if (auto* f = std::get_if<float>(&c.value)) store.SetFloat(c.key, *f);
  else store.SetString(c.key, std::get<std::string>(c.value));
}

// The fallbacks 42 and "default" occur in no case of the table, so a key that is missing or has
// another type cannot pass by returning its default.
void ExpectCase(const PrefsStore& store, const Stored& c) {
  SCOPED_TRACE("key '" + c.key + "'");
  EXPECT_TRUE(store.HasKey(c.key));
  if (auto* i = std::get_if<int>(&c.value)) {
    EXPECT_EQ(store.GetInt(c.key, 42), *i);
  } else if (auto* f = std::get_if<float>(&c.value)) {
    const float read = store.GetFloat(c.key, 42);
    // Bits are compared so that -0.0f must come back with its sign. NaN is let through with any
    // bit pattern, as only its being NaN matters.
    EXPECT_TRUE(SameBits(read, *f) || (std::isnan(read) && std::isnan(*f))) << read << " vs " << *f;
  } else {
    EXPECT_EQ(store.GetString(c.key, "default"), std::get<std::string>(c.value));
  }
}

TEST(PrefsStore, FreshStoreGivesTheDefaults) {
  TempDir dir;
  std::unique_ptr<PrefsStore> store = PrefsStore::Open(dir.path + "/not/yet/there");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->path(), dir.path + "/not/yet/there/prefs.db");
  EXPECT_FALSE(store->HasKey("Ashgravegold"));
  EXPECT_EQ(store->GetInt("Ashgravegold", 0), 0);
  EXPECT_EQ(store->GetInt("AshgraveMusic", 1), 1);
  EXPECT_EQ(store->GetFloat("AshgraveSENSITYVITY", 0.1f), 0.1f);
  EXPECT_EQ(store->GetString("AshgravePRIMARYWEAPON", "GUN"), "GUN");
  EXPECT_TRUE(store->List().empty());
}

TEST(PrefsStore, OddKeysAndValuesRoundTripAndPersist) {
  TempDir dir;
  {
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(dir.path);
    ASSERT_TRUE(store);
    for (const Stored& c : OddCases()) WriteCase(*store, c);
    for (const Stored& c : OddCases()) ExpectCase(*store, c);
  }
  // The first store was destroyed at the end of the block above, so these reads can only be served
  // from the file.
  std::unique_ptr<PrefsStore> reopened = PrefsStore::Open(dir.path);
  ASSERT_TRUE(reopened);
  for (const Stored& c : OddCases()) ExpectCase(*reopened, c);
  // An equal count shows that no two keys were merged and no extra one appeared, for instance by
  // cutting "a\0b" short.
  EXPECT_EQ(reopened->List().size(), OddCases().size());
  EXPECT_TRUE(dir.Files("prefs.db.corrupt").empty());
}

TEST(PrefsStore, ReadingAnotherTypeGivesTheDefault) {
  std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
  store->SetInt("int", 7);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "12");
  // There is no conversion between types: the int 7 is not read as 7.0, and further down the
  // string "12" is not parsed as a number.
  EXPECT_EQ(store->GetFloat("int", -1), -1);
  EXPECT_EQ(store->GetString("int", "d"), "d");
  EXPECT_EQ(store->GetInt("float", -1), -1);
  EXPECT_EQ(store->GetString("float", "d"), "d");
  EXPECT_EQ(store->GetInt("string", -1), -1);
  EXPECT_EQ(store->GetFloat("string", -1), -1);

  // A write with another type replaces the key and its type.
  store->SetString("int", "GUN3");
  EXPECT_EQ(store->GetInt("int", -1), -1);
  EXPECT_EQ(store->GetString("int", "d"), "GUN3");
}

TEST(PrefsStore, HasKeyDeleteKeyAndDeleteAll) {
  std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
  store->SetInt("granade", 2);
  store->SetInt("healthKit", 1);
  store->SetString("sysString", "638400000000000000");
  EXPECT_TRUE(store->HasKey("granade"));
  EXPECT_FALSE(store->HasKey("Granade"));  // keys are case-sensitive

  store->DeleteKey("granade");
  EXPECT_FALSE(store->HasKey("granade"));
  EXPECT_EQ(store->GetInt("granade", 0), 0);
  EXPECT_TRUE(store->HasKey("healthKit"));

  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("healthKit"));
  EXPECT_FALSE(store->HasKey("sysString"));
  EXPECT_TRUE(store->List().empty());
  store->SetInt("healthKit", 4);  // still usable after clearing
  EXPECT_EQ(store->GetInt("healthKit", 0), 4);
}

TEST(PrefsStore, ListAndOnWriteGiveTextThatReadsBack) {
  std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
  std::vector<std::tuple<std::string, Type, std::string>> written;
  store->onWrite = [&](const std::string& key, Type type, const std::string& value) {
    written.emplace_back(key, type, value);
  };
  // The text has nine significant digits, enough to bring any float back exactly: 0.1f is written
  // as 0.100000001, and stof of that gives 0.1f again.
  store->SetFloat("b sensitivity", 0.1f);
  store->SetInt("C", -3);
  store->SetString("a", "GUN1");

  const std::vector<std::tuple<std::string, Type, std::string>> expected = {
      {"b sensitivity", Type::Float, "0.100000001"}, {"C", Type::Int, "-3"}, {"a", Type::String, "GUN1"}};
  EXPECT_EQ(written, expected);
  EXPECT_EQ(std::stof("0.100000001"), 0.1f);

  const std::vector<PrefsStore::Entry> list = store->List();
  // Stops here on a wrong size, because the lines below index the list directly.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].key, "C");  // byte order: upper case first
  EXPECT_EQ(list[1].key, "a");
  EXPECT_EQ(list[2].key, "b sensitivity");
  EXPECT_EQ(list[2].type, Type::Float);
  EXPECT_EQ(list[2].value, "0.100000001");
  EXPECT_STREQ(PrefsStore::TypeName(list[0].type), "int");
}

TEST(PrefsStore, KeepsWorkingSafelyWhenTheTableIsGone) {
  TempDir dir;
  std::unique_ptr<PrefsStore> store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  store->SetInt("Ashgravegold", 10);
  // The table vanishes through a second connection while the store is open, so its next statements
  // fail inside SQLite instead of at opening.
  RunSql(dir.db(), "DROP TABLE prefs");

  int writes = 0;
  store->onWrite = [&](const std::string&, Type, const std::string&) { ++writes; };
  store->SetInt("Ashgravegold", 20);
  EXPECT_EQ(writes, 0) << "a failed write must not be reported as done";
  // Neither the earlier 10 nor the failed 20 may show up; a read that fails gives the caller's
  // default.
  EXPECT_EQ(store->GetInt("Ashgravegold", -1), -1);
  EXPECT_FALSE(store->HasKey("Ashgravegold"));
  EXPECT_TRUE(store->List().empty());
  store->DeleteAll();
  // Closes the store before the same directory is opened again.
  store.reset();

  std::unique_ptr<PrefsStore> reopened = PrefsStore::Open(dir.path);  // an empty database starts fresh
  ASSERT_TRUE(reopened);
  reopened->SetInt("Ashgravegold", 30);
  EXPECT_EQ(reopened->GetInt("Ashgravegold", -1), 30);
}

TEST(PrefsStore, WriteSurvivesAKillRightAfterIt) {
  TempDir dir;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(dir.path);
    if (store) {
      store->SetInt("AshgraveCASH", 100);
      store->SetInt("AshgraveCASH", 4321);  // a purchase, then the process dies
      store->SetString("AshgravePRIMARYWEAPON", "GUN4");
    }
    // SIGKILL runs no destructors, so the store is never closed and only what each setter had
    // already committed can be found later. If Open failed, the child still dies this way, and the
    // parent notices by the missing values.
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  std::unique_ptr<PrefsStore> store = PrefsStore::Open(dir.path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("AshgraveCASH", 0), 4321);
  EXPECT_EQ(store->GetString("AshgravePRIMARYWEAPON", "GUN"), "GUN4");
  EXPECT_TRUE(dir.Files("prefs.db.corrupt").empty());
}

// One way to spoil a store; make puts the bad file into an empty directory before the store is
// opened. It is a plain function pointer, so the lambdas in the table cannot capture anything.
struct DamagedFile {
  const char* name;
  void (*make)(const TempDir&);
};

// Covers content that is no database, valid databases whose tables do not fit, and a real store
// cut short.
const DamagedFile kDamagedFiles[] = {
    {"garbage bytes with a -wal",
     [](const TempDir& d) {
       // The bytes follow from the index, so each run gets the same junk: index 0 gives 0, and
       // index 1 gives 7919 >> 3 = 989, whose low byte is 221.
       std::string junk(5000, '\0');
       for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919u) >> 3);
       WriteFile(d.db(), junk);
       WriteFile(d.db() + "-wal", "not a wal either");
     }},
    {"a few bytes of text", [](const TempDir& d) { WriteFile(d.db(), "gold=100\n"); }},
    {"prefs table with other columns", [](const TempDir& d) { RunSql(d.db(), "CREATE TABLE prefs(name, data)"); }},
    {"another program's database", [](const TempDir& d) { RunSql(d.db(), "CREATE TABLE users(id, name)"); }},
    {"truncated store",
     [](const TempDir& d) {
       // Creates a proper store and closes it at once, as the returned pointer is a temporary. The
       // 2000 rows of 100 characters then make the file large enough that halving it removes pages
       // in use.
       ASSERT_TRUE(PrefsStore::Open(d.path));
       RunSql(d.db(),
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
              "INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.100c', 'v') FROM n");
       fs::resize_file(d.db(), fs::file_size(d.db()) / 2);
     }},
};

TEST(PrefsStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  for (const DamagedFile& damaged : kDamagedFiles) {
    SCOPED_TRACE(damaged.name);
    TempDir dir;
    damaged.make(dir);
    // Taken before Open, which moves the file away; the copy set aside is compared with these
    // bytes.
    const std::string before = ReadFile(dir.db());
    const bool hadWal = fs::exists(dir.db() + "-wal");
    const std::string walBefore = hadWal ? ReadFile(dir.db() + "-wal") : "";

    LogCapture log;
    std::string error;
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(dir.path, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->List().empty());
    store->SetInt("Ashgravegold", 50);
    EXPECT_EQ(store->GetInt("Ashgravegold", 0), 50);

    // The -wal and -shm companions travel with the file (sorted after it).
    const std::vector<std::string> aside = dir.Files("prefs.db.corrupt-");
    // The main file's name is a prefix of its companions' names and so sorts first, which is why
    // aside[0] is the damaged database itself.
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadFile(aside[0]), before) << "the damaged file is kept as it was";
    if (hadWal) {
      EXPECT_EQ(ReadFile(aside[0] + "-wal"), walBefore);
    }
    // rfind with position 0 matches only at the start, so this checks that every file set aside
    // shares one base name.
    for (const std::string& path : aside) EXPECT_EQ(path.rfind(aside[0], 0), 0u) << path;
    EXPECT_NE(log.Text().find(dir.db()), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find(aside[0]), std::string::npos) << log.Text();
  }
}

TEST(PrefsStore, ASecondDamagedFileDoesNotReplaceTheFirst) {
  TempDir dir;
  WriteFile(dir.db(), "first broken file");
  ASSERT_TRUE(PrefsStore::Open(dir.path));
  WriteFile(dir.db(), "second broken file");
  ASSERT_TRUE(PrefsStore::Open(dir.path));

  const std::vector<std::string> aside = dir.Files("prefs.db.corrupt-");
  std::vector<std::string> contents;
  for (const std::string& path : aside) contents.push_back(ReadFile(path));
  // The contents are sorted because the order of the file names need not be the order of the two
  // moves. Comparing the whole list also requires exactly two files to be set aside.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
}

TEST(PrefsStore, TwoStoresOnOneDirectoryShareItsValues) {
  TempDir dir;
  std::unique_ptr<PrefsStore> first = PrefsStore::Open(dir.path);
  ASSERT_TRUE(first);
  first->SetInt("granade", 3);
  std::unique_ptr<PrefsStore> second = PrefsStore::Open(dir.path);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetInt("granade", 0), 3);
  second->SetInt("granade", 4);
  // The first store was opened before this write and still sees 4, so its reads must not rest on
  // values remembered from its own write of 3.
  EXPECT_EQ(first->GetInt("granade", 0), 4);
  EXPECT_TRUE(dir.Files("prefs.db.corrupt").empty());
}

TEST(PrefsStore, UnusableDirectoryGivesNullAndAnError) {
  TempDir dir;
  // A regular file stands where a parent folder would be needed, so the directory below it cannot
  // be created. The last check makes sure that Open did not replace that file to make room.
  WriteFile(dir.path + "/file", "x");
  std::string error;
  EXPECT_EQ(PrefsStore::Open(dir.path + "/file/data", &error), nullptr);
  EXPECT_NE(error.find(dir.path + "/file/data"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(dir.path + "/file"), "x");
}

TEST(PlayerPrefs, UnboundGivesDefaultsAndDropsWritesBoundPassesThrough) {
  std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
  // The binding is static and shared by the whole process, so the test sets the unbound state
  // itself and does not rely on what ran before.
  PlayerPrefs::Bind(nullptr);
  {
    LogCapture log;
    PlayerPrefs::SetInt("Ashgravegold", 99);
    EXPECT_NE(log.Text().find("Ashgravegold"), std::string::npos);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Ashgravegold", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("AshgraveSENSITYVITY", 0.1f), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("AshgravePRIMARYWEAPON", "GUN"), "GUN");
  EXPECT_FALSE(PlayerPrefs::HasKey("Ashgravegold"));
  PlayerPrefs::DeleteAll();

  PlayerPrefs::Bind(store.get());
  EXPECT_EQ(PlayerPrefs::bound(), store.get());
  EXPECT_FALSE(PlayerPrefs::HasKey("Ashgravegold")) << "a write made while unbound is dropped";
  PlayerPrefs::SetInt("Ashgravegold", 7);
  PlayerPrefs::SetFloat("AshgraveSENSITYVITY", 0.4f);
  PlayerPrefs::SetString("AshgravePRIMARYWEAPON", "GUN2");
  EXPECT_EQ(store->GetInt("Ashgravegold", 0), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("AshgraveSENSITYVITY", 0), 0.4f);
  EXPECT_EQ(PlayerPrefs::GetString("AshgravePRIMARYWEAPON", ""), "GUN2");
  PlayerPrefs::DeleteKey("Ashgravegold");
  EXPECT_FALSE(store->HasKey("Ashgravegold"));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(store->List().empty());
  // Unbinds before the local store is destroyed at the end of the test, so the static binding does
  // not keep pointing at it.
  PlayerPrefs::Bind(nullptr);
}

}  // namespace
}  // namespace ash
