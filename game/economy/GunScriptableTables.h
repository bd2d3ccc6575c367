#pragma once
// The weapon level file (data/weapons.json): reading and checking.
//
// Layout: {"pistolUpdates": [entry, ...], "rifleUpdates": [...], "shotGunUpdates": [...],
//          "rocketLauncherUpdates": [...], "flamethrownerUpdates": [...]}
// (one list per weapon, in WeaponType order), each entry
//   {"name", "Damage", "recoil", "capacity", "FireRate", "gold", "cash", "updateversion", "star"}.
// Checks: all five lists present and non-empty, bars numbers in [0, 1], prices whole numbers
// >= 0, updateversion equal to the entry's index, star in [0, GunScriptable::kMaxStars], no
// unknown keys. The first fault is reported as "<file>: <json path>: <what>, got <value>".
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/GunScriptable.h"

class GunScriptableTables {
 public:
  using LevelList = std::vector<GunScriptable>;
  using Lists = std::array<LevelList, 5>;  // index = WeaponType

  // The JSON key of each list, index = WeaponType.
  static constexpr std::array<const char*, 5> kListKeys = {"pistolUpdates", "rifleUpdates", "shotGunUpdates",
                                                           "rocketLauncherUpdates", "flamethrownerUpdates"};

  // Reads and checks the file at `path`. On any fault returns nullopt and sets `error`.
  static std::optional<Lists> Load(const std::string& path, std::string& error);
  // The same for text already in memory; `source` names it in messages.
  static std::optional<Lists> Parse(const std::string& text, const std::string& source, std::string& error);
};
