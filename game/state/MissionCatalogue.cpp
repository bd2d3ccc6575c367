/*
 * Reads the mission catalogue from JSON into plain structs, working downwards: ReadCatalogue calls
 * ReadMission, which calls ReadLevel, which calls ReadZombieInfo, each passing on the JSON path
 * reached so far. A reader first demands an object with known keys, then fills its struct field by
 * field. No half-read catalogue gets out: the first fault is thrown through all of them, and
 * ParseDocument turns it into an empty result with a message.
 */
#include "game/state/MissionCatalogue.h"

#include "game/state/DataFile.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;
using MC = MissionController;

namespace {

using namespace datafile;

// Turns a JSON string into an enum value through `fromName`, which gives nullopt for a name it
// does not know. `kind` only words the message, so one template serves zombies, weapons and
// mission types.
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
  // Zero is allowed for a single entry; ReadLevel checks that the whole level has at least one
  // zombie.
  z.noOfZombie = RequiredInt(v, path, "noOfZombie", 0, MissionCatalogue::kMaxZombiesPerLevel);
  // The fallback is the value a new ZombieInfo starts with, so the default is kept in the struct
  // alone.
  z.zombieHealth = OptionalInt(v, path, "zombieHealth", 0, z.zombieHealth);
  return z;
}

// `missionNo` and `levelNo` are the numbers that follow from the entry's position in the file. The
// file repeats them, and a mismatch is a fault, so an entry moved or copied without renumbering is
// caught.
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
  // Without its own value a level takes its mission's number: a level of mission 3 gets 3.
  l.bgNO = OptionalInt(v, path, "bgNO", 0, missionNo);

  const std::string zPath = Child(path, "zombieinfo");
  const json& zombies = Require(v, path, "zombieinfo");
  if (!zombies.is_array()) Fail(zPath, "expected a list, got " + Shown(zombies));
  // Checked after each entry, so the fault names the entry that crossed the limit and shows the
  // sum up to there. An entry adds at most kMaxZombiesPerLevel and the loop stops at the first
  // excess, so the total stays small.
  long long total = 0;
  for (size_t i = 0; i < zombies.size(); ++i) {
    l.zombieinfo.push_back(ReadZombieInfo(zombies[i], Index(zPath, i)));
    total += l.zombieinfo.back().noOfZombie;
    if (total > MissionCatalogue::kMaxZombiesPerLevel)
      Fail(Index(zPath, i), "the level's zombies add up to " + std::to_string(total) + ", more than the " +
                                std::to_string(MissionCatalogue::kMaxZombiesPerLevel) + " a level may have");
  }
  // A level without zombies could never be won: the win waits for the last kill.
  if (total < 1) Fail(zPath, "a level needs at least one zombie");

  // Both rewards must be present, though 0 is accepted; there is no upper bound but the int range.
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
  // Numbers run from 1 without gaps, so the entry at index 2 must say 3. Level_map_controller
  // relies on this when it counts from 1 to the list's size and uses the count as the mission
  // number.
  if (m.missionNo != missionNo)
    Fail(Child(path, "missionNo"), "expected " + std::to_string(missionNo) + " (mission " +
                                       std::to_string(missionNo) + " sits at index " +
                                       std::to_string(missionNo - 1) + "), got " + std::to_string(m.missionNo));
  const std::string lPath = Child(path, "levelObjectiveList");
  const json& levels = Require(v, path, "levelObjectiveList");
  if (!levels.is_array()) Fail(lPath, "expected a list, got " + Shown(levels));
  // Refused here because an empty list would pass the loop below unnoticed and leave a mission
  // with nothing to play.
  if (levels.empty()) Fail(lPath, "a mission needs at least one level");
  for (size_t i = 0; i < levels.size(); ++i)
    m.levelObjectiveList.push_back(ReadLevel(levels[i], Index(lPath, i), missionNo, int(i) + 1));
  m.lastcompleteLevel = OptionalInt(v, path, "lastcompleteLevel", 0, 0);
  return m;
}

MissionCatalogue::Missions ReadCatalogue(const json& root) {
  // The empty path stands for the document itself, so a message about the root carries no path,
  // only the source and the fault.
  RequireObject(root, "");
  RequireKnownKeys(root, "", {"allmissionObjective"});
  const json& missions = Require(root, "", "allmissionObjective");
  const std::string path = "allmissionObjective";
  if (!missions.is_array()) Fail(path, "expected a list, got " + Shown(missions));
  if (missions.empty()) Fail(path, "the catalogue needs at least one mission");
  MissionCatalogue::Missions out;
  // The index counts from 0 and mission numbers from 1, hence the + 1.
  for (size_t i = 0; i < missions.size(); ++i) out.push_back(ReadMission(missions[i], Index(path, i), int(i) + 1));
  return out;
}

}  // namespace

std::optional<MissionCatalogue::Missions> MissionCatalogue::Parse(const std::string& text, const std::string& source,
                                                                 std::string& error) {
  // Faults and JSON errors from the readers are caught in there, so the caller gets nullopt and
  // `error` and needs no try block.
  return datafile::ParseDocument<Missions>(text, source, error, ReadCatalogue);
}

std::optional<MissionCatalogue::Missions> MissionCatalogue::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = datafile::ReadTextFile(path, error);
  // `error` already starts with the path here. Parse gets the path as its source and puts it in
  // front of its own messages, so both kinds of failure name the file once.
  if (!text) return std::nullopt;
  return Parse(*text, path, error);
}
