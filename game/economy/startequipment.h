#pragma once
// Placed on the equipment page: refreshes the loadout pictures each time the page is enabled.
#include "engine/core/world.h"

class startequipment : public ash::Component {
 public:
  void OnEnable() override;
};
