#pragma once
// Shows the grenade model in the player's hand only while the stored grenade count is not zero.
#include "engine/core/world.h"

class GranadeShowinHand : public ash::Component {
 public:
  // Every frame: the mesh renderer of this object is enabled exactly when Utility::GRANADE != 0.
  void Update() override;
};
