// The HTTP side in-process on a free loopback port: remote values with ETag and throttling,
// analytics batches, accounts, and the bad-input table (each refused, nothing stored harmed).
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/http/events_command.h"
#include "server/http/http_service.h"
#include "server/http/server_store.h"

namespace fs = std::filesystem;
using namespace ash::server::http;
using nlohmann::json;

namespace {

// The process id separates test processes running at the same time, and the counter separates
// directories within one process. The destructor removes the whole tree, including any side files
// the database leaves.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("ash-http-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static inline int counter = 0;
};

// Googletest builds a new fixture for each test, so each one starts with an empty store. `dir` is
// declared before `service`, so the service is destroyed first and its database files are no
// longer in use when the directory is deleted.
class HttpFixture : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<HttpService> service;

  // Overrides any storePath the test set, which keeps the database inside the temporary directory.
  // Port 0 lets the system choose a free port; Client reads it back from the service.
  void Start(HttpSettings s = {}) {
    s.storePath = (dir.path / "server.db").string();
    // Zero stands for "not set by the test" and is replaced by libsodium's minimum cost. A test
    // that sets its own limits keeps them.
    if (s.passwordOpsLimit == 0) s.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;  // fast hashes in tests
    if (s.passwordMemLimit == 0) s.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    std::string error;
    service = HttpService::Start(std::move(s), "127.0.0.1", 0, error);
    ASSERT_TRUE(service) << error;
  }
  // The timeouts turn a hung server into a failed request instead of a test that never ends.
  httplib::Client Client() {
    httplib::Client c("127.0.0.1", service->port());
    c.set_connection_timeout(2);
    c.set_read_timeout(5);
    return c;
  }
  // Opens a new connection per call. The Result tests false only when no response arrived; an
  // error status such as 429 is still a response.
  httplib::Result Post(const std::string& path, const std::string& body) {
    return Client().Post(path.c_str(), body, "application/json");
  }
  // Opens a second handle on the database file while the service may still be running, so it sees
  // what was really written. If the open fails the map is empty, and a test's `at` then throws.
  std::map<std::string, int64_t> Counts() {
    std::string error;
    auto store = ServerStore::Open((dir.path / "server.db").string(), error);
    return store ? store->CountEvents(0) : std::map<std::string, int64_t>{};
  }
  // Sequence numbers run from `from` to `from + count - 1`: Batch(id, 2, 2, name) holds seq 2 and
  // 3. Events in a batch share one name and one time.
  static json Batch(const std::string& client, int from, int count, const std::string& name) {
    json events = json::array();
    for (int i = from; i < from + count; ++i) events.push_back({{"seq", i}, {"name", name}, {"t", 1798000000.5}});
    return {{"client", client}, {"events", events}};
  }
};

