#pragma once
// An online zombie's health: limb hits ("ZombieHand" hides the hand, "ZombieLeg" makes it crawl
// at speed 1, "ZombieHead" deals 100), and on death the kill credit on this client's board.
// Every client runs both from the kit's relayed hits; there is no death message of its own.
#include "kits/character/health.h"

class ZombieHealthNew : public ash::character::CharacterHealth {
 public:
  float amountnew = 0;  // the damage this hit applies

 protected:
  void OnDamage(float amount, const ash::Vec3& position, const ash::Vec3& direction, float forceMagnitude, int frames,
                float radius, ash::GameObject* attacker, ash::GameObject* hitCollider) override;
  void Die(const ash::Vec3& position, const ash::Vec3& force, ash::GameObject* attacker) override;

 private:
  void CreditKill(ash::GameObject* attacker);
};
