#pragma once
// What the HTTP side keeps: analytics events and accounts, in one SQLite file (`server.db` in the
// server's data directory). Every statement binds its parameters; nothing is pasted into SQL.
// Thread-safe (one connection behind a mutex; the HTTP handlers run on a thread pool).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace ash::server::http {

struct StoredEvent {
  std::string client;  // the sender's client id (its own random id)
  int64_t seq = 0;     // the client's sequence number: (client, seq) is stored once
  std::string name;
  double time = 0;     // when the client logged it, Unix seconds
};

struct AccountRecord {
  std::string userId, email, displayName;
  std::string passwordHash;  // argon2id string (crypto_pwhash_str)
};

class ServerStore {
 public:
  // Opens (creating when missing) `path`; null with `error` on failure.
  static std::unique_ptr<ServerStore> Open(const std::string& path, std::string& error);
  ~ServerStore();

  // Stores the batch in one transaction, `received` (Unix seconds) stamped on each; events already
  // stored (same client and seq) are skipped. Returns how many were new, or -1 on a store error.
  int AddEvents(const std::vector<StoredEvent>& events, double received);
  // Counts per event name of events received at or after `since` (Unix seconds).
  std::map<std::string, int64_t> CountEvents(double since);

  enum class Added { Ok, Exists, Failed };
  Added AddAccount(const AccountRecord& a, double created);
  std::optional<AccountRecord> FindAccountByEmail(const std::string& email);
  std::optional<AccountRecord> FindAccountById(const std::string& userId);
  // A session token is "<id>.<secret>": the store keeps the id and a hash of the secret (a copy of
  // the file gives no usable token); the caller compares hashes in constant time.
  struct Session {
    std::string userId, secretHash;
  };
  bool AddSession(const std::string& id, const std::string& secretHash, const std::string& userId, double created,
                  double expires);
  std::optional<Session> FindSession(const std::string& id, double now);

 private:
  ServerStore() = default;
  bool Exec(const char* sql);
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace ash::server::http
