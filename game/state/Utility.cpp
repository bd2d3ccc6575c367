#include "game/state/Utility.h"

std::string Utility::MissionUnlockedKey(int missionNo) { return MISSION_NO + std::to_string(missionNo); }
std::string Utility::CurrentLevelKey(int missionNo) { return std::to_string(missionNo) + LAST_UNLOCKED_LEVEL; }
std::string Utility::MissionCompletedKey(int missionNo) { return std::to_string(missionNo) + ISCOMPLETED; }
std::string Utility::WeaponCode(int weaponNo) { return GUN + std::to_string(weaponNo); }
std::string Utility::WeaponLevelKey(int weaponNo) { return WeaponCode(weaponNo) + UPDATE; }
std::string Utility::WeaponStatusKey(int weaponNo) { return WeaponCode(weaponNo) + STATUS; }
std::string Utility::QuestKey(int questNo) { return Quest + std::to_string(questNo); }
