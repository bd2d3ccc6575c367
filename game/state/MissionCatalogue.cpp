#include "game/state/MissionCatalogue.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;
using MC = MissionController;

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

const json* Find(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const json& Require(const json& obj, const std::string& path, const char* key) {
  const json* v = Find(obj, key);
  if (!v) Fail(path, std::string("missing \"") + key + "\"");
  return *v;
}

int AsInt(const json& v, const std::string& path, int minimum) {
  if (!v.is_number_integer()) Fail(path, "expected a whole number, got " + Shown(v));
  long long n = 0;
  if (v.is_number_unsigned()) {
    const unsigned long long u = v.get<unsigned long long>();
    n = u > (unsigned long long)INT_MAX ? (long long)INT_MAX + 1 : (long long)u;
  } else {
    n = v.get<long long>();
  }
  if (n > INT_MAX || n < INT_MIN) Fail(path, "number out of range, got " + Shown(v));
  if (n < minimum) Fail(path, "must be at least " + std::to_string(minimum) + ", got " + Shown(v));
  return int(n);
}

int RequiredInt(const json& obj, const std::string& path, const char* key, int minimum) {
  return AsInt(Require(obj, path, key), Child(path, key), minimum);
}

int OptionalInt(const json& obj, const std::string& path, const char* key, int minimum, int fallback) {
  const json* v = Find(obj, key);
  return v ? AsInt(*v, Child(path, key), minimum) : fallback;
}

template <class E>
E AsName(const json& v, const std::string& path, const char* kind, std::optional<E> (*fromName)(std::string_view)) {
  if (!v.is_string()) Fail(path, std::string("expected a ") + kind + " name, got " + Shown(v));
  const std::optional<E> e = fromName(v.get_ref<const std::string&>());
  if (!e) Fail(path, std::string("unknown ") + kind + " " + Shown(v));
  return *e;
}

MC::ZombieInfo ReadZombieInfo(const json& v, const std::string& path) {
  RequireObject(v, path);
  RequireKnownKeys(v, path, {"zombieType", "noOfZombie", "zombieHealth"});
  MC::ZombieInfo z;
  z.zombieType = AsName<MC::ZombieType>(Require(v, path, "zombieType"), Child(path, "zombieType"), "zombie kind",
                                        &MC::ZombieTypeFromName);
  z.noOfZombie = RequiredInt(v, path, "noOfZombie", 0);
  z.zombieHealth = OptionalInt(v, path, "zombieHealth", 0, z.zombieHealth);
  return z;
}

MC::LevelObjective ReadLevel(const json& v, const std::string& path, int missionNo, int levelNo) {
  RequireObject(v, path);
  RequireKnownKeys(v, path,
                   {"missionNo", "levelNo", "missionType", "bgNO", "zombieinfo", "earnedGold", "earnedCash",
                    "suggestedWeapon", "suggestedZombie", "difficulty", "appearencezombieForUi"});
  MC::LevelObjective l;
  l.missionNo = RequiredInt(v, path, "missionNo", 1);
  if (l.missionNo != missionNo)
    Fail(Child(path, "missionNo"),
         "expected " + std::to_string(missionNo) + ", the number of its mission, got " + std::to_string(l.missionNo));
  l.levelNo = RequiredInt(v, path, "levelNo", 1);
  if (l.levelNo != levelNo)
    Fail(Child(path, "levelNo"), "expected " + std::to_string(levelNo) + " (level " + std::to_string(levelNo) +
                                     " sits at index " + std::to_string(levelNo - 1) + "), got " +
                                     std::to_string(l.levelNo));
  if (const json* t = Find(v, "missionType"))
    l.missionType = AsName<MC::MIssionType>(*t, Child(path, "missionType"), "mission type", &MC::MIssionTypeFromName);
  l.bgNO = OptionalInt(v, path, "bgNO", 0, missionNo);

  const std::string zPath = Child(path, "zombieinfo");
  const json& zombies = Require(v, path, "zombieinfo");
  if (!zombies.is_array()) Fail(zPath, "expected a list, got " + Shown(zombies));
  long long total = 0;
  for (size_t i = 0; i < zombies.size(); ++i) {
    l.zombieinfo.push_back(ReadZombieInfo(zombies[i], Index(zPath, i)));
    total += l.zombieinfo.back().noOfZombie;
  }
  // A level without zombies could never be won: the win waits for the last kill.
  if (total < 1) Fail(zPath, "a level needs at least one zombie");

  l.earnedGold = RequiredInt(v, path, "earnedGold", 0);
  l.earnedCash = RequiredInt(v, path, "earnedCash", 0);
  l.suggestedWeapon = AsName<MC::WeaponType>(Require(v, path, "suggestedWeapon"), Child(path, "suggestedWeapon"),
                                             "weapon", &MC::WeaponTypeFromName);
  l.suggestedZombie = AsName<MC::ZombieType>(Require(v, path, "suggestedZombie"), Child(path, "suggestedZombie"),
                                             "zombie kind", &MC::ZombieTypeFromName);
  l.difficulty = OptionalInt(v, path, "difficulty", 0, 0);
  l.appearencezombieForUi = OptionalInt(v, path, "appearencezombieForUi", 0, 0);
  return l;
}

MC::MissionTAsk ReadMission(const json& v, const std::string& path, int missionNo) {
  RequireObject(v, path);
  RequireKnownKeys(v, path, {"missionNo", "levelObjectiveList", "lastcompleteLevel"});
  MC::MissionTAsk m;
  m.missionNo = RequiredInt(v, path, "missionNo", 1);
  if (m.missionNo != missionNo)
    Fail(Child(path, "missionNo"), "expected " + std::to_string(missionNo) + " (mission " +
                                       std::to_string(missionNo) + " sits at index " +
                                       std::to_string(missionNo - 1) + "), got " + std::to_string(m.missionNo));
  const std::string lPath = Child(path, "levelObjectiveList");
  const json& levels = Require(v, path, "levelObjectiveList");
  if (!levels.is_array()) Fail(lPath, "expected a list, got " + Shown(levels));
  if (levels.empty()) Fail(lPath, "a mission needs at least one level");
  for (size_t i = 0; i < levels.size(); ++i)
    m.levelObjectiveList.push_back(ReadLevel(levels[i], Index(lPath, i), missionNo, int(i) + 1));
  m.lastcompleteLevel = OptionalInt(v, path, "lastcompleteLevel", 0, 0);
  return m;
}

MissionCatalogue::Missions ReadCatalogue(const json& root) {
  RequireObject(root, "");
  RequireKnownKeys(root, "", {"allmissionObjective"});
  const json& missions = Require(root, "", "allmissionObjective");
  const std::string path = "allmissionObjective";
  if (!missions.is_array()) Fail(path, "expected a list, got " + Shown(missions));
  if (missions.empty()) Fail(path, "the catalogue needs at least one mission");
  MissionCatalogue::Missions out;
  for (size_t i = 0; i < missions.size(); ++i) out.push_back(ReadMission(missions[i], Index(path, i), int(i) + 1));
  return out;
}

}  // namespace

std::optional<MissionCatalogue::Missions> MissionCatalogue::Parse(const std::string& text, const std::string& source,
                                                                 std::string& error) {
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
    return ReadCatalogue(root);
  } catch (const Fault& f) {
    error = source + ": " + (f.path.empty() ? "" : f.path + ": ") + f.what;
    return std::nullopt;
  }
}

std::optional<MissionCatalogue::Missions> MissionCatalogue::Load(const std::string& path, std::string& error) {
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
