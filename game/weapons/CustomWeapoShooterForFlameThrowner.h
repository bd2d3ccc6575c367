#pragma once
// The flamethrower's shooter: the flame emitters and the flame's damage trigger follow the
// trigger finger. The weapon's first child carries a ControlParticleSystem naming both.
#include "kits/fps/weapons.h"

class ControlParticleSystem;

class CustomWeapoShooterForFlameThrowner : public ash::fps::WeaponShooter {
 public:
  // The kit's fire step, then flames and trigger on (repeated every shot; they just stay on).
  void Fire() override;
  // The kit's stop step, then flames and trigger off.
  void OnStop_Attack() override;
  // Out of fuel: flames and trigger off, without the kit's dry-fire sound or reaction.
  void DryFire() override;

  // The holder on the weapon's first child, or null (no children, or no holder there).
  ControlParticleSystem* Flames() const;

 private:
  void SwitchFlames(bool on);
};
