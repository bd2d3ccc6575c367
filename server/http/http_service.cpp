#include "server/http/http_service.h"

#include <httplib.h>
#include <sodium.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"
#include "server/http/server_store.h"

namespace ash::server::http {

using nlohmann::json;

namespace {

double UnixNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
  hex.pop_back();
  return hex;
}

std::string HashHex(const std::string& s) {
  unsigned char h[32];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(s.data()), s.size(), nullptr, 0);
  char hex[sizeof h * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, h, sizeof h);
  return hex;
}

void Refuse(httplib::Response& res, int status, const std::string& what) {
  res.status = status;
  res.set_content(json{{"error", what}}.dump(), "application/json");
}

void RefuseRetry(httplib::Response& res, double seconds, const std::string& what) {
  res.set_header("Retry-After", std::to_string(std::max(1, int(std::ceil(seconds)))));
  Refuse(res, 429, what);
}

bool IsLoopback(const std::string& addr) {
  return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

bool GoodEventName(const std::string& n) {
  if (n.empty() || n.size() > 64) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool GoodClientId(const std::string& id) {
  if (id.size() < 8 || id.size() > 64) return false;
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

// A conservative address check: local@domain, the local part from the characters mail
// addresses allow without quoting, a dotted domain of letters, digits and hyphens.
bool GoodEmail(const std::string& e, size_t maxBytes) {
  if (e.empty() || e.size() > maxBytes) return false;
  const size_t at = e.find('@');
  if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
  const std::string local = e.substr(0, at), domain = e.substr(at + 1);
  static const std::string kLocalExtra = ".!#$%&'*+/=?^_`{|}~-";
  for (char c : local)
    if (!std::isalnum(static_cast<unsigned char>(c)) && kLocalExtra.find(c) == std::string::npos) return false;
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string::npos) return false;
  if (domain.size() < 3 || domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.' ||
      domain.front() == '-' || domain.find("..") != std::string::npos)
    return false;
  for (char c : domain)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  return true;
}

bool GoodDisplayName(const std::string& n, size_t maxBytes) {
  if (n.size() > maxBytes) return false;
  for (char c : n)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

json AccountJson(const AccountRecord& a) {
  return {{"userId", a.userId}, {"email", a.email}, {"displayName", a.displayName}};
}

bool EtagMatches(const std::string& header, const std::string& etag) {
  size_t pos = 0;
  while (pos <= header.size()) {
    size_t end = header.find(',', pos);
    if (end == std::string::npos) end = header.size();
    std::string tag = header.substr(pos, end - pos);
    while (!tag.empty() && tag.front() == ' ') tag.erase(tag.begin());
    while (!tag.empty() && tag.back() == ' ') tag.pop_back();
    if (tag.rfind("W/", 0) == 0) tag = tag.substr(2);
    if (tag == "*" || tag == etag) return true;
    pos = end + 1;
  }
  return false;
}

}  // namespace

// Token buckets per key (client address). Thread-safe.
class RateLimiter {
 public:
  RateLimiter(double burst, double perSecond) : burst_(std::max(1.0, burst)), rate_(std::max(1e-6, perSecond)) {}
  // 0 when a request may go now (and takes its token); else seconds until one may.
  double Take(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const double now = SteadyNow();
    if (buckets_.size() > 100000) Prune(now);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) b.tokens = std::min(burst_, b.tokens + (now - b.last) * rate_);
    b.last = now;
    if (b.tokens >= 1) {
      b.tokens -= 1;
      return 0;
    }
    return (1 - b.tokens) / rate_;
  }

 private:
  struct Bucket {
    double tokens, last;
  };
  void Prune(double now) {  // forget the keys whose buckets are full again
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = it->second.tokens + (now - it->second.last) * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
  }
  double burst_, rate_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

// Failed sign-ins per e-mail and per address, within a sliding window.
struct HttpService::Failures {
  std::mutex mutex;
  std::unordered_map<std::string, std::deque<double>> byEmail, byAddress;

  static void Expire(std::deque<double>& d, double now, double window) {
    while (!d.empty() && d.front() <= now - window) d.pop_front();
  }
  // Seconds until another attempt is allowed; 0 when allowed now.
  double Wait(std::unordered_map<std::string, std::deque<double>>& m, const std::string& key, size_t max,
              double now, double window) {
    auto it = m.find(key);
    if (it == m.end()) return 0;
    Expire(it->second, now, window);
    if (it->second.empty()) {
      m.erase(it);
      return 0;
    }
    return it->second.size() >= max ? it->second.front() + window - now : 0;
  }
};

HttpService::HttpService() = default;

HttpService::~HttpService() { Stop(); }

void HttpService::Stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<HttpService> HttpService::Start(HttpSettings settings, const std::string& address, uint16_t port,
                                                std::string& error) {
  if (sodium_init() < 0) {
    error = "libsodium failed to initialise";
    return nullptr;
  }
  std::unique_ptr<HttpService> s(new HttpService);
  s->store_ = ServerStore::Open(settings.storePath, error);
  if (!s->store_) return nullptr;
  if (!settings.tlsCert.empty() || !settings.tlsKey.empty()) {
    if (settings.tlsCert.empty() || settings.tlsKey.empty()) {
      error = "TLS wants both a certificate (--tls-cert) and a key (--tls-key)";
      return nullptr;
    }
    auto ssl = std::make_unique<httplib::SSLServer>(settings.tlsCert.c_str(), settings.tlsKey.c_str());
    if (!ssl->is_valid()) {
      error = "TLS: cannot use " + settings.tlsCert + " with " + settings.tlsKey;
      return nullptr;
    }
    s->server_ = std::move(ssl);
    s->tls_ = true;
  } else {
    s->server_ = std::make_unique<httplib::Server>();
  }
  if (settings.passwordOpsLimit == 0) settings.passwordOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  if (settings.passwordMemLimit == 0) settings.passwordMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  s->configLimit_ = std::make_unique<RateLimiter>(settings.configBurst, settings.configPerSecond);
  s->eventsLimit_ = std::make_unique<RateLimiter>(settings.eventsBurst, settings.eventsPerSecond);
  s->accountLimit_ = std::make_unique<RateLimiter>(settings.accountBurst, settings.accountPerSecond);
  s->failures_ = std::make_unique<Failures>();
  s->settings_ = std::move(settings);

  httplib::Server& srv = *s->server_;
  srv.set_payload_max_length(s->settings_.maxBodyBytes);
  srv.set_read_timeout(5, 0);
  srv.set_write_timeout(5, 0);
  srv.set_keep_alive_max_count(20);
  s->Routes();
  // Refusals made by the library itself (413 over the body cap, 404, 400) get a reason too.
  srv.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* what = res.status == 413 ? "the request is larger than the server takes"
                       : res.status == 404 ? "no such resource"
                                           : "the request was refused";
    res.set_content(json{{"error", what}}.dump(), "application/json");
  });
  const int bound = port == 0 ? srv.bind_to_any_port(address) : (srv.bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    error = "HTTP: cannot listen on TCP " + address + ":" + std::to_string(port);
    return nullptr;
  }
  s->port_ = uint16_t(bound);
  s->thread_ = std::thread([srv = s->server_.get()] { srv->listen_after_bind(); });
  // Serving once the listener thread runs (bounded wait: the socket is bound already, so
  // connections queue meanwhile).
  for (int i = 0; i < 400 && !srv.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return s;
}

void HttpService::Routes() {
  httplib::Server& srv = *server_;

  srv.Get("/v1/config", [this](const httplib::Request& req, httplib::Response& res) {
    if (double wait = configLimit_->Take(req.remote_addr); wait > 0) {
      RefuseRetry(res, wait, "fetching too often; try again later");
      return;
    }
    const RemoteValues& v = settings_.values;
    res.set_header("ETag", v.etag);
    res.set_header("Cache-Control", "no-cache");
    if (req.has_header("If-None-Match") && EtagMatches(req.get_header_value("If-None-Match"), v.etag)) {
      res.status = 304;
      return;
    }
    res.set_content(v.body, "application/json");
  });

  srv.Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
    if (double wait = eventsLimit_->Take(req.remote_addr); wait > 0) {
      RefuseRetry(res, wait, "sending events too often; try again later");
      return;
    }
    const json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Refuse(res, 400, "the body is not a JSON object");
    const auto client = body.find("client");
    if (client == body.end() || !client->is_string() || !GoodClientId(client->get<std::string>()))
      return Refuse(res, 400, "\"client\": wants 8 to 64 letters, digits, '-' or '_'");
    const auto events = body.find("events");
    if (events == body.end() || !events->is_array()) return Refuse(res, 400, "\"events\": wants a list");
    if (events->size() > settings_.maxEventsPerBatch)
      return Refuse(res, 413, "\"events\": " + std::to_string(events->size()) + " events, at most " +
                                  std::to_string(settings_.maxEventsPerBatch) + " per batch");
    std::vector<StoredEvent> batch;
    batch.reserve(events->size());
    for (size_t i = 0; i < events->size(); ++i) {
      const json& e = (*events)[i];
      const std::string where = "events[" + std::to_string(i) + "]";
      if (!e.is_object()) return Refuse(res, 400, where + ": wants an object");
      const auto name = e.find("name"), seq = e.find("seq"), t = e.find("t");
      if (name == e.end() || !name->is_string() || !GoodEventName(name->get<std::string>()))
        return Refuse(res, 400, where + ".name: wants 1 to 64 letters, digits or '_'");
      if (seq == e.end() || !seq->is_number_integer() || seq->get<int64_t>() < 0)
        return Refuse(res, 400, where + ".seq: wants a whole number >= 0");
      if (t == e.end() || !t->is_number() || !std::isfinite(t->get<double>()))
        return Refuse(res, 400, where + ".t: wants a time in Unix seconds");
      batch.push_back({client->get<std::string>(), seq->get<int64_t>(), name->get<std::string>(), t->get<double>()});
    }
    const int added = store_->AddEvents(batch, UnixNow());
    if (added < 0) return Refuse(res, 503, "events could not be stored; send them again later");
    res.set_content(json{{"received", batch.size()}, {"stored", added}}.dump(), "application/json");
  });

  // Shared checks of the two account requests; false when refused (res filled).
  auto accountRequest = [this](const httplib::Request& req, httplib::Response& res, json& body) {
    if (!tls_ && !IsLoopback(req.remote_addr)) {
      Refuse(res, 403, "accounts need TLS: run the server with --tls-cert and --tls-key, or behind a TLS proxy");
      return false;
    }
    if (double wait = accountLimit_->Take(req.remote_addr); wait > 0) {
      RefuseRetry(res, wait, "too many account requests; try again later");
      return false;
    }
    if (req.body.size() > settings_.maxAccountBodyBytes) {
      Refuse(res, 413, "the request is larger than " + std::to_string(settings_.maxAccountBodyBytes) + " bytes");
      return false;
    }
    body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      Refuse(res, 400, "the body is not a JSON object");
      return false;
    }
    const auto email = body.find("email"), password = body.find("password");
    if (email == body.end() || !email->is_string() ||
        !GoodEmail(email->get<std::string>(), settings_.maxEmailBytes)) {
      Refuse(res, 400, "\"email\": not an e-mail address");
      return false;
    }
    if (password == body.end() || !password->is_string()) {
      Refuse(res, 400, "\"password\": wants a text");
      return false;
    }
    const size_t n = password->get_ref<const std::string&>().size();
    if (n < settings_.minPasswordBytes || n > settings_.maxPasswordBytes) {
      Refuse(res, 400, "\"password\": wants " + std::to_string(settings_.minPasswordBytes) + " to " +
                           std::to_string(settings_.maxPasswordBytes) + " bytes");
      return false;
    }
    return true;
  };

  // A new session for `a`: the token goes to the client once, the store keeps its hash.
  auto newSession = [this](const AccountRecord& a, json& out) {
    const std::string id = RandomHex(16), secret = RandomHex(32);
    const double now = UnixNow();
    if (!store_->AddSession(id, HashHex(secret), a.userId, now, now + settings_.sessionSeconds)) return false;
    out = AccountJson(a);
    out["token"] = id + "." + secret;
    return true;
  };

  srv.Post("/v1/accounts/signup", [this, accountRequest, newSession](const httplib::Request& req,
                                                                      httplib::Response& res) {
    json body;
    if (!accountRequest(req, res, body)) return;
    AccountRecord a;
    a.email = body["email"].get<std::string>();
    if (auto d = body.find("displayName"); d != body.end()) {
      if (!d->is_string() || !GoodDisplayName(d->get<std::string>(), settings_.maxDisplayNameBytes))
        return Refuse(res, 400, "\"displayName\": wants a text of at most " +
                                    std::to_string(settings_.maxDisplayNameBytes) + " bytes, no control characters");
      a.displayName = d->get<std::string>();
    }
    const std::string& password = body["password"].get_ref<const std::string&>();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), settings_.passwordOpsLimit,
                          settings_.passwordMemLimit) != 0)
      return Refuse(res, 503, "the server is out of memory; try again later");
    a.passwordHash = hash;
    a.userId = RandomHex(16);
    switch (store_->AddAccount(a, UnixNow())) {
      case ServerStore::Added::Exists: return Refuse(res, 409, "an account with this e-mail exists");
      case ServerStore::Added::Failed: return Refuse(res, 503, "the account could not be stored");
      case ServerStore::Added::Ok: break;
    }
    json out;
    if (!newSession(a, out)) return Refuse(res, 503, "the session could not be stored");
    log::info("http: account {} created", a.userId);
    res.status = 201;
    res.set_content(out.dump(), "application/json");
  });

  srv.Post("/v1/accounts/signin", [this, accountRequest, newSession](const httplib::Request& req,
                                                                      httplib::Response& res) {
    json body;
    if (!accountRequest(req, res, body)) return;
    const std::string email = body["email"].get<std::string>();
    const std::string emailKey = Lower(email);
    const double now = SteadyNow(), window = settings_.failedSignInWindowSeconds;
    const size_t maxFailures = size_t(std::max(1, settings_.maxFailedSignIns));
    {
      std::lock_guard<std::mutex> lock(failures_->mutex);
      const double wait = std::max(failures_->Wait(failures_->byEmail, emailKey, maxFailures, now, window),
                                   failures_->Wait(failures_->byAddress, req.remote_addr, 4 * maxFailures, now, window));
      if (wait > 0) return RefuseRetry(res, wait, "too many failed sign-ins; try again later");
    }
    const std::string& password = body["password"].get_ref<const std::string&>();
    const std::optional<AccountRecord> a = store_->FindAccountByEmail(email);
    const bool ok = a && crypto_pwhash_str_verify(a->passwordHash.c_str(), password.data(), password.size()) == 0;
    if (!ok) {
      std::lock_guard<std::mutex> lock(failures_->mutex);
      failures_->byEmail[emailKey].push_back(now);
      failures_->byAddress[req.remote_addr].push_back(now);
      return Refuse(res, 401, "wrong e-mail or password");
    }
    {
      std::lock_guard<std::mutex> lock(failures_->mutex);
      failures_->byEmail.erase(emailKey);
    }
    json out;
    if (!newSession(*a, out)) return Refuse(res, 503, "the session could not be stored");
    res.set_content(out.dump(), "application/json");
  });

  srv.Get("/v1/accounts/me", [this](const httplib::Request& req, httplib::Response& res) {
    if (double wait = accountLimit_->Take(req.remote_addr); wait > 0)
      return RefuseRetry(res, wait, "too many account requests; try again later");
    const std::string auth = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    const size_t dot = auth.find('.');
    if (auth.rfind(prefix, 0) != 0 || dot == std::string::npos || auth.size() > 512)
      return Refuse(res, 401, "wants Authorization: Bearer <token>");
    const std::string id = auth.substr(prefix.size(), dot - prefix.size()), secret = auth.substr(dot + 1);
    const std::optional<ServerStore::Session> s = store_->FindSession(id, UnixNow());
    const std::string given = HashHex(secret);
    if (!s || s->secretHash.size() != given.size() ||
        sodium_memcmp(s->secretHash.data(), given.data(), given.size()) != 0)
      return Refuse(res, 401, "unknown or expired session");
    const std::optional<AccountRecord> a = store_->FindAccountById(s->userId);
    if (!a) return Refuse(res, 401, "unknown or expired session");
    res.set_content(AccountJson(*a).dump(), "application/json");
  });
}

}  // namespace ash::server::http
