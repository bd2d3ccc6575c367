/*
 * Talks to a remote server over HTTP for three things: configuration values, logged events and
 * email/password accounts. The main thread owns all the client state without locks; a single
 * worker thread runs the requests on copied settings, and each result is posted to the main-thread
 * queue, which must be drained for replies to take effect. Fetched configuration stays apart from
 * the active values until ActivateFetched. Events wait in a numbered queue that Tick sends in
 * batches. With a cache directory set, configuration, events and the signed-in account are
 * reloaded at the next start; without one they live in memory.
 */
#include "services/remote/remote_client.h"

#include <fcntl.h>
#include <httplib.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace ash::remote {

using nlohmann::json;
namespace fs = std::filesystem;

// The switch has no default, so a value outside the enumerators falls through to "?".
const char* TaskResultName(TaskResult r) {
  switch (r) {
    case TaskResult::Completed: return "completed";
    case TaskResult::Canceled: return "canceled";
    case TaskResult::Faulted: return "faulted";
  }
  return "?";
}

namespace {

// Wall-clock seconds, used for times that are saved to disk or sent to the server and so must mean
// the same in a later run.
double UnixNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// Monotonic seconds, used for retry delays and waits, which a change of the system clock must not
// stretch or cut short.
double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Accepts 1 to 40 characters, so a 41-character name is refused. The cast matters: isalnum is
// undefined for a negative char, which a non-ASCII byte can be.
bool GoodEventName(const std::string& n) {
  if (n.empty() || n.size() > 40) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Returns two hex digits per random byte. sodium_bin2hex also writes a terminating NUL, so for 16
// bytes the buffer is 33 long and pop_back leaves 32 characters.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

// --- files: whole files replaced atomically (temp, sync, rename); the queue appended and synced ---

std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes a sibling temp file and renames it over the target, so a reader sees the old content or
// the new, not a part of it. The temp file must share the directory because rename cannot cross
// file systems. On failure the old file stays and the temp file is removed.
bool WriteFileAtomic(const fs::path& p, const std::string& content, mode_t mode = 0644) {
  const fs::path tmp = p.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) return false;
  bool ok = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
  // Synced before the rename, so the new name does not point at unwritten data after a crash.
  // fsync stands first in the expression so that it runs even when the write failed.
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  std::error_code ec;
  if (ok) fs::rename(tmp, p, ec);
  if (!ok || ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// Appends the line and its newline in one write and syncs before returning, so the caller blocks
// on the disk. Returns false when any step fails.
bool AppendLine(const fs::path& p, const std::string& line) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return false;
  const std::string l = line + "\n";
  bool ok = ::write(fd, l.data(), l.size()) == ssize_t(l.size());
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  return ok;
}

// A missing file yields nullopt quietly; damaged text or a top-level value that is not an object
// is logged first. Parsing runs with exceptions off, so bad input comes back as a discarded value.
std::optional<json> ReadJsonFile(const fs::path& p) {
  auto text = ReadFile(p);
  if (!text) return std::nullopt;
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::warn("remote: {} is not readable JSON; ignored", p.string());
    return std::nullopt;
  }
  return j;
}

// What one value of the server reads as.
ConfigValue FromJson(const json& v) {
  // Whatever the kind, the text and number forms are filled as far as they can be. A kind not
  // handled below leaves both at their defaults.
  ConfigValue out;
  out.source = ValueSource::Remote;
  if (v.is_boolean()) {
    // A boolean reads as 1 or 0 but does not set isNumber.
    out.DoubleValue = v.get<bool>() ? 1 : 0;
    out.StringValue = v.get<bool>() ? "true" : "false";
  } else if (v.is_number()) {
    out.DoubleValue = v.get<double>();
    out.StringValue = v.dump();
    out.isNumber = true;
  } else if (v.is_string()) {
    out.StringValue = v.get<std::string>();
    char* end = nullptr;
    const double d = std::strtod(out.StringValue.c_str(), &end);
    // Text counts as a number only when strtod consumes all of it: "2.5" gives 2.5, while "2.5x"
    // stops at the x and stays plain text. Infinity and NaN are turned down as well.
    if (!out.StringValue.empty() && end && *end == '\0' && std::isfinite(d)) {
      out.DoubleValue = d;
      out.isNumber = true;
    }
  }
  return out;
}

// Only the kinds of value the server may hold (number, text, true/false); the rest is dropped.
json CleanValues(const json& values) {
  // Always returns an object, empty when the input is not one, so callers can pass a missing
  // "values" entry straight in.
  json out = json::object();
  if (!values.is_object()) return out;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const json& v = it.value();
    // Keys over 64 bytes are dropped too, with the same warning; the log shows at most the first
    // 64 bytes of the key.
    if (it.key().size() <= 64 && (v.is_boolean() || v.is_string() || (v.is_number() && std::isfinite(v.get<double>()))))
      out[it.key()] = v;
    else
      log::warn("remote: the server's value of '{}' is not a number, text or true/false; ignored", it.key().substr(0, 64));
  }
  return out;
}

