#pragma once
// Movement of the dog zombie and the dog-like bosses (BossZombie1, BossZombieBoss5): runs to the
// destination's position taken when enabled and attacks once within the agent's stopping
// distance of it. Animation events: StartNavmesh (end of a flinch), AttackPlayer (the bite).
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/state/MissionController.h"

class PathFindDog : public ash::Component {
 public:
  static constexpr float kBossBiteDamage = 5.0f;

  ash::Ref<ash::NavMeshAgent> agent;
  ash::Ref<ash::GameObject> destination;
  ash::Vec3 positiondestination{0.0f};  // the destination's position when the target was set
  MissionController::ZombieType zombieType = MissionController::DogZombie;
  ash::Ref<ash::Animator> animator;  // looked up on this object when enabled

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void SetDestination();
  void StopNavmesh();
  void StartNavmesh();
  void AttackPlayer();

  static bool IsBossKind(int kind) {
    return kind == MissionController::BossZombie1 || kind == MissionController::BossZombieBoss5;
  }
};
