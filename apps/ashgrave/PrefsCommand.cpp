// `ashgrave prefs ...`: reads and edits the stored progress from the command line.
#include "apps/ashgrave/PrefsCommand.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "engine/app/app.h"
#include "engine/prefs/prefs.h"

int RunPrefsCommand(const std::string& dataDirOption, const std::vector<std::string>& args) {
  using ash::PrefsStore;
  const std::string dir = ash::ResolveDataDir(dataDirOption);
  std::string error;
  auto store = PrefsStore::Open(dir, &error);
  if (!store) {
    std::fprintf(stderr, "ashgrave prefs: cannot open the store in '%s': %s\n", dir.c_str(), error.c_str());
    return 1;
  }
  const std::string verb = args.empty() ? "" : args[0];
  if (verb == "list" && args.size() == 1) {
    for (const auto& e : store->List())
      std::printf("%s\t%s\t%s\n", e.key.c_str(), PrefsStore::TypeName(e.type), e.value.c_str());
    return 0;
  }
  if (verb == "get" && args.size() == 2) {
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
    try {
      size_t used = 0;
      if (type == "int") {
        long long v = std::stoll(value, &used);
        if (used != value.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("int");
        store->SetInt(key, int(v));
      } else if (type == "float") {
        float v = std::stof(value, &used);
        if (used != value.size()) throw std::invalid_argument("float");
        store->SetFloat(key, v);
      } else if (type == "string") {
        store->SetString(key, value);
      } else {
        std::fprintf(stderr, "ashgrave prefs: TYPE must be int, float or string (got '%s')\n", type.c_str());
        return 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "ashgrave prefs: '%s' is not a valid %s\n", value.c_str(), type.c_str());
      return 2;
    }
    return 0;
  }
  if (verb == "clear" && args.size() == 1) {
    store->DeleteAll();
    return 0;
  }
  std::fprintf(stderr,
               "usage: ashgrave prefs list | get KEY | set KEY int|float|string VALUE | clear  [--data-dir DIR]\n");
  return 2;
}
