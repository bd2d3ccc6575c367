/*
 * Joins decimal numbers to Utility's fixed words to make the per-mission, per-weapon and per-quest
 * keys, and tells which type a given key holds. KnownKeyType calls the same builders, so both
 * follow one spelling.
 */
#include "game/state/Utility.h"

std::string Utility::MissionUnlockedKey(int missionNo) { return MISSION_NO + std::to_string(missionNo); }
std::string Utility::CurrentLevelKey(int missionNo) { return std::to_string(missionNo) + LAST_UNLOCKED_LEVEL; }
std::string Utility::MissionCompletedKey(int missionNo) { return std::to_string(missionNo) + ISCOMPLETED; }
std::string Utility::WeaponCode(int weaponNo) { return GUN + std::to_string(weaponNo); }
std::string Utility::WeaponLevelKey(int weaponNo) { return WeaponCode(weaponNo) + UPDATE; }
std::string Utility::WeaponStatusKey(int weaponNo) { return WeaponCode(weaponNo) + STATUS; }
std::string Utility::QuestKey(int questNo) { return Quest + std::to_string(questNo); }

const char* Utility::KnownKeyType(const std::string& key) {
  for (const std::string* k : {&GOLD, &CASH, &Sound, &Music, &GRANADE, &HEALTHKIT, &Firsttime, &NoOfZombiesKill,
                               &NoofHeadshotIn1LevelHighest, &NoOfBossZombie, &TUTORIALCOMPLETE, &QUALITY})
    if (key == *k) return "int";
  if (key == SENSITIVITY) return "float";
  if (key == PRIMARYWEAPON || key == SECONDARYWEAPON || key == "sysString") return "string";
  // Family keys are rebuilt and compared whole, not parsed: "3LastUnlockedLevel" matches at m = 3,
  // while "03LastUnlockedLevel" or mission 100 falls through to null.
  for (int m = 1; m <= 99; ++m)
    if (key == MissionUnlockedKey(m) || key == CurrentLevelKey(m) || key == MissionCompletedKey(m)) return "int";
  // A bare code such as "GUN2" matches neither key, since it is a stored value.
  for (int w = 1; w <= 5; ++w)
    if (key == WeaponLevelKey(w) || key == WeaponStatusKey(w)) return "int";
  for (int q = 1; q <= 6; ++q)
    if (key == QuestKey(q)) return "int";
  return nullptr;
}
