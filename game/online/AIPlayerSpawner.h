#pragma once
// Creates the AI teammates of the empty seats: on "SpawnAi" (humans 1 or 2) the master client
// makes 3 − humans room-owned "Male2Multiplayer _new 1" at `aispawnPos` + `offset` × i.
#include "engine/core/world.h"

class AIPlayerSpawner : public ash::Component {
 public:
  static inline ash::Ref<AIPlayerSpawner> instance;
  static constexpr const char* kTemplate = "Male2Multiplayer _new 1";
  ash::Ref<ash::GameObject> aispawnPos;
  ash::Vec3 offset{2, 0, 0};  // metres, added once per further teammate

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void SpawnCharacter(int playernumber);
};