struct Reply {
  int status = 0;  // 0: no answer (the error says why)
  std::string body, error, etag;
  double retryAfter = 0;  // seconds
};

// The base URL and whether it is TLS or loopback (accounts refuse anything else).
struct Endpoint {
  std::string url;
  bool tls = false, loopback = false;
};

Endpoint ParseEndpoint(const std::string& server) {
  Endpoint e;
  std::string rest = server;
  if (rest.rfind("https://", 0) == 0) {
    e.tls = true;
    e.url = rest;
    rest = rest.substr(8);
  } else if (rest.rfind("http://", 0) == 0) {
    e.url = rest;
    rest = rest.substr(7);
  } else {
    e.url = "http://" + rest;
  }
  const std::string host = rest.substr(0, rest.rfind(':'));
  e.loopback = host.rfind("127.", 0) == 0 || host == "localhost" || host == "[::1]" || host == "::1";
  return e;
}

// Blocks until an answer or a timeout, so it runs on the worker. It takes everything by argument
// and touches no client state. Any method other than "GET" is sent as a JSON POST.
Reply Request(const ClientSettings& s, const std::string& method, const std::string& path, const std::string& body,
              const httplib::Headers& headers) {
  Reply r;
  httplib::Client cli(ParseEndpoint(s.server).url);
  if (!cli.is_valid()) {
    r.error = "not a server address: " + s.server;
    return r;
  }
  // Splits fractional seconds into the seconds and microseconds the library wants: 2.5 becomes 2
  // and 500000.
  auto usec = [](double sec) { return std::pair<time_t, time_t>(time_t(sec), time_t((sec - double(time_t(sec))) * 1e6)); };
  cli.set_connection_timeout(usec(s.connectTimeoutSeconds).first, usec(s.connectTimeoutSeconds).second);
  cli.set_read_timeout(usec(s.requestTimeoutSeconds).first, usec(s.requestTimeoutSeconds).second);
  cli.set_write_timeout(usec(s.requestTimeoutSeconds).first, usec(s.requestTimeoutSeconds).second);
  httplib::Result res = method == "GET" ? cli.Get(path.c_str(), headers)
                                        : cli.Post(path.c_str(), headers, body, "application/json");
  // No HTTP answer at all: status stays 0, which the callers treat as a failure that may be
  // retried.
  if (!res) {
    r.error = httplib::to_string(res.error());
    return r;
  }
  r.status = res->status;
  r.body = res->body;
  r.etag = res->get_header_value("ETag");
  const std::string ra = res->get_header_value("Retry-After");
  // A header that is present gives at least one second, even if it reads as 0 or is not a number;
  // without the header retryAfter stays 0.
  if (!ra.empty()) r.retryAfter = std::max(1.0, std::atof(ra.c_str()));
  // Prefers the server's own "error" text and falls back to the status, such as "HTTP 500".
  if (r.status >= 400) {
    const json j = json::parse(r.body, nullptr, false);
    r.error = j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>()
                                                                            : "HTTP " + std::to_string(r.status);
  }
  return r;
}

struct QueuedEvent {
  int64_t seq = 0;
  std::string name;
  double t = 0;
};

}  // namespace

