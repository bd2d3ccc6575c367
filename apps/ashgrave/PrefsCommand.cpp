// `ashgrave prefs ...`: reads and edits the stored progress from the command line. Output is
// the data only (stdout); log lines and messages go to stderr.
#include "apps/ashgrave/PrefsCommand.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "engine/app/app.h"
#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"

namespace {

// Keys end up in a tab-separated `list`, one entry a line: they must be non-empty and free of
// control characters.
const char* KeyProblem(const std::string& key) {
  if (key.empty()) return "the key is empty";
  // The unsigned type matters: as signed char, UTF-8 bytes from 0x80 up would be negative, fall
  // below 0x20 and be refused.
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7f) return "the key holds a tab, a line break or another control character";
  return nullptr;
}

}  // namespace

// Opens the store before it looks at the verb, so a store that will not open gives 1 even for a
// mistyped command. Otherwise 0 means done, 1 a missing key or a failed write, and 2 a bad
// argument.
int RunPrefsCommand(const std::string& dataDirOption, const std::vector<std::string>& args) {
  using ash::PrefsStore;
  // The store's log lines must not mix into what `list` and `get` print.
  spdlog::set_default_logger(spdlog::stderr_color_mt("prefs"));
  const std::string dir = ash::ResolveDataDir(dataDirOption);
  std::string error;
  auto store = PrefsStore::Open(dir, &error);
  if (!store) {
    std::fprintf(stderr, "ashgrave prefs: cannot open the store in '%s': %s\n", dir.c_str(), error.c_str());
    return 1;
  }
  const std::string verb = args.empty() ? "" : args[0];
  // Verb and argument count are tested together here and below, so "list extra" matches no branch
  // and ends at the usage text.
  if (verb == "list" && args.size() == 1) {
    for (const auto& e : store->List())
      std::printf("%s\t%s\t%s\n", e.key.c_str(), PrefsStore::TypeName(e.type), e.value.c_str());
    return 0;
  }
  if (verb == "get" && args.size() == 2) {
    // Searches the listing instead of asking by type, so the caller need not know the type and
    // gets the same text that "list" prints.
    for (const auto& e : store->List())
      if (e.key == args[1]) {
        std::printf("%s\n", e.value.c_str());
        return 0;
      }
    std::fprintf(stderr, "ashgrave prefs: no key '%s'\n", args[1].c_str());
    return 1;
  }
  if (verb == "set" && args.size() == 4) {
    const std::string& key = args[1];
    const std::string& type = args[2];
    const std::string& value = args[3];
    if (const char* problem = KeyProblem(key)) {
      std::fprintf(stderr, "ashgrave prefs: %s\n", problem);
      return 2;
    }
    if (type != "int" && type != "float" && type != "string") {
      std::fprintf(stderr, "ashgrave prefs: TYPE must be int, float or string (got '%s')\n", type.c_str());
      return 2;
    }
    // A null result means the game has no fixed type for this key, and then any of the three types
    // is accepted.
    if (const char* known = Utility::KnownKeyType(key); known && type != known) {
      std::fprintf(stderr, "ashgrave prefs: the game keeps '%s' as %s, not %s\n", key.c_str(), known, type.c_str());
      return 2;
    }
    // Keeps two failures apart: a value that does not parse throws and returns 2, while a refused
    // write leaves this false and returns 1.
    bool written = false;
    try {
      size_t used = 0;
      if (type == "int") {
        // stoll stops quietly at the first odd character, so "12abc" gives 12 with used = 2 of 5
        // and is refused. Parsing as long long lets 3000000000 reach the range test instead of
        // being cut down by int().
        long long v = std::stoll(value, &used);
        if (used != value.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("int");
        written = store->SetInt(key, int(v));
      } else if (type == "float") {
        float v = std::stof(value, &used);
        // stof accepts "nan" and "inf" as numbers, so they need their own test; "1e50" already
        // throws as out of range.
        if (used != value.size() || !std::isfinite(v)) throw std::invalid_argument("float");
        written = store->SetFloat(key, v);
      } else {
        written = store->SetString(key, value);
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "ashgrave prefs: '%s' is not a valid %s%s\n", value.c_str(), type.c_str(),
                   type == "float" ? " (a finite number)" : "");
      return 2;
    }
    if (!written) {
      std::fprintf(stderr, "ashgrave prefs: the write of '%s' to '%s' failed (see the line above); nothing changed\n",
                   key.c_str(), store->path().c_str());
      return 1;
    }
    return 0;
  }
  if (verb == "clear" && args.size() == 1) {
    if (!store->DeleteAll()) {
      std::fprintf(stderr, "ashgrave prefs: clearing '%s' failed (see the line above); nothing changed\n",
                   store->path().c_str());
      return 1;
    }
    return 0;
  }
  // Reached by an unknown verb, a wrong number of arguments, or none at all.
  std::fprintf(stderr,
               "usage: ashgrave prefs list | get KEY | set KEY int|float|string VALUE | clear  [--data-dir DIR]\n");
  return 2;
}
