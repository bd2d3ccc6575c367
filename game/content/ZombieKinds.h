#pragma once
// The numbers that make each zombie kind play differently, read from data/zombies.json:
//
//   {"kinds": {"<ZombieType name>": {"health": H, "size": S, "speed": V, "acceleration": A,
//                                    "stoppingDistance": D, "deathDelay": [min, max]}, ...}}
//
// Every one of the ten ZombieType names once, nothing else. Units and ranges: health in hit
// points (0, 100000]; size the model scale [0.1, 10]; speed m/s [0, 50]; acceleration m/s²
// [0, 100]; stoppingDistance m [0, 50]; deathDelay s from zero health to the death step,
// 0 <= min <= max <= 60. The first fault is "<file>: <json path>: <what>, got <value>" and
// stops the game at start.
#include <array>
#include <optional>
#include <string>

#include "game/state/MissionController.h"

struct ZombieKindNumbers {
  float health = 0;
  float size = 1;
  float speed = 0, acceleration = 0, stoppingDistance = 0;
  float deathDelayMin = 0, deathDelayMax = 0;
};

class ZombieKinds {
 public:
  using Table = std::array<ZombieKindNumbers, MissionController::kZombieTypeCount>;  // index = ZombieType

  static std::optional<Table> Load(const std::string& path, std::string& error);
  static std::optional<Table> Parse(const std::string& text, const std::string& source, std::string& error);

  // The table the zombie templates are built from: the one handed to Use (the game does at
  // start), else data/zombies.json read on first use (tests, tools); a fault there is fatal.
  static const Table& Current();
  static void Use(const Table& table);
};