// Everything the client holds. It must be owned by a shared_ptr, because callbacks keep weak
// pointers to it and do nothing once it is gone.
struct RemoteClient::Core : std::enable_shared_from_this<Core> {
  ClientSettings settings;
  std::shared_ptr<MainThreadQueue> mainThread;
  // Points into the owning RemoteClient, so it is used only from callbacks that found the core
  // still alive.
  Event<>* stateChanged = nullptr;

  // --- worker ---
  std::thread worker;
  // Guards jobs and stopping, the plain fields both threads use. The main-thread state below has
  // no lock, so worker code must not touch it.
  std::mutex jobsMutex;
  std::condition_variable jobsCv;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  // Jobs queued or running. Atomic, since the main thread raises it and the worker lowers it.
  std::atomic<int> inFlight{0};

  // --- main-thread state ---
  std::map<std::string, ConfigValue> defaults;
  // fetched is the latest answer from the server; active is what GetValue reads. They differ until
  // ActivateFetched copies one to the other.
  json fetched = json::object(), active = json::object();
  std::string fetchedEtag;
  double fetchedTime = 0;
  bool fetchedIsActive = true;
  ConfigInfo info;
  int pendingFetches = 0;

  std::string clientId;
  // The number the next logged event gets. It must not go backwards, because sent events are
  // removed from the queue by number.
  int64_t nextSeq = 0;
  // Unsent events in rising seq order; SendDone relies on that order when it removes a batch.
  std::vector<QueuedEvent> events;
  bool sending = false;
  // nextSendAt is in SteadyNow seconds. retryDelay is the last wait used, kept so the next failure
  // can double it; 0 means no failure since the last batch was settled.
  double nextSendAt = 0, retryDelay = 0;

  std::optional<Account> user;
  std::string token;

  bool disk() const { return !settings.cacheDir.empty(); }
  fs::path File(const char* name) const { return fs::path(settings.cacheDir) / name; }

  // Jobs that have not started are dropped, but a running one is waited for, so destruction can
  // block until its request ends or times out. The join is also what makes the raw `this` in the
  // worker's jobs valid.
  ~Core() {
    {
      std::lock_guard<std::mutex> lock(jobsMutex);
      stopping = true;
      jobs.clear();
    }
    jobsCv.notify_all();
    if (worker.joinable()) worker.join();
  }

