#pragma once
// Damage handler of the BossZommbie3 boss: every hit staggers it to the left ("BossLeft") or the
// right (everything else); the kill is reported to the level once, when health first reaches
// zero, and counted when Die runs.
#include "engine/anim/animator.h"
#include "engine/ui/ui.h"
#include "kits/fps/damage.h"

class DamageHandlerZombieBos2 : public ash::fps::DamageHandler {
 public:
  ash::Ref<ash::Animator> bposs2Animator;
  ash::Ref<ash::Image> healthImage;
  bool isdead = true;  // cleared when the death is reported

  void Damage(const ash::fps::DamageInfo& info) override;
  void Die() override;
};
