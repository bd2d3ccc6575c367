/*
 * Turns the weapon level JSON into one list of entries per weapon type, stopping at the first
 * fault. Load reads the text and passes it to Parse, which runs ReadTables through
 * datafile::ParseDocument; ReadTables walks the five keys and has ReadEntry check each object. The
 * JSON path is built up on the way down so that a fault can name its place.
 */
#include "game/economy/GunScriptableTables.h"

#include "game/state/DataFile.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace {

using namespace datafile;

float RequiredFraction(const json& obj, const std::string& path, const char* key) {
  const json& v = Require(obj, path, key);
  const std::string at = Child(path, key);
  // The line after this relies on Fail not returning, as do the other checks here.
  if (!v.is_number()) Fail(at, "expected a number, got " + Shown(v));
  const double d = v.get<double>();
  // Written as a negated range test so that not-a-number, which fails both comparisons, is refused
  // too.
  if (!(d >= 0.0 && d <= 1.0)) Fail(at, "a bar must lie in [0, 1], got " + Shown(v));
  return float(d);
}

GunScriptable ReadEntry(const json& v, const std::string& path, int index) {
  RequireObject(v, path);
  // Checked before the fields are read, so a misspelt key is reported as unknown rather than as a
  // missing field.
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
  // One index picks both the key and the destination, so kListKeys must stay in WeaponType order:
  // w = 1 reads rifleUpdates into out[1].
  for (size_t w = 0; w < out.size(); ++w) {
    const char* key = GunScriptableTables::kListKeys[w];
    const json& list = Require(root, "", key);
    if (!list.is_array()) Fail(key, "expected a list, got " + Shown(list));
    // GunManager::Entry returns null for an empty list, which would leave that weapon's record
    // without values from any level.
    if (list.empty()) Fail(key, "a weapon needs at least one level");
    // The position is passed on as the expected updateversion: the third entry must carry 2.
    for (size_t i = 0; i < list.size(); ++i) out[w].push_back(ReadEntry(list[i], Index(key, i), int(i)));
  }
  return out;
}

}  // namespace

std::optional<GunScriptableTables::Lists> GunScriptableTables::Parse(const std::string& text,
                                                                     const std::string& source, std::string& error) {
  return datafile::ParseDocument<Lists>(text, source, error, ReadTables);
}

std::optional<GunScriptableTables::Lists> GunScriptableTables::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = datafile::ReadTextFile(path, error);
  if (!text) return std::nullopt;
  return Parse(*text, path, error);
}