  void StartWorker() {
    worker = std::thread([this] {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock<std::mutex> lock(jobsMutex);
          jobsCv.wait(lock, [this] { return stopping || !jobs.empty(); });
          if (stopping) return;
          job = std::move(jobs.front());
          jobs.pop_front();
        }
        // Runs with the mutex released, so the main thread can queue more work during a slow
        // request.
        job();
      }
    });
  }

  // Runs `work` on the worker; its result goes to `finish` on the main thread, while the client
  // lives.
  template <class R>
  void OnWorker(std::function<R()> work, std::function<void(Core&, R&)> finish) {
    // Raised before the job is queued, so inFlight cannot read 0 while the job is still waiting.
    ++inFlight;
    std::weak_ptr<Core> weak = weak_from_this();
    std::shared_ptr<MainThreadQueue> q = mainThread;
    std::lock_guard<std::mutex> lock(jobsMutex);
    jobs.push_back([weak, q, work = std::move(work), finish = std::move(finish), this] {
      // Shared because the posted callback must be copyable and `finish` takes the result by
      // reference.
      auto result = std::make_shared<R>(work());
      q->Post([weak, result, finish] {
        if (auto core = weak.lock()) finish(*core, *result);
      });
      // Lowered after the post, so once inFlight reaches 0 every finished result is already in the
      // main-thread queue.
      --inFlight;
    });
    jobsCv.notify_one();
  }

  // Runs `fn` on the main thread at the next drain, while the client lives.
  void Later(std::function<void(Core&)> fn) {
    std::weak_ptr<Core> weak = weak_from_this();
    mainThread->Post([weak, fn = std::move(fn)] {
      if (auto core = weak.lock()) fn(*core);
    });
  }

  // --- disk ---
  void Load() {
    // Without a cache directory the client gets a fresh id on each run, and nothing is read or
    // written.
    if (!disk()) {
      clientId = RandomHex(16);
      return;
    }
    std::error_code ec;
    fs::create_directories(settings.cacheDir, ec);
    if (auto st = ReadJsonFile(File("remote-client.json"))) {
      if ((*st)["clientId"].is_string()) clientId = (*st)["clientId"];
      if ((*st)["nextSeq"].is_number_integer()) nextSeq = (*st)["nextSeq"];
    }
    // Catches a first run as well as a damaged or odd-sized id. The new one is saved at once so
    // the next start finds it.
    if (clientId.size() < 8 || clientId.size() > 64) {
      clientId = RandomHex(16);
      SaveState();
    }
    if (auto f = ReadJsonFile(File("remote-fetched.json"))) {
      fetched = CleanValues((*f)["values"]);
      if ((*f)["etag"].is_string()) fetchedEtag = (*f)["etag"];
      if ((*f)["fetchTime"].is_number()) fetchedTime = (*f)["fetchTime"];
    }
    if (auto a = ReadJsonFile(File("remote-active.json"))) active = CleanValues((*a)["values"]);
    // Compared rather than stored: values fetched in an earlier run but not activated then can
    // still be activated now.
    fetchedIsActive = fetched == active;
    if (auto acc = ReadJsonFile(File("account.json"))) {
      if ((*acc)["userId"].is_string() && (*acc)["token"].is_string()) {
        user = Account{(*acc)["userId"], (*acc).value("email", ""), (*acc).value("displayName", "")};
        token = (*acc)["token"];
      }
    }
    if (auto text = ReadFile(File("events.jsonl"))) {
      std::istringstream lines(*text);
      std::string line;
      while (std::getline(lines, line)) {
        const json e = json::parse(line, nullptr, false);
        if (e.is_object() && e["seq"].is_number_integer() && e["name"].is_string() && e["t"].is_number()) {
          events.push_back({e["seq"], e["name"], e["t"]});
          // Logging an event does not save nextSeq, so the state file can lag behind the queue.
          // With 5 saved and a last queued event of 7, counting resumes at 8.
          nextSeq = std::max(nextSeq, int64_t(e["seq"]) + 1);
        } else if (!line.empty()) {
          log::warn("remote: a damaged line of the event queue was skipped");
        }
      }
    }
  }
  void SaveState() {
    if (disk()) WriteFileAtomic(File("remote-client.json"), json{{"clientId", clientId}, {"nextSeq", nextSeq}}.dump());
  }
  void SaveFetched() {
    if (disk())
      WriteFileAtomic(File("remote-fetched.json"),
                      json{{"etag", fetchedEtag}, {"fetchTime", fetchedTime}, {"values", fetched}}.dump());
  }
  void SaveAccount() {
    if (!disk()) return;
    std::error_code ec;
    // Signed out: the file is deleted, so the next start finds no account or token.
    if (!user) {
      fs::remove(File("account.json"), ec);
      return;
    }
    WriteFileAtomic(File("account.json"),
                    json{{"userId", user->userId}, {"email", user->email}, {"displayName", user->displayName},
                         {"token", token}}.dump(), 0600);  // the session token: owner only
  }
  // Rewrites the whole queue file after a batch has been removed, whereas LogEvent just appends to
  // it.
  void SaveQueue() {
    if (!disk()) return;
    SaveState();  // first: a sequence number is never handed out twice
    std::string all;
    for (const QueuedEvent& e : events) all += json{{"seq", e.seq}, {"name", e.name}, {"t", e.t}}.dump() + "\n";
    WriteFileAtomic(File("events.jsonl"), all);
  }

  // --- fetch ---
  void Fetch(double cacheAge, std::function<void(TaskResult)> done) {
    // Takes one of three ways: answer from the cache, refuse, or send a request. In each, `done`
    // runs from the main-thread queue and not inside this call.
    const double now = UnixNow();
    // With a cacheAge of 3600 and values fetched 1000 seconds ago, no request is made. A cacheAge
    // of 0 skips this check and asks the server.
    if (cacheAge > 0 && fetchedTime > 0 && now - fetchedTime < cacheAge) {
      Later([done](Core& c) {  // young enough: the cached values, no request
        c.info.lastFetchStatus = LastFetchStatus::Success;
        c.info.lastFetchFailureReason = FetchFailureReason::Invalid;
        if (done) done(TaskResult::Completed);
      });
      return;
    }
    // Both cases fail without a request: no server is reported as Error, and a wait still running
    // from an earlier 429 as Throttled.
    if (settings.server.empty() || now < info.throttledEndTime) {
      const bool throttled = !settings.server.empty();
      Later([done, throttled](Core& c) {
        c.info.lastFetchStatus = LastFetchStatus::Failure;
        c.info.lastFetchFailureReason = throttled ? FetchFailureReason::Throttled : FetchFailureReason::Error;
        if (done) done(TaskResult::Faulted);
      });
      return;
    }
    ++pendingFetches;
    info.lastFetchStatus = LastFetchStatus::Pending;
    httplib::Headers headers;
    // Lets the server answer 304 when nothing has changed. If the cache file could not be read the
    // tag is empty, and the full values are requested.
    if (!fetchedEtag.empty() && fetchedTime > 0) headers.emplace("If-None-Match", fetchedEtag);
    // The worker gets its own copy, so it does not read the core's settings from another thread.
    const ClientSettings s = settings;
    OnWorker<Reply>([s, headers] { return Request(s, "GET", "/v1/config", "", headers); },
                    [done](Core& c, Reply& r) { c.FetchDone(r, done); });
  }

  void FetchDone(const Reply& r, const std::function<void(TaskResult)>& done) {
    --pendingFetches;
    const double now = UnixNow();
    bool ok = false;
    // Not modified: the values stay as they are, but the success path below still renews
    // fetchedTime, so the cache counts as young again.
    if (r.status == 304) {
      ok = true;
    } else if (r.status == 200) {
      const json body = json::parse(r.body, nullptr, false);
      if (body.is_object() && body.contains("values") && body["values"].is_object()) {
        fetched = CleanValues(body["values"]);
        fetchedEtag = r.etag;
        // New values wait here until ActivateFetched; if they equal the active ones there is
        // nothing to activate.
        fetchedIsActive = fetched == active;
        ok = true;
      } else {
        log::warn("remote: the server's configuration is not {{\"values\": {{...}}}}; ignored");
      }
    }
    if (ok) {
      fetchedTime = now;
      SaveFetched();
      info.lastFetchStatus = LastFetchStatus::Success;
      info.lastFetchFailureReason = FetchFailureReason::Invalid;
      info.fetchTime = now;
    } else {
      info.lastFetchStatus = LastFetchStatus::Failure;
      if (r.status == 429) {
        info.lastFetchFailureReason = FetchFailureReason::Throttled;
        // Fetches before this moment are refused locally.
        info.throttledEndTime = now + r.retryAfter;
      } else {
        info.lastFetchFailureReason = FetchFailureReason::Error;
        log::info("remote: fetch failed: {}", r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
      }
    }
    // Fetches can overlap. While another is outstanding the status goes back to Pending, although
    // `done` still reports this one's own result.
    if (pendingFetches > 0) info.lastFetchStatus = LastFetchStatus::Pending;
    if (done) done(ok ? TaskResult::Completed : TaskResult::Faulted);
  }

  // --- events ---
  void Tick() {
    // Does nothing while a batch is out, the queue is empty, no server is set or a retry wait is
    // running, so it can be called often.
    if (sending || events.empty() || settings.server.empty() || SteadyNow() < nextSendAt) return;
    sending = true;
    // At least one event per batch, even if eventsPerBatch is 0, or the queue would never drain.
    const size_t n = std::min(events.size(), std::max<size_t>(1, settings.eventsPerBatch));
    json list = json::array();
    for (size_t i = 0; i < n; ++i) list.push_back({{"seq", events[i].seq}, {"name", events[i].name}, {"t", events[i].t}});
    const std::string body = json{{"client", clientId}, {"events", list}}.dump();
    // Events stay queued until the reply. This number marks the end of the batch, and a failed
    // batch goes out again under the same client id and sequence numbers.
    const int64_t lastSeq = events[n - 1].seq;
    const ClientSettings s = settings;
    OnWorker<Reply>([s, body] { return Request(s, "POST", "/v1/events", body, {}); },
                    [lastSeq](Core& c, Reply& r) { c.SendDone(r, lastSeq); });
  }

  void SendDone(const Reply& r, int64_t lastSeq) {
    sending = false;
    const bool stored = r.status == 200;
    const bool refused = r.status == 400 || r.status == 413;  // would never be taken: dropped
    if (stored || refused) {
      if (refused) log::error("remote: the server refused a batch of events ({}); dropped", r.error);
      // Events logged during the request have higher numbers and survive: if 5 to 7 were sent and
      // 8 was added meanwhile, 8 remains.
      std::erase_if(events, [lastSeq](const QueuedEvent& e) { return e.seq <= lastSeq; });
      SaveQueue();
      retryDelay = 0;
      nextSendAt = 0;
      return;
    }
    // A 429 waits as long as the server asked. Other failures double the wait up to the cap: with
    // retrySeconds 5 and maxRetrySeconds 60 it goes 5, 10, 20, 40, 60.
    retryDelay = r.status == 429 ? r.retryAfter
                                 : std::min(settings.maxRetrySeconds,
                                            retryDelay > 0 ? retryDelay * 2 : settings.retrySeconds);
    nextSendAt = SteadyNow() + retryDelay;
  }

  // --- accounts ---
  void Auth(const char* path, const std::string& email, const std::string& password,
            std::function<void(const AuthResult&)> done) {
    // The checks come before the request body is built, so a refused call sends no password. The
    // refusal reaches `done` through the main-thread queue, like a real answer.
    const Endpoint e = ParseEndpoint(settings.server);
    std::string refusal;
    if (settings.server.empty()) refusal = "no server configured";
    else if (!e.tls && !e.loopback) refusal = "accounts need TLS: give the server as https://HOST:PORT";
    if (!refusal.empty()) {
      Later([done, refusal](Core&) {
        if (done) done(AuthResult{TaskResult::Faulted, {}, refusal});
      });
      return;
    }
    const std::string body = json{{"email", email}, {"password", password}}.dump();
    const ClientSettings s = settings;
    const std::string p = path;
    OnWorker<Reply>([s, p, body] { return Request(s, "POST", p, body, {}); },
                    [done](Core& c, Reply& r) { c.AuthDone(r, done); });
  }

  void AuthDone(const Reply& r, const std::function<void(const AuthResult&)>& done) {
    AuthResult out;
    const json j = json::parse(r.body, nullptr, false);
    if ((r.status == 200 || r.status == 201) && j.is_object() && j["userId"].is_string() && j["token"].is_string()) {
      out.result = TaskResult::Completed;
      out.account = {j["userId"], j.value("email", ""), j.value("displayName", "")};
      // Signing in again as the same account replaces and saves the token without raising the
      // event.
      const bool changed = !user || !(*user == out.account);
      user = out.account;
      token = j["token"];
      SaveAccount();
      if (changed && stateChanged) stateChanged->Invoke();
    } else {
      out.error = r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error;
    }
    if (done) done(out);
  }
};

