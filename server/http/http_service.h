#pragma once
// The HTTP side of ashgrave-server: remote configuration, analytics ingest and accounts, on TCP
// (cpp-httplib), on a thread pool of its own beside the room loop.
//
//   GET  /v1/config            the remote values; ETag, 304 when If-None-Match matches; 429 with
//                              Retry-After (whole seconds) when one address fetches too often
//   POST /v1/events            {"client": id, "events": [{"seq": n, "name": s, "t": unix s}, ...]}
//                              stored once per (client, seq); 429 + Retry-After over the budget
//   POST /v1/accounts/signup   {"email", "password", "displayName"?} -> 201 {userId, email,
//                              displayName, token}; 409 when the e-mail is taken
//   POST /v1/accounts/signin   {"email", "password"} -> 200 {same}; 401 on a wrong pair; 429 after
//                              too many failures for the e-mail or the address
//   GET  /v1/accounts/me       Authorization: Bearer <token> -> 200 {userId, email, displayName}
//
// Every refusal is a 4xx with {"error": "<what is wrong>"}; nothing is stored from a refused
// request. Passwords: argon2id (libsodium crypto_pwhash_str), never logged, never stored in the
// clear. Over anything but loopback, accounts need TLS: with --tls-cert/--tls-key the server
// speaks HTTPS itself; without them account requests from other addresses than loopback are
// refused (a TLS proxy on the same host connects from loopback).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "server/http/remote_values.h"

namespace httplib {
class Server;
}

namespace ash::server::http {

class ServerStore;
class RateLimiter;

struct HttpSettings {
  RemoteValues values = RemoteValues::Empty();
  std::string storePath;  // the SQLite file (events and accounts)
  std::string tlsCert, tlsKey;  // PEM files; both set: HTTPS

  // Budgets per client address (token buckets: `burst` requests at once, refilled per second).
  double configBurst = 10, configPerSecond = 10.0 / 60.0;
  double eventsBurst = 30, eventsPerSecond = 2;
  double accountBurst = 20, accountPerSecond = 1;

  // Size caps.
  size_t maxBodyBytes = 256 * 1024;     // any request body (larger: 413)
  size_t maxAccountBodyBytes = 4096;    // sign-up / sign-in bodies
  size_t maxEventsPerBatch = 500;
  size_t maxEmailBytes = 254;
  size_t minPasswordBytes = 8, maxPasswordBytes = 256;
  size_t maxDisplayNameBytes = 64;

  // Failed sign-ins: after this many within the window, further attempts for the same e-mail (or
  // from the same address, at four times the count) are refused with 429 until the window passes.
  int maxFailedSignIns = 5;
  double failedSignInWindowSeconds = 15 * 60;

  double sessionSeconds = 30 * 24 * 3600.0;
  // argon2id cost; the defaults are libsodium's interactive level (about 64 MiB per hash).
  unsigned long long passwordOpsLimit = 0;  // 0: crypto_pwhash_OPSLIMIT_INTERACTIVE
  size_t passwordMemLimit = 0;              // 0: crypto_pwhash_MEMLIMIT_INTERACTIVE
};

class HttpService {
 public:
  // Binds `address`:`port` (0: any free port) and serves on a thread of its own. Null with
  // `error` when the store cannot be opened or the port cannot be bound.
  static std::unique_ptr<HttpService> Start(HttpSettings settings, const std::string& address, uint16_t port,
                                            std::string& error);
  ~HttpService();  // stops and joins
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  uint16_t port() const { return port_; }
  bool tls() const { return tls_; }
  void Stop();

 private:
  HttpService();
  void Routes();

  HttpSettings settings_;
  std::unique_ptr<ServerStore> store_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<RateLimiter> configLimit_, eventsLimit_, accountLimit_;
  struct Failures;
  std::unique_ptr<Failures> failures_;
  std::thread thread_;
  uint16_t port_ = 0;
  bool tls_ = false;
};

}  // namespace ash::server::http
