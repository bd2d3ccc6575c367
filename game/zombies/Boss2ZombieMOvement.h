#pragma once
// Movement of the BossZommbie3 boss: walks to the destination, attacks within 4 m of the player
// while alive and moving, and once per enabling, 10 s after it, plays one of three fireball
// throws. Animation events: InstataniateFireBall, NavmeshMove, NavmeshStop, AttackOnPlayer,
// EmmisionOff, EmissionPulse.
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/state/MissionController.h"

namespace ash {
struct Material;
}

class Boss2ZombieMOvement : public ash::Component {
 public:
  static constexpr float kAttackRange = 4.0f;   // m to the player
  static constexpr float kThrowDelay = 10.0f;   // s of game time after enabling
  static constexpr float kBlowDamage = 10.0f;
  static inline const char* const kThrowStates[3] = {
      "BOSS 2 RIGHT ATTACK START FINAL", "BOSS 2 ATTACK LEFT SIDE ATTACK START FINAL",
      "BOSS 2 ABOSS 2 FRONT ATTACK START FINAL"};  // by the random pick 0, 1, 2

  ash::Ref<ash::NavMeshAgent> agent;
  ash::Ref<ash::GameObject> destination;
  ash::Ref<ash::GameObject> player;
  ash::Ref<ash::Animator> bossAnimator;
  MissionController::ZombieType zombieType = MissionController::BossZommbie3;
  float _customed_Presentdifference = 0;
  float stoppingdistanceFormNavmesh = 0;
  float remainingdistanceFormNavmesh = 0;
  ash::Ref<ash::GameObject> mesh;          // holds the body's renderer
  std::shared_ptr<ash::Material> mat;      // that renderer's own material, taken at the first run
  ash::Ref<ash::GameObject> spawnFire;     // where fireballs appear
  ash::Template ProjectileFire;            // the fireball (carries Projectile)

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  ash::Routine ThrowFire();
  void InstataniateFireBall();
  void NavmeshMove();
  void NavmeshStop();
  void AttackOnPlayer();
  void EmmisionOff();
  void EmissiveControl() {}
  // The glow of a throw: "_EmissionScaleUI" rises by 0.3 every 0.1 s up to 3 (EmmisionOff ends it).
  void EmissionPulse();
  ash::Routine EmissionPulseCoroutine();

 private:
  void SetTrigger(const std::string& t) const;
};
