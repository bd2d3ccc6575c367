#pragma once
// Damage handler of the dog zombie and the dog-like bosses: every hit flinches and stops the dog
// (also after its health has run out); the death is counted after a 3 s pause for the ordinary
// dog and at once for the bosses, then the kit's death step replaces it with its corpse.
#include "engine/anim/animator.h"
#include "engine/ui/ui.h"
#include "kits/fps/damage.h"

class PathFindDog;

class DogDmageHandler : public ash::fps::DamageHandler {
 public:
  static constexpr float kDogDeathPause = 3.0f;  // s of game time
  static constexpr float kPoolMetres = 1.1f;     // the blood pool under the corpse, at model scale 1

  ash::Ref<ash::Animator> dogAnimator;
  ash::Ref<ash::Image> healthImage;  // boss kinds only

  void Damage(const ash::fps::DamageInfo& info) override;
  void Die() override;

  void HitreactionDog();
  void Hitreaction1();
  void HitReaction2();
  ash::Routine DieCoroutine();

 private:
  PathFindDog* Mover() const;
  bool deathStarted_ = false;
};
