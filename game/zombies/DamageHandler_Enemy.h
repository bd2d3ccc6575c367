#pragma once
// A self-contained enemy for templates without zombiepathfind or PathFindDog: chases `Player`
// within AttackDistance, attacks near it, cannot be hurt while its "Attack" state plays, and
// stays where it fell when it dies. EndAttack is an animation event.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "kits/fps/damage.h"

class DamageHandler_Enemy : public ash::fps::DamageHandler {
 public:
  static constexpr float kCloseRange = 3.0f;  // m: attack and blow range
  static constexpr float kBlowDamage = 4.0f;

  ash::Ref<ash::GameObject> Player;
  float AttackDistance = 10;  // m

  void Awake() override;
  void Update() override;
  void Damage(const ash::fps::DamageInfo& info) override;
  void Die() override;
  void EndAttack();

 private:
  ash::Ref<ash::Animator> animator_;
  ash::Ref<ash::NavMeshAgent> agent_;
};