RemoteClient::RemoteClient(ClientSettings settings, std::shared_ptr<MainThreadQueue> mainThread)
    : core_(std::make_shared<Core>()) {
  // Must come before Load, which may draw a random client id. Calling it again later is harmless.
  if (sodium_init() < 0) log::error("remote: libsodium failed to initialise");
  core_->settings = std::move(settings);
  core_->mainThread = std::move(mainThread);
  core_->stateChanged = &StateChanged;
  // Needs the settings for the cache directory, and runs before the worker starts, so the state is
  // complete when the first job can be queued.
  core_->Load();
  core_->StartWorker();
}

// Dropping the core stops and joins the worker. Callbacks still in the main-thread queue then find
// their weak pointer empty and do nothing.
RemoteClient::~RemoteClient() = default;

const ClientSettings& RemoteClient::settings() const { return core_->settings; }

// Replaces the whole set; keys left out are forgotten. Values go through FromJson so that defaults
// convert just as the server's do, and the source is then corrected to Default.
void RemoteClient::SetDefaults(const std::map<std::string, DefaultValue>& defaults) {
  core_->defaults.clear();
  for (const auto& [key, v] : defaults) {
    ConfigValue c = std::visit([](const auto& x) { return FromJson(json(x)); }, v);
    c.source = ValueSource::Default;
    core_->defaults[key] = c;
  }
}

