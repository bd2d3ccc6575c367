// The remote client against the server's HTTP side in-process on loopback: fetch, cache and
// activation, throttling, no server, events queued on disk while offline, accounts; every
// completion on the main thread, never inside the call that started it.
#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "server/http/http_service.h"
#include "server/http/server_store.h"
#include "services/remote/remote_client.h"
#include "tests/server/process.h"

namespace fs = std::filesystem;
using namespace ash;
using namespace ash::remote;

namespace {

// Runs RemoteClient against a real HttpService in the same process, with all files in a temporary
// directory made for the test. Completions arrive through the shared MainThreadQueue, so a test
// sees a result only after Pump has ticked the client and drained that queue. Clients built with
// the same cache name use the same directory on disk, which is how a relaunch is played: a later
// client picks up the values, events or account an earlier one left. ServerCount checks the other
// side, in the database file the service writes.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test programs running at the same time apart, and the counter keeps the
    // directories of one process apart.
    path = fs::temp_directory_path() / ("ash-remote-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static inline int n = 0;
};

class RemoteFixture : public ::testing::Test {
 protected:
  // Declared first so that it is destroyed last: the service is gone before its database directory
  // is removed.
  TempDir dir;
  std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
  std::unique_ptr<server::http::HttpService> service;
  std::string address;

