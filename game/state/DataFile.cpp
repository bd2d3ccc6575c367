#include "game/state/DataFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace datafile {

void Fail(const std::string& path, std::string what) { throw Fault{path, std::move(what)}; }

std::string Shown(const json& v) {
  std::string s = v.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

std::string Child(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

void RequireObject(const json& v, const std::string& path) {
  if (!v.is_object()) Fail(path, "expected an object, got " + Shown(v));
}

void RequireKnownKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
  for (const auto& [key, value] : obj.items()) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) Fail(Child(path, key.c_str()), "unknown field");
  }
}

const json* Find(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const json& Require(const json& obj, const std::string& path, const char* key) {
  const json* v = Find(obj, key);
  if (!v) Fail(path, std::string("missing \"") + key + "\"");
  return *v;
}

int AsInt(const json& v, const std::string& path, int minimum, int maximum) {
  if (!v.is_number_integer()) Fail(path, "expected a whole number, got " + Shown(v));
  long long n = 0;
  if (v.is_number_unsigned()) {
    const unsigned long long u = v.get<unsigned long long>();
    n = u > (unsigned long long)INT_MAX ? (long long)INT_MAX + 1 : (long long)u;
  } else {
    n = v.get<long long>();
  }
  if (n > INT_MAX || n < INT_MIN) Fail(path, "number out of range, got " + Shown(v));
  if (maximum == INT_MAX) {
    if (n < minimum) Fail(path, "must be at least " + std::to_string(minimum) + ", got " + Shown(v));
  } else if (n < minimum || n > maximum) {
    Fail(path, "must lie in [" + std::to_string(minimum) + ", " + std::to_string(maximum) + "], got " + Shown(v));
  }
  return int(n);
}

int RequiredInt(const json& obj, const std::string& path, const char* key, int minimum, int maximum) {
  return AsInt(Require(obj, path, key), Child(path, key), minimum, maximum);
}

int OptionalInt(const json& obj, const std::string& path, const char* key, int minimum, int fallback) {
  const json* v = Find(obj, key);
  return v ? AsInt(*v, Child(path, key), minimum) : fallback;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path + ": no such file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    error = path + ": cannot read the file";
    return std::nullopt;
  }
  return text.str();
}

}  // namespace datafile