// The check runs at once and only its result is delivered later. sodium_init returns 1 when
// already initialised, hence the test for >= 0. Without a cache directory only the library is
// checked.
void RemoteClient::CheckDependencies(std::function<void(DependencyStatus)> done) {
  bool ok = sodium_init() >= 0;
  if (ok && core_->disk()) {
    std::error_code ec;
    ok = fs::is_directory(core_->settings.cacheDir, ec) && ::access(core_->settings.cacheDir.c_str(), W_OK) == 0;
  }
  core_->Later([done, ok](Core&) {
    if (done) done(ok ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
  });
}

void RemoteClient::FetchAsync(double cacheAgeSeconds, std::function<void(TaskResult)> done) {
  // A negative age counts as 0, which asks the server unless the client is throttled or has none.
  core_->Fetch(std::max(0.0, cacheAgeSeconds), std::move(done));
}

void RemoteClient::FetchAsync(std::function<void(TaskResult)> done) {
  core_->Fetch(core_->settings.defaultCacheAgeSeconds, std::move(done));
}

bool RemoteClient::ActivateFetched() {
  Core& c = *core_;
  // False when nothing has been fetched yet or the fetched values are already in use. Values
  // loaded from an earlier run count as fetched.
  if (c.fetchedIsActive || c.fetchedTime <= 0) return false;
  c.active = c.fetched;
  c.fetchedIsActive = true;
  if (c.disk()) WriteFileAtomic(c.File("remote-active.json"), json{{"values", c.active}}.dump());
  return true;
}

ConfigInfo RemoteClient::Info() const { return core_->info; }

// Looks in the active values, then the defaults, then returns an empty ConfigValue. Fetched values
// that are not yet active are not consulted.
ConfigValue RemoteClient::GetValue(const std::string& key) const {
  if (auto it = core_->active.find(key); it != core_->active.end()) return FromJson(*it);
  if (auto it = core_->defaults.find(key); it != core_->defaults.end()) return it->second;
  return {};
}

void RemoteClient::LogEvent(const std::string& name) {
  Core& c = *core_;
  if (!GoodEventName(name)) {
    log::error("remote: event name '{}' refused: wants 1 to 40 letters, digits or '_'", name.substr(0, 64));
    return;
  }
  // The number is used up even if the disk write below fails. The event is in memory by then, so
  // it is still sent in this run.
  QueuedEvent e{c.nextSeq++, name, UnixNow()};
  c.events.push_back(e);
  if (c.disk() && !AppendLine(c.File("events.jsonl"), json{{"seq", e.seq}, {"name", e.name}, {"t", e.t}}.dump()))
    log::error("remote: the event queue on disk could not be written; '{}' is kept in memory", name);
}

size_t RemoteClient::pendingEvents() const { return core_->events.size(); }

const std::optional<Account>& RemoteClient::CurrentUser() const { return core_->user; }

void RemoteClient::CreateUserWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                                       std::function<void(const AuthResult&)> done) {
  core_->Auth("/v1/accounts/signup", email, password, std::move(done));
}

void RemoteClient::SignInWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                                   std::function<void(const AuthResult&)> done) {
  core_->Auth("/v1/accounts/signin", email, password, std::move(done));
}

// Purely local: no request is made. The account file is removed at once, while StateChanged is
// raised at the next drain, so handlers do not run inside this call.
void RemoteClient::SignOut() {
  if (!core_->user) return;
  core_->user.reset();
  core_->token.clear();
  core_->SaveAccount();
  core_->Later([](Core& c) {
    if (c.stateChanged) c.stateChanged->Invoke();
  });
}

void RemoteClient::Tick() { core_->Tick(); }

// Waits for the worker, not for callbacks: results are only posted by then, and the main-thread
// queue must still be drained. Gives up after maxSeconds, and a negative value does not wait.
void RemoteClient::Settle(double maxSeconds) {
  const double end = SteadyNow() + std::max(0.0, maxSeconds);
  while (core_->inFlight > 0 && SteadyNow() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int RemoteClient::inFlight() const { return core_->inFlight; }

}  // namespace ash::remote