// Each broken text must be refused with a message that starts with the source name and contains
// the given part, so that whoever edits the file can find the wrong key.
TEST(RemoteValuesTest, RefusesBrokenFilesNamingTheKey) {
  struct Case {
    const char* text;
    const char* message;  // a part of the refusal
  };
  // The cases go from the outside in: broken syntax, a wrong top-level type, wrong value types
  // (array, null, object), and last a key with a space in it.
  const Case cases[] = {
      {"{\"a\": 1,", "not JSON"},
      {"[1, 2]", "wants one JSON object"},
      {"{\"Mission0Level0Cash\": [150]}", "Mission0Level0Cash: wants a number, a text or true/false, got array"},
      {"{\"OpponentSearchingTime\": null}", "OpponentSearchingTime: wants a number"},
      {"{\"TutorialText0\": {\"x\": 1}}", "TutorialText0: wants a number"},
      {"{\"bad key\": 1}", "key 'bad key'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RemoteValues::Parse(c.text, "cfg.json", error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    // rfind with position 0 can match only at the start, so this checks a prefix: the message must
    // begin with "cfg.json".
    EXPECT_EQ(error.rfind("cfg.json", 0), 0u) << error;
  }
  std::string error;
  const auto ok = RemoteValues::Parse(R"({"Mission2Level3Cash": 150.9, "TutorialText0": "Drag", "On": true})", "f",
                                      error);
  ASSERT_TRUE(ok) << error;
  // A number, a text and a boolean are accepted side by side, and the number keeps its fraction.
  EXPECT_EQ(ok->values["Mission2Level3Cash"], 150.9);
  EXPECT_EQ(ok->etag.size(), 34u);  // quoted 32 hex digits
}

// An empty text means from time zero. A date alone is midnight UTC, and a time is added to it:
// 21:30 adds 75600 + 1800 = 77400 seconds. Seconds and the trailing Z are optional.
TEST(EventsCommandTest, SinceAcceptsUnixSecondsAndUtcDates) {
  EXPECT_EQ(ParseSince(""), 0.0);
  EXPECT_EQ(ParseSince("1798000000"), 1798000000.0);
  EXPECT_EQ(ParseSince("2026-12-24"), 1798070400.0);
  EXPECT_EQ(ParseSince("2026-12-24T21:30"), 1798070400.0 + 21 * 3600 + 30 * 60);
  EXPECT_EQ(ParseSince("2026-12-24T21:30:05Z"), 1798070400.0 + 21 * 3600 + 30 * 60 + 5);
  // The refused texts include a negative number, month 13, a space where the T belongs, and digits
  // followed by letters, so a valid beginning is not enough.
  for (const char* bad : {"yesterday", "-5", "2026-13-01", "2026-12-24 21:30", "12abc"}) EXPECT_FALSE(ParseSince(bad)) << bad;
}

TEST_F(HttpFixture, ConfigHasAnEtagAnswers304WhenUnchangedAndThrottles) {
  HttpSettings s;
  std::string error;
  s.values = *RemoteValues::Parse(R"({"Mission2Level3Cash": 150.9, "OpponentSearchingTime": 30})", "cfg", error);
  // At 0.01 tokens a second a spent token takes 100 s to return, so nothing refills during the
  // test and the fourth request is certain to find the budget empty.
  s.configBurst = 3;
  s.configPerSecond = 0.01;
  Start(std::move(s));
  auto c = Client();
  auto first = c.Get("/v1/config");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  const json body = json::parse(first->body);
  EXPECT_EQ(body["values"]["Mission2Level3Cash"], 150.9);
  const std::string etag = first->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());

  // Sending the tag back gives 304 with no body, while a tag that does not match gives the full
  // answer again. The 304 still uses up one of the three requests in the burst.
  auto again = c.Get("/v1/config", {{"If-None-Match", etag}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());
  auto other = c.Get("/v1/config", {{"If-None-Match", "\"stale\""}});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 200);

  auto throttled = c.Get("/v1/config");  // the fourth within the burst of three
  ASSERT_TRUE(throttled);
  EXPECT_EQ(throttled->status, 429);
  EXPECT_GE(std::stoi(throttled->get_header_value("Retry-After")), 1);
}

