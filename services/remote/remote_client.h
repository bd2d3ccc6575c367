#pragma once
// The game's client of the remote-configuration, analytics and account service (the HTTP side
// of ashgrave-server). Depends on engine/core only.
//
// Threads: the network work runs on a worker thread of the client's own; every completion (and
// the account state-changed notification) is handed to the main thread through the given
// MainThreadQueue and runs when the frame loop drains it. Every other call is main-thread only.
//
// Disk (`cacheDir`, optional): the last fetched values with their ETag and fetch time (a fetch
// with a cache age is answered from them while they are younger; a 304 reuses them), the
// activated values, the signed-in account and its session token, the client's random id and the
// analytics events not yet sent (appended as they are logged and removed only once the server
// has stored them, so none is lost offline or across launches; the server stores each
// (client, sequence) once, so a batch sent twice counts once).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/events.h"
#include "engine/core/main_queue.h"

namespace ash::remote {

struct ClientSettings {
  std::string server;    // "HOST:PORT", "http://HOST:PORT" or "https://HOST:PORT"; empty: no server
  std::string cacheDir;  // where the client keeps its files; empty: memory only
  double defaultCacheAgeSeconds = 12 * 3600;  // the age a fetch without one uses
  double connectTimeoutSeconds = 2, requestTimeoutSeconds = 5;
  size_t eventsPerBatch = 100;
  double retrySeconds = 5, maxRetrySeconds = 60;  // events: wait after a failed send, doubling
};

// How an operation ended.
enum class TaskResult { Completed, Canceled, Faulted };
const char* TaskResultName(TaskResult r);

// Whether the service can run here.
enum class DependencyStatus { Available, UnavailableOther };

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  double throttledEndTime = 0;  // Unix seconds; the server asked to wait until then
  double fetchTime = 0;         // Unix seconds of the last successful fetch (0: none)
};

enum class ValueSource { Static, Default, Remote };  // nowhere (0, ""), the in-app defaults, the server

// One value as the game reads it: as a number and as a text.
struct ConfigValue {
  double DoubleValue = 0;
  std::string StringValue;
  bool isNumber = false;  // a number, or a text that reads wholly as a finite number
  ValueSource source = ValueSource::Static;
};

// An in-app default.
using DefaultValue = std::variant<int, double, std::string, bool>;

struct Account {
  std::string userId, email, displayName;
  bool operator==(const Account& o) const { return userId == o.userId; }
};

struct AuthResult {
  TaskResult result = TaskResult::Faulted;
  Account account;    // on Completed
  std::string error;  // on Faulted: the server's or the network's reason
};

class RemoteClient {
 public:
  RemoteClient(ClientSettings settings, std::shared_ptr<MainThreadQueue> mainThread);
  ~RemoteClient();  // stops the worker; work not done is dropped (events stay on disk)
  RemoteClient(const RemoteClient&) = delete;
  RemoteClient& operator=(const RemoteClient&) = delete;

  const ClientSettings& settings() const;

  // --- configuration ---
  void SetDefaults(const std::map<std::string, DefaultValue>& defaults);
  void CheckDependencies(std::function<void(DependencyStatus)> done);
  // A fetch: with `cacheAgeSeconds` (0: always from the server), or the default age.
  void FetchAsync(double cacheAgeSeconds, std::function<void(TaskResult)> done);
  void FetchAsync(std::function<void(TaskResult)> done);
  // Makes the last fetched values the ones GetValue reads; false when they are active already.
  bool ActivateFetched();
  ConfigInfo Info() const;
  ConfigValue GetValue(const std::string& key) const;

  // --- analytics ---
  // Event names: 1 to 40 letters, digits or '_' (others are refused with a log line).
  void LogEvent(const std::string& name);
  size_t pendingEvents() const;  // logged, not yet stored by the server

  // --- accounts ---
  const std::optional<Account>& CurrentUser() const;
  Event<> StateChanged;  // raised on the main thread after the current account changed
  void CreateUserWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                           std::function<void(const AuthResult&)> done);
  void SignInWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                       std::function<void(const AuthResult&)> done);
  void SignOut();

  // --- frame loop ---
  // Main thread, once a frame: sends queued events when due.
  void Tick();
  // Blocks (at most `maxSeconds` of real time) until no operation is on the worker; headless runs
  // call it before the drain so that completions arrive at a reproducible frame.
  void Settle(double maxSeconds);
  int inFlight() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace ash::remote
