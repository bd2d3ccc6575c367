#pragma once
// Movement of the Boss_Zombie2 boss: an endless idle/walk cycle of 2-4 s phases, an attack within
// 3 m of the player, and, after its first hit reaction, running whenever it moves. Hit reactions
// stop and restart it through animation events (OnDamageStart, OnDamageEnd); AttackOnPlayer and
// ShakeCamera are events of the attack clip.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/state/MissionController.h"

class ZombieBossMovement : public ash::Component {
 public:
  static constexpr float kAttackRange = 3.0f;  // m to the player
  static constexpr float kBlowDamage = 10.0f;
  static constexpr float kShakeStrength = 0.01f;

  ash::Ref<ash::NavMeshAgent> agent;
  ash::Ref<ash::GameObject> destination;
  ash::Ref<ash::GameObject> player;
  ash::Ref<ash::Animator> bossAnimator;
  MissionController::ZombieType zombieType = MissionController::Boss_Zombie2;
  float _customed_Presentdifference = 0;   // m to destination, when enabled
  float stoppingdistanceFormNavmesh = 0;   // the agent's stopping distance, when enabled
  float remainingdistanceFormNavmesh = 0;  // m to the player, every frame
  bool isdamagedon = false;                // set once the first hit reaction has ended
  int randomWalk = 0;                      // next phase of the cycle: non-zero walks

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  ash::Routine WalkingCoroutine();
  void OnDamageStart();
  void OnDamageEnd();
  void AttackOnPlayer();
  void ShakeCamera();
  void StartMovementrtZombie() {}

 private:
  void SetTrigger(int id) const;  // an Animator::ParameterId
};
