#pragma once
// Holder on a flamethrower's first child: its flame emitters and the object with the flame's
// trigger collider, switched by CustomWeapoShooterForFlameThrowner.
#include <vector>

#include "engine/core/world.h"

namespace ash {
class ParticleSystem;
}

class ControlParticleSystem : public ash::Component {
 public:
  std::vector<ash::Ref<ash::ParticleSystem>> listparticle;
  ash::Ref<ash::GameObject> colliderObject;
};
