#pragma once
// The mission catalogue file (data/missions.json): reading and checking.
//
// Layout: {"allmissionObjective": [mission, ...]}; a mission is
//   {"missionNo", "levelObjectiveList": [level, ...], "lastcompleteLevel"?}
// and a level is
//   {"missionNo", "levelNo", "missionType"?, "bgNO"?, "zombieinfo": [{"zombieType", "noOfZombie",
//    "zombieHealth"?}, ...], "earnedGold", "earnedCash", "suggestedWeapon", "suggestedZombie",
//    "difficulty"?, "appearencezombieForUi"?}
// Keys are the record fields; enumerations are written as their member names ("DogZombie").
// Fields marked ? may be left out and take the record's default (bgNO: the mission number).
//
// Checks: mission m at index m - 1 and level n at index n - 1, each level's missionNo equal to
// its mission's, every mission with at least one level, every level with at least one zombie and
// at most kMaxZombiesPerLevel in all, counts and rewards >= 0, known enumeration names, no
// unknown keys. The first fault is
// reported as "<file>: <json path>: <what>, got <value>".
#include <optional>
#include <string>
#include <vector>

#include "game/state/MissionController.h"

class MissionCatalogue {
 public:
  using Missions = std::vector<MissionController::MissionTAsk>;

  // Most zombies one level may send, all kinds together: one comes every 1.2 s, so this is 20
  // minutes of arrivals (the catalogue's largest level has 42). Counts past it are mistakes, and
  // the level's counters are ints.
  static constexpr int kMaxZombiesPerLevel = 1000;

  // Reads and checks the file at `path`. On any fault returns nullopt and sets `error`.
  static std::optional<Missions> Load(const std::string& path, std::string& error);
  // The same for text already in memory; `source` names it in messages.
  static std::optional<Missions> Parse(const std::string& text, const std::string& source, std::string& error);
};