  // The values text must parse, since the result is dereferenced at once. The address is left in a
  // member instead of returned because ASSERT_TRUE needs a function returning void.
  void StartServer(const std::string& values, server::http::HttpSettings s = {}) {
    std::string error;
    s.values = *server::http::RemoteValues::Parse(values, "test", error);
    s.storePath = (dir.path / "server.db").string();
    // libsodium's minimum hashing cost keeps the account test quick.
    s.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    // Port 0 lets the system pick a free port, which is read back below to build the address.
    service = server::http::HttpService::Start(std::move(s), "127.0.0.1", 0, error);
    ASSERT_TRUE(service) << error;
    address = "127.0.0.1:" + std::to_string(service->port());
  }
  std::unique_ptr<RemoteClient> Client(const std::string& server, const char* cache = "client") {
    ClientSettings s;
    s.server = server;
    s.cacheDir = (dir.path / cache).string();
    // Short retry delays let a failed send be tried again several times within a test's few
    // hundred milliseconds.
    s.retrySeconds = 0.05;
    s.maxRetrySeconds = 0.1;
    return std::make_unique<RemoteClient>(std::move(s), queue);
  }
  // Drains the queue (and ticks the client) until `pred` holds; at most `ms` milliseconds.
  template <class Pred>
  bool Pump(RemoteClient& c, Pred pred, int ms = 5000) {
    // The condition is tested after the drain, so a completion that was queued by then already
    // counts in the same round. Each round sleeps at least 1 ms, so 300 rounds take 300 ms or
    // longer.
    for (int i = 0; i < ms; ++i) {
      c.Tick();
      queue->Drain();
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  TaskResult FetchAndWait(RemoteClient& c, double age) {
    std::optional<TaskResult> r;
    c.FetchAsync(age, [&](TaskResult t) { r = t; });
    // Checked before the first drain, so a completion run directly by FetchAsync would be caught
    // here.
    EXPECT_FALSE(r) << "completed inside the call";
    EXPECT_TRUE(Pump(c, [&] { return r.has_value(); }));
    // On a timeout the result is Canceled, which differs from the Completed and Faulted that the
    // callers compare with.
    return r.value_or(TaskResult::Canceled);
  }
  int64_t ServerCount(const std::string& name) {
    std::string error;
    // Opens the same file as the service with a store of its own, so the path must match the
    // storePath given to the server.
    auto store = server::http::ServerStore::Open((dir.path / "server.db").string(), error);
    auto counts = store->CountEvents(0);
    // An event name that was never stored counts as 0.
    return counts.count(name) ? counts[name] : 0;
  }
};

TEST_F(RemoteFixture, FetchActivateAndReadValuesAsNumberAndText) {
  StartServer(R"({"Mission2Level3Cash": 150.9, "TutorialText0": "Drag to look", "Flag": true, "Num": "42"})");
  auto c = Client(address);
  // Level1 exists only as a default, while Mission2Level3Cash also exists on the server with
  // another value. Together they show which source wins before and after activation.
  c->SetDefaults({{"Level1", 1}, {"Mission2Level3Cash", 7}});
  EXPECT_EQ(c->GetValue("Level1").DoubleValue, 1);
  EXPECT_EQ(c->GetValue("Level1").StringValue, "1");
  EXPECT_EQ(c->GetValue("Mission2Level3Cash").source, ValueSource::Default);

  const std::thread::id mainThread = std::this_thread::get_id();
  std::optional<std::thread::id> ranOn;
  c->FetchAsync(0, [&](TaskResult) { ranOn = std::this_thread::get_id(); });
  // The status changes inside the call itself, before anything is pumped.
  EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Pending);
  ASSERT_TRUE(Pump(*c, [&] { return ranOn.has_value(); }));
  EXPECT_EQ(*ranOn, mainThread);
  EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_GT(c->Info().fetchTime, 0);

  // Fetching and activating are separate steps: the default 7 stays visible after the successful
  // fetch and becomes 150.9 only once ActivateFetched has returned true.
  EXPECT_EQ(c->GetValue("Mission2Level3Cash").DoubleValue, 7) << "not active before ActivateFetched";
  EXPECT_TRUE(c->ActivateFetched());
  EXPECT_FALSE(c->ActivateFetched()) << "already active";
  const ConfigValue cash = c->GetValue("Mission2Level3Cash");
  EXPECT_EQ(cash.DoubleValue, 150.9);
  EXPECT_EQ(cash.StringValue, "150.9");
  EXPECT_EQ(cash.source, ValueSource::Remote);
  EXPECT_EQ(c->GetValue("TutorialText0").StringValue, "Drag to look");
  // Each value can be read both ways: text that is no number reads as 0, true as 1, and the text
  // "42" as 42.
  EXPECT_EQ(c->GetValue("TutorialText0").DoubleValue, 0);
  EXPECT_EQ(c->GetValue("Flag").DoubleValue, 1);
  EXPECT_EQ(c->GetValue("Num").DoubleValue, 42);
  EXPECT_EQ(c->GetValue("Level1").source, ValueSource::Default);
  // A name with neither a remote value nor a default still gives a usable result, 0 and empty
  // text, marked Static.
  const ConfigValue none = c->GetValue("Nowhere");
  EXPECT_EQ(none.source, ValueSource::Static);
  EXPECT_EQ(none.DoubleValue, 0);
  EXPECT_EQ(none.StringValue, "");

  // Unchanged on the server: answered 304 and still a success with the same values.
  EXPECT_EQ(FetchAndWait(*c, 0), TaskResult::Completed);
  EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteFixture, NoServerOrNoAnswerFailsAndKeepsTheDefaults) {
  const std::string nobody = "127.0.0.1:" + std::to_string(test::FreePort(SOCK_STREAM));
  // One pass has no server address at all, the other a free port where nothing was started. Each
  // has its own cache directory, so nothing left by the first can reach the second.
  for (const std::string& server : {std::string(), nobody}) {
    auto c = Client(server, server.empty() ? "a" : "b");
    c->SetDefaults({{"Level1", 1}});
    EXPECT_EQ(FetchAndWait(*c, 0), TaskResult::Faulted) << server;
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_FALSE(c->ActivateFetched());
    EXPECT_EQ(c->GetValue("Level1").DoubleValue, 1);
  }
}

TEST_F(RemoteFixture, ThrottledFetchReportsWhenTheThrottlingEnds) {
  server::http::HttpSettings s;
  // One request is allowed at once and the next only after about 1 / 0.01 = 100 seconds, so the
  // second fetch is certain to be refused.
  s.configBurst = 1;
  s.configPerSecond = 0.01;
  StartServer(R"({"a": 1})", s);
  auto c = Client(address);
  EXPECT_EQ(FetchAndWait(*c, 0), TaskResult::Completed);
  EXPECT_EQ(FetchAndWait(*c, 0), TaskResult::Faulted);
  const ConfigInfo info = c->Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
  const double now = double(std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count());
  // The end time is in seconds since the epoch. With a wait of about 100 seconds, asking for more
  // than 10 leaves ample room for a slow run.
  EXPECT_GT(info.throttledEndTime, now + 10);
  // A fetch with a cache age is still answered from the values fetched before.
  EXPECT_EQ(FetchAndWait(*c, 3600), TaskResult::Completed);
}

TEST_F(RemoteFixture, FetchedValuesAreCachedOnDiskForTheNextLaunch) {
  StartServer(R"({"OpponentSearchingTime": 30})");
  {
    auto c = Client(address);
    ASSERT_EQ(FetchAndWait(*c, 0), TaskResult::Completed);
    // This client is destroyed at the end of the block, so the next one can know the value only
    // from disk.
    c->ActivateFetched();
  }
  service.reset();  // offline from here on
  auto c = Client(address);
  EXPECT_EQ(c->GetValue("OpponentSearchingTime").DoubleValue, 30) << "the activated values survive a relaunch";
  EXPECT_EQ(FetchAndWait(*c, 0), TaskResult::Faulted) << "age 0 always asks the server";
  // This first fetch is not waited for. The second is started right behind it and must still get
  // its own completion.
  c->FetchAsync([](TaskResult) {});  // the default age: the cache is young enough
  std::optional<TaskResult> r;
  c->FetchAsync([&](TaskResult t) { r = t; });
  ASSERT_TRUE(Pump(*c, [&] { return r.has_value(); }));
  EXPECT_EQ(*r, TaskResult::Completed);
}

TEST_F(RemoteFixture, EventsLoggedOfflineAreSentLaterNoneLostNoneTwice) {
  const uint16_t port = test::FreePort(SOCK_STREAM);
  const std::string later = "127.0.0.1:" + std::to_string(port);
  {
    auto c = Client(later);
    // The repeated name stands for two separate events; equal names must not be merged, so three
    // are pending.
    for (const char* name : {"TestGameStart", "Mission_3_Level_4", "Mission_3_Level_4"}) c->LogEvent(name);
    c->LogEvent("bad name!");  // refused
    EXPECT_EQ(c->pendingEvents(), 3u);
    // The condition never holds, so this runs all 300 rounds, long enough for several retries at
    // 0.05 to 0.1 seconds.
    Pump(*c, [] { return false; }, 300);  // nobody listens: the sends fail and are retried
    EXPECT_EQ(c->pendingEvents(), 3u);
  }  // the game quits offline
  server::http::HttpSettings s;
  std::string error;
  s.storePath = (dir.path / "server.db").string();
  // Started directly instead of through StartServer because it has to listen on the very port the
  // client was already given.
  service = server::http::HttpService::Start(std::move(s), "127.0.0.1", port, error);
  ASSERT_TRUE(service) << error;
  auto c = Client(later);
  EXPECT_EQ(c->pendingEvents(), 3u) << "queued on disk";
  c->LogEvent("Tutorial_Level");
  // Three events from disk and the new one go out together, and the counts below add up to the
  // same four.
  ASSERT_TRUE(Pump(*c, [&] { return c->pendingEvents() == 0; }));
  EXPECT_EQ(ServerCount("Mission_3_Level_4"), 2);
  EXPECT_EQ(ServerCount("TestGameStart"), 1);
  EXPECT_EQ(ServerCount("Tutorial_Level"), 1);
  // A later launch sends nothing again and numbers its events after the earlier ones.
  auto again = Client(later);
  EXPECT_EQ(again->pendingEvents(), 0u);
  // The total must rise from 2 to 3: the new event may not be taken for a repeat of one already
  // stored.
  again->LogEvent("Mission_3_Level_4");
  ASSERT_TRUE(Pump(*again, [&] { return again->pendingEvents() == 0; }));
  EXPECT_EQ(ServerCount("Mission_3_Level_4"), 3);
}

TEST_F(RemoteFixture, AccountsCreateSignInAndStateChanged) {
  StartServer("{}");
  auto c = Client(address);
  EXPECT_FALSE(c->CurrentUser());
  int changes = 0;
  c->StateChanged.Add(this, [&] { ++changes; });
  std::optional<AuthResult> made;
  c->CreateUserWithEmailAndPasswordAsync("ana@example.com", "a good password", [&](const AuthResult& r) { made = r; });
  ASSERT_TRUE(Pump(*c, [&] { return made.has_value(); }));
  ASSERT_EQ(made->result, TaskResult::Completed) << made->error;
  // Creating an account also signs it in, so the single change comes with a current user.
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(c->CurrentUser());
  EXPECT_EQ(c->CurrentUser()->userId, made->account.userId);

  std::optional<AuthResult> wrong;
  c->SignInWithEmailAndPasswordAsync("ana@example.com", "not the password", [&](const AuthResult& r) { wrong = r; });
  ASSERT_TRUE(Pump(*c, [&] { return wrong.has_value(); }));
  EXPECT_EQ(wrong->result, TaskResult::Faulted);
  EXPECT_EQ(wrong->error, "wrong e-mail or password");
  EXPECT_EQ(changes, 1) << "a failed sign-in changes nobody";

  // The account is remembered across launches; the file with the token is the owner's only.
  auto next = Client(address);
  ASSERT_TRUE(next->CurrentUser());
  EXPECT_EQ(next->CurrentUser()->email, "ana@example.com");
  EXPECT_EQ(fs::status(dir.path / "client" / "account.json").permissions() & fs::perms::others_read, fs::perms::none);

  // Passwords never go out in the clear to anything but loopback.
  auto far = Client("192.0.2.1:27960", "far");
  std::optional<AuthResult> refused;
  far->SignInWithEmailAndPasswordAsync("ana@example.com", "a good password", [&](const AuthResult& r) { refused = r; });
  ASSERT_TRUE(Pump(*far, [&] { return refused.has_value(); }));
  EXPECT_EQ(refused->result, TaskResult::Faulted);
  EXPECT_NE(refused->error.find("TLS"), std::string::npos);
}

}  // namespace
