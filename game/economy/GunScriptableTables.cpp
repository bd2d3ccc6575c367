#include "game/economy/GunScriptableTables.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace {

// The first fault found; thrown inside this file only and turned into the error text.
struct Fault {
  std::string path;
  std::string what;
};

[[noreturn]] void Fail(const std::string& path, std::string what) { throw Fault{path, std::move(what)}; }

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

const json& Require(const json& obj, const std::string& path, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(path, std::string("missing \"") + key + "\"");
  return *it;
}

int RequiredInt(const json& obj, const std::string& path, const char* key, int minimum, int maximum = INT_MAX) {
  const json& v = Require(obj, path, key);
  const std::string at = Child(path, key);
  if (!v.is_number_integer()) Fail(at, "expected a whole number, got " + Shown(v));
  if (v.is_number_unsigned() && v.get<unsigned long long>() > (unsigned long long)INT_MAX)
    Fail(at, "number out of range, got " + Shown(v));
  const long long n = v.get<long long>();
  if (n < minimum || n > maximum)
    Fail(at, "must lie in [" + std::to_string(minimum) + ", " + std::to_string(maximum) + "], got " + Shown(v));
  return int(n);
}

float RequiredFraction(const json& obj, const std::string& path, const char* key) {
  const json& v = Require(obj, path, key);
  const std::string at = Child(path, key);
  if (!v.is_number()) Fail(at, "expected a number, got " + Shown(v));
  const double d = v.get<double>();
  if (!(d >= 0.0 && d <= 1.0)) Fail(at, "a bar must lie in [0, 1], got " + Shown(v));
  return float(d);
}

GunScriptable ReadEntry(const json& v, const std::string& path, int index) {
  RequireObject(v, path);
  RequireKnownKeys(v, path, {"name", "Damage", "recoil", "capacity", "FireRate", "gold", "cash", "updateversion", "star"});
  GunScriptable g;
  const json& name = Require(v, path, "name");
  if (!name.is_string()) Fail(Child(path, "name"), "expected a text, got " + Shown(name));
  g.name = name.get<std::string>();
  g.Damage = RequiredFraction(v, path, "Damage");
  g.recoil = RequiredFraction(v, path, "recoil");
  g.capacity = RequiredFraction(v, path, "capacity");
  g.FireRate = RequiredFraction(v, path, "FireRate");
  g.gold = RequiredInt(v, path, "gold", 0);
  g.cash = RequiredInt(v, path, "cash", 0);
  g.updateversion = RequiredInt(v, path, "updateversion", 0);
  // The model variant is chosen by this number, and stored levels index the list: they must agree.
  if (g.updateversion != index)
    Fail(Child(path, "updateversion"),
         "expected " + std::to_string(index) + ", the entry's index, got " + std::to_string(g.updateversion));
  g.star = RequiredInt(v, path, "star", 0, GunScriptable::kMaxStars);
  return g;
}

GunScriptableTables::Lists ReadTables(const json& root) {
  RequireObject(root, "");
  RequireKnownKeys(root, "", {GunScriptableTables::kListKeys[0], GunScriptableTables::kListKeys[1],
                              GunScriptableTables::kListKeys[2], GunScriptableTables::kListKeys[3],
                              GunScriptableTables::kListKeys[4]});
  GunScriptableTables::Lists out;
  for (size_t w = 0; w < out.size(); ++w) {
    const char* key = GunScriptableTables::kListKeys[w];
    const json& list = Require(root, "", key);
    if (!list.is_array()) Fail(key, "expected a list, got " + Shown(list));
    if (list.empty()) Fail(key, "a weapon needs at least one level");
    for (size_t i = 0; i < list.size(); ++i) out[w].push_back(ReadEntry(list[i], Index(key, i), int(i)));
  }
  return out;
}

}  // namespace

std::optional<GunScriptableTables::Lists> GunScriptableTables::Parse(const std::string& text,
                                                                     const std::string& source, std::string& error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (const size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    error = source + ": not valid JSON: " + what;
    return std::nullopt;
  }
  try {
    return ReadTables(root);
  } catch (const Fault& f) {
    error = source + ": " + (f.path.empty() ? "" : f.path + ": ") + f.what;
    return std::nullopt;
  }
}

std::optional<GunScriptableTables::Lists> GunScriptableTables::Load(const std::string& path, std::string& error) {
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
  return Parse(text.str(), path, error);
}
