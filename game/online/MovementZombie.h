#pragma once
// An online zombie's pursuit: on the master client it picks a random participant of the roster,
// walks to it, and within 3 units starts an attack with "AttackTrigger" (to all); when its target
// left the roster, or walked out of reach during the attack, it walks again with
// "SettriggerWalk" (to all, buffered), which carries the master's new target so every client
// agrees. Other clients follow the master's pose. An attack hurts the target (10 per blow,
// through the target's health trait) only while it is within reach.
#include <string>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"

class MovementZombie : public ash::Component {
 public:
  static constexpr float kAttackDistance = 3;    // units: an attack starts closer than this
  static constexpr float kReachDistance = 3.5f;  // units: a blow lands within this
  static constexpr float kBlowSeconds = 1.2f;    // one blow of the attack clip
  ash::Ref<ash::NavMeshAgent> agent;
  ash::Vec3 _pos{15, 0, 0};
  ash::Quat _rot{1, 0, 0, 0};
  std::string randomPlayer;
  bool isAttacking = false;
  ash::Ref<ash::GameObject> destination;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void AttackTrigger(const std::string& playerId);
  void SettriggerWalk(const std::string& playerId);
  void EnableNavmeshOnmasterclientswitche();
  void OnDamageRecieved();
  void DamageEnd();
  void RunNavmesh();
  void WalkNavmesh();
  void Damageplayer();

 private:
  bool IsMaster() const;
  bool AgentOn() const;
  bool ChooseTarget();  // false with an empty roster
  void GoTo(const ash::Vec3& p);
  void StepWithoutMesh();
  ash::Routine Blows();
  bool attackAsked_ = false;  // "AttackTrigger" sent, not yet back
  ash::Vec3 goal_{0};
  bool hasGoal_ = false;
};
