#pragma once
// Receiver of the shooter's "FireMessage" on a weapon object; it takes the message and does nothing.
#include "engine/core/world.h"

class weaponGetffire : public ash::Component {
 public:
  void Awake() override;
  void Start() override;  // logs the object's name
  void FireMessage() {}
};
