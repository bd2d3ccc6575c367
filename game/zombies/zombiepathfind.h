#pragma once
// Pursuit of an ordinary zombie: walks the navigation mesh to `destination`, attacks once closer
// than the agent's stopping distance, and deals the blows of its attack animation. Holds the
// four limb objects (a limb is lost while its object is inactive) and the zombie's kind.
//
// Animation events: Damageplayer (a blow), DamageEnd (end of a hit reaction), RunNavmesh,
// WalkNavmesh.
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/state/MissionController.h"

class zombiepathfind : public ash::Component {
 public:
  static constexpr float kBlowDamage = 1.0f;

  ash::Ref<ash::GameObject> destination;  // set by the level to its navigation destination
  ash::Ref<ash::NavMeshAgent> agent;      // the agent on this object, looked up when enabled
  ash::Ref<ash::GameObject> rightHAnd, leftHand, leftLeg, rightleg;
  float _customed_Presentdifference = 0;  // metres to destination, when enabled and every frame
  float stoppingdistanceFormNavmesh = 0;  // the agent's stopping distance: the attack range (m)
  MissionController::ZombieType zombieType = MissionController::MaleZombie;  // < 5 for ordinary zombies

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void SetDestination();
  void Damageplayer();
  void OnDamage();
  void DamageEnd();
  void RunNavmesh();
  void WalkNavmesh();

  static bool LimbPresent(const ash::Ref<ash::GameObject>& limb) { return limb && limb->activeInHierarchy(); }
};