// An event is identified by its client id and sequence number; its name plays no part. That lets a
// client resend a batch after a lost answer without inflating the counts.
TEST_F(HttpFixture, EventBatchesAreStoredOncePerClientSequence) {
  Start();
  auto r = Post("/v1/events", Batch("client-aaaa", 0, 3, "Mission_3_Level_4").dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(json::parse(r->body)["stored"], 3);
  // The same batch again (its answer was lost, say) and one overlapping it: nothing counted twice.
  r = Post("/v1/events", Batch("client-aaaa", 0, 3, "Mission_3_Level_4").dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(json::parse(r->body)["stored"], 0);
  // This batch holds seq 2 and 3. Seq 2 is already stored for this client, so only seq 3 is new.
  // The next batch reuses seq 0 under another client id and is therefore stored.
  Post("/v1/events", Batch("client-aaaa", 2, 2, "Tutorial_Level").dump());
  Post("/v1/events", Batch("client-bbbb", 0, 1, "Mission_3_Level_4").dump());
  const auto counts = Counts();
  // Three events from the first client plus one from the second.
  EXPECT_EQ(counts.at("Mission_3_Level_4"), 4);
  EXPECT_EQ(counts.at("Tutorial_Level"), 1);  // seq 2 was stored as a level event already
}

TEST_F(HttpFixture, EventsOverBudgetAreRefusedWithRetryAfter) {
  HttpSettings s;
  // Each batch here carries a single event, so two posts use up the burst, and the slow refill
  // gives nothing back before the third.
  s.eventsBurst = 2;
  s.eventsPerSecond = 0.01;
  Start(std::move(s));
  EXPECT_EQ(Post("/v1/events", Batch("client-aaaa", 0, 1, "A").dump())->status, 200);
  EXPECT_EQ(Post("/v1/events", Batch("client-aaaa", 1, 1, "A").dump())->status, 200);
  auto r = Post("/v1/events", Batch("client-aaaa", 2, 1, "A").dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 429);
  EXPECT_FALSE(r->get_header_value("Retry-After").empty());
  // The refused batch left no trace: only the two accepted events are there.
  EXPECT_EQ(Counts().at("A"), 2);
}

TEST_F(HttpFixture, BadEventBatchesAreRefusedAndStoreNothing) {
  Start();
  // Two good events form the baseline. Every bad batch below must leave exactly these behind.
  ASSERT_EQ(Post("/v1/events", Batch("client-good", 0, 2, "Level1").dump())->status, 200);
  // Only the second event is bad, so storing the first would show up in the final count. Seq 10
  // and 11 are unused, so deduplication cannot hide such a leak.
  json badName = Batch("client-good", 10, 2, "Level1");
  badName["events"][1]["name"] = "x'); DROP TABLE events;--";
  // The sequence number is sent as text. It has to be refused, not converted to 7.
  json badSeq = Batch("client-good", 20, 1, "Level1");
  badSeq["events"][0]["seq"] = "7";
  struct Case {
    std::string body;
    int status;
  };
  // 501 events is one over the limit. The 300 KiB of spaces is not JSON either, but its size
  // decides the answer: 413, not 400.
  const Case cases[] = {
      {"not json at all", 400},
      {"[]", 400},
      {R"({"client": "x", "events": []})", 400},               // client id too short
      {R"({"client": "client-good", "events": {}})", 400},     // events not a list
      {badName.dump(), 400},                                    // one bad name refuses the whole batch
      {badSeq.dump(), 400},
      {Batch("client-good", 100, 501, "Level1").dump(), 413},   // over 500 events
      {std::string(300 * 1024, ' '), 413},                      // over the body cap
  };
  for (const Case& c : cases) {
    auto r = Post("/v1/events", c.body);
    ASSERT_TRUE(r) << c.body.substr(0, 60);
    EXPECT_EQ(r->status, c.status) << c.body.substr(0, 60);
    // Only the 400 answers must carry a JSON body with an "error" field; for 413 the status alone
    // is checked.
    if (c.status == 400) {
      EXPECT_TRUE(json::parse(r->body).contains("error"));
    }
  }
  const auto counts = Counts();
  // One name with two events, the same as before the bad batches.
  EXPECT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts.at("Level1"), 2);
}

// Follows one account from sign-up through sign-in to a request made with the session token, then
// looks for the password in the stored bytes.
TEST_F(HttpFixture, AccountsSignUpSignInAndSessionToken) {
  Start();
  const json cred = {{"email", "Ana@Example.com"}, {"password", "correct horse 7"}, {"displayName", "Ana"}};
  auto up = Post("/v1/accounts/signup", cred.dump());
  ASSERT_TRUE(up);
  ASSERT_EQ(up->status, 201) << up->body;
  const json account = json::parse(up->body);
  EXPECT_EQ(account["displayName"], "Ana");
  EXPECT_EQ(account["userId"].get<std::string>().size(), 32u);
  EXPECT_EQ(Post("/v1/accounts/signup", cred.dump())->status, 409);

  // The address differs from the sign-up only in letter case and must reach the same account,
  // while the profile below still shows the spelling used at sign-up.
  const json lower = {{"email", "ana@example.com"}, {"password", "correct horse 7"}};
  auto in = Post("/v1/accounts/signin", lower.dump());
  ASSERT_TRUE(in);
  ASSERT_EQ(in->status, 200) << in->body;
  const std::string token = json::parse(in->body)["token"];
  EXPECT_EQ(json::parse(in->body)["userId"], account["userId"]);
  // A sign-in issues a token of its own instead of repeating the one from sign-up.
  EXPECT_NE(token, account["token"].get<std::string>());

  auto c = Client();
  auto me = c.Get("/v1/accounts/me", {{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(me);
  EXPECT_EQ(me->status, 200);
  EXPECT_EQ(json::parse(me->body)["email"], "Ana@Example.com");
  std::string forged = token;
  // Changes just the last character, and always to a different one: '0' becomes '1', and
  // everything else becomes '0'.
  forged.back() = forged.back() == '0' ? '1' : '0';
  EXPECT_EQ(c.Get("/v1/accounts/me", {{"Authorization", "Bearer " + forged}})->status, 401);
  EXPECT_EQ(c.Get("/v1/accounts/me")->status, 401);

  // The password is not in the store in the clear; its hash is argon2id.
  service.reset();
  std::ifstream f(dir.path / "server.db", std::ios::binary);
  std::stringstream bytes;
  bytes << f.rdbuf();
  // SQLite's write-ahead log can hold pages not yet copied to the main file, so its bytes are
  // searched too. If the file is gone, it adds nothing.
  std::ifstream wal(dir.path / "server.db-wal", std::ios::binary);
  bytes << wal.rdbuf();
  EXPECT_EQ(bytes.str().find("correct horse 7"), std::string::npos);
  // Finding the hash marker also shows that the account's row is in the bytes searched, so the
  // missing password above means something.
  EXPECT_NE(bytes.str().find("$argon2id$"), std::string::npos);
}

TEST_F(HttpFixture, FailedSignInsAreRateLimitedPerEmail) {
  HttpSettings s;
  // Three wrong passwords are each answered with 401; after that the limit answers before a
  // correct password can help.
  s.maxFailedSignIns = 3;
  Start(std::move(s));
  const json good = {{"email", "bo@example.com"}, {"password", "right password"}};
  ASSERT_EQ(Post("/v1/accounts/signup", good.dump())->status, 201);
  const json wrong = {{"email", "bo@example.com"}, {"password", "wrong password"}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("/v1/accounts/signin", wrong.dump())->status, 401);
  auto r = Post("/v1/accounts/signin", good.dump());  // even the right one waits now
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 429);
  EXPECT_GE(std::stoi(r->get_header_value("Retry-After")), 1);
  // Another account from the same address is not locked out.
  const json other = {{"email", "cy@example.com"}, {"password", "another password"}};
  EXPECT_EQ(Post("/v1/accounts/signup", other.dump())->status, 201);
  EXPECT_EQ(Post("/v1/accounts/signin", other.dump())->status, 200);
}

TEST_F(HttpFixture, BadAccountRequestsAreRefusedAndHarmNothing) {
  Start();
  const json ana = {{"email", "ana@example.com"}, {"password", "ana's password"}};
  ASSERT_EQ(Post("/v1/accounts/signup", ana.dump())->status, 201);
  struct Case {
    std::string body;
    int status;
  };
  // The 1 MB password exceeds the body limit and gets 413. The 300-byte one fits in the body but
  // breaks the password rule, so it gets 400. The rest fail on password length, address form, a
  // wrong JSON type or broken JSON.
  const Case cases[] = {
      {json{{"email", "x@example.com"}, {"password", std::string(1 << 20, 'p')}}.dump(), 413},  // a 1 MB password
      {json{{"email", "x@example.com"}, {"password", std::string(300, 'p')}}.dump(), 400},      // over 256 bytes
      {json{{"email", "x@example.com"}, {"password", "short"}}.dump(), 400},
      {json{{"email", "' OR '1'='1"}, {"password", "password1"}}.dump(), 400},
      {json{{"email", "a@b.c'; DROP TABLE accounts;--"}, {"password", "password1"}}.dump(), 400},
      {json{{"email", "ana@example.com' --"}, {"password", "anything1"}}.dump(), 400},
      {json{{"email", 5}, {"password", "password1"}}.dump(), 400},
      {"{\"email\": ", 400},
  };
  // Sign-in must refuse the same input with the same status as sign-up, so malformed credentials
  // are a 400 there and not a failed sign-in.
  for (const char* path : {"/v1/accounts/signup", "/v1/accounts/signin"})
    for (const Case& c : cases) {
      auto r = Post(path, c.body);
      ASSERT_TRUE(r) << path << " " << c.body.substr(0, 60);
      EXPECT_EQ(r->status, c.status) << path << " " << c.body.substr(0, 60);
      EXPECT_NE(r->body.find("error"), std::string::npos);
    }
  // A legal address with a quote works like any other (its text is a bound parameter).
  const json quote = {{"email", "o'brien@example.com"}, {"password", "password 1"}};
  EXPECT_EQ(Post("/v1/accounts/signup", quote.dump())->status, 201);
  EXPECT_EQ(Post("/v1/accounts/signin", quote.dump())->status, 200);
  EXPECT_EQ(Post("/v1/accounts/signin", ana.dump())->status, 200);  // nothing harmed
  // Counts the rows directly with SQLite, without going through the service. Two accounts are
  // expected, the baseline one and the one with the quote, so none of the bad sign-ups left a row.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path / "server.db").string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM accounts", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace
