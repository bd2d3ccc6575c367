#pragma once
// A one-instance manager kept across scene loads; a later copy removes its own scene object.
// It has no behaviour: the two fields are kept for the scenes that set them.
#include "engine/core/world.h"

class GameManager : public ash::Component {
 public:
  static inline ash::Ref<GameManager> instance;

  int gameCash = 0;
  int gameGold = 0;

  // The instance test runs on enable, so a copy brought by a later scene goes as soon as it
  // becomes active.
  void OnEnable() override { ash::ClaimSingleInstance(*this, instance); }
};
