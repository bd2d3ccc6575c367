#pragma once
// Damage handler of the Boss_Zombie2 boss: a part reaction on every (minimumHealthDown + 1)-th
// hit, a front stagger for any hit stronger than minimumHealthDown, and the kill reported to the
// level once, when health first reaches zero. Counted when Die runs.
#include "engine/anim/animator.h"
#include "engine/ui/ui.h"
#include "kits/fps/damage.h"

class DamageHandler_BossZombie : public ash::fps::DamageHandler {
 public:
  ash::Ref<ash::Animator> zombieBossAnimator;
  ash::Ref<ash::Image> healthImage;
  int minimumHealthDown = 2;
  int counter = 0;     // hits since the last part reaction
  bool isdead = true;  // cleared when the death is reported

  void Start() override;
  void Damage(const ash::fps::DamageInfo& info) override;
  void Die() override;
};
