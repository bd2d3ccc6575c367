#pragma once
// The persistent preference store: typed values (int, float, string) under case-sensitive keys,
// kept in one SQLite file. Every write is its own committed transaction, so a value written
// just before a crash is there at the next start (writes that may wait, below, excepted).
// Every read names its default.
//
// Reads are typed: a key holds exactly one type, the one of its last write. Reading it as
// another type gives the caller's default (an int key read with GetFloat gives the default, not
// the number), and so does an absent key. Writing a key with another type replaces it.
// Floats are kept as REAL and read back bit for bit (NaN included); their text form, in List()
// and onWrite, is "%.9g", which reads back as the same float. Keys are compared byte for byte.
// Used from the main thread only. A failed read gives the default; a failed write is logged,
// changes nothing (onWrite is not called) and returns false; neither throws.
//
// Writes kept for later (KeepWritesThatFail, the game's mode): a write that cannot be made now —
// the store locked by another program, the disk full, an I/O error — is kept in memory instead
// of failing, and so is every later write until the kept ones are stored: later writes of the
// same key replace the kept value (coalesced), the order of first writes is kept, and all that is
// kept is stored in one transaction, so each batch stays whole. A worker thread with its own
// connection retries every kRetrySeconds, off the frame; reads see the kept values at once.
// Destroying the store tries once more (waiting up to kExitFlushSeconds for a lock) and logs
// what is still lost. Without that mode (tools) a failed write fails at once.
//
// Several writes that belong together (a purchase: the item and the price) go into one
// PrefsBatch and one Commit: a single committed, synced transaction, so after a crash either
// all of them are stored or none.
//
// Writes that may wait (CommitLater: counters and settings, never a purchase or a payout) are
// seen by reads and reported to onWrite at once, but stored later: in the transaction of the
// next write that is stored now (Set*, Commit, Delete*, ahead of it), at StoreLaterWrites (the
// app calls it after every scene load), or when the store closes. A crash loses at most the
// writes that were waiting. A write of the value the file already holds (same type and value)
// is already stored: it costs no transaction and no sync.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ash {

class PrefsBatch;

class PrefsStore {
 public:
  enum class Type { Int, Float, String };
  struct Entry {
    std::string key;
    Type type;
    std::string value;  // decimal for numbers
  };

  // Opens (or creates) `<dir>/prefs.db`, creating `dir` when missing. A damaged file (not a
  // database, failing its integrity check, not our table) is renamed aside
  // (prefs.db.corrupt-<unix time>) with a log line naming both paths, and a fresh store is
  // started. A file this user may not read or write is left alone: null and `error` say so.
  // Returns null when no store can be made, with `error`.
  static std::unique_ptr<PrefsStore> Open(const std::string& dir, std::string* error = nullptr);
  // A store that lives in memory only (tests, tools).
  static std::unique_ptr<PrefsStore> OpenInMemory();
  ~PrefsStore();

  static constexpr double kRetrySeconds = 0.25;    // between two attempts to store kept writes
  static constexpr double kExitFlushSeconds = 5;   // the last attempt's wait for a lock
  // Switches to keeping writes that cannot be made now (see the top of this file). The main
  // thread then never waits for another program's lock.
  void KeepWritesThatFail();
  // Writes (keys) kept and not yet stored; 0 when everything is on disk. Any thread.
  size_t keptWrites() const;
  // Tries to store the kept writes now, waiting up to `seconds` for a lock; true when nothing is
  // kept any more.
  bool FlushKept(double seconds);

  int GetInt(const std::string& key, int defaultValue) const;
  float GetFloat(const std::string& key, float defaultValue) const;
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  // Each write is its own transaction; false when it failed (nothing changed).
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  bool DeleteKey(const std::string& key);
  bool DeleteAll();
  // Every write of the batch in one transaction, in order (a key written twice keeps the last
  // value); onWrite runs for each after the commit. False when it failed: nothing changed
  // (while keeping writes: kept, true). An empty batch commits nothing and succeeds.
  bool Commit(const PrefsBatch& batch);
  // The batch's writes wait (see the top of this file); a key written again keeps the newest
  // value. Always true: a write that later fails is kept or logged then.
  bool CommitLater(const PrefsBatch& batch);
  // Stores the waiting writes now, in one transaction; true when none wait any more (while
  // keeping writes, a failure keeps them: true). Nothing waiting: nothing done.
  bool StoreLaterWrites();
  size_t laterWrites() const;  // writes (keys) waiting for CommitLater's storing
  std::vector<Entry> List() const;  // sorted by key
  const std::string& path() const;

  // Called after every write taken (stored, kept or waiting: key, type, value as text); the app
  // traces it.
  std::function<void(const std::string&, Type, const std::string&)> onWrite;

  static const char* TypeName(Type t);  // "int", "float", "string"

 private:
  PrefsStore();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes collected for one PrefsStore::Commit.
class PrefsBatch {
 public:
  struct Write {
    std::string key;
    PrefsStore::Type type;
    long long intValue = 0;
    float floatValue = 0;
    std::string stringValue;
  };
  PrefsBatch& SetInt(const std::string& key, int value);
  PrefsBatch& SetFloat(const std::string& key, float value);
  PrefsBatch& SetString(const std::string& key, const std::string& value);
  bool empty() const { return writes_.empty(); }
  const std::vector<Write>& writes() const { return writes_; }

 private:
  std::vector<Write> writes_;
};

// The game's access to the store, as the game logic expects it (static calls). The app binds
// the open store at start; with no store bound, reads give their defaults and writes are
// dropped with a log line.
class PlayerPrefs {
 public:
  static void Bind(PrefsStore* store);
  static PrefsStore* bound();
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  // False when the write failed or no store is bound.
  static bool SetInt(const std::string& key, int value);
  static bool SetFloat(const std::string& key, float value);
  static bool SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static bool DeleteAll();
  // One transaction of several writes (see PrefsStore::Commit).
  static bool Commit(const PrefsBatch& batch);
  // Writes that may wait: counters and settings (see PrefsStore::CommitLater).
  static bool CommitLater(const PrefsBatch& batch);
  static bool SetIntLater(const std::string& key, int value);
  static bool SetFloatLater(const std::string& key, float value);
  static bool SetStringLater(const std::string& key, const std::string& value);
};

}  // namespace ash
