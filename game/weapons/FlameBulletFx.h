#pragma once
// The flamethrower's projectile: a NewBulletFx whose hit starts nothing, so it never travels,
// spawns nothing and damages nothing (the flame's damage comes from DamageONcollision).
#include "game/weapons/NewBulletFx.h"

namespace ash {
class ParticleSystem;
}

class FlameBulletFx : public NewBulletFx {
 public:
  ash::Ref<ash::ParticleSystem> particleForflame;  // not used by any code

  void DoHit() override;
  void TrySpawnFX() override { NewBulletFx::TrySpawnFX(); }
  ash::Routine FLameOn();  // waits one frame; nothing starts it
};
