#pragma once
// Damage handler of every ordinary zombie (MaleZombie, LadyZombie, SkeletonZombie, LadyZombie1,
// DoctorZombie). Sits on the zombie's root beside zombiepathfind, a NavMeshAgent, an Animator and
// ZombieNormalSoundZombie.
//
// On top of the kit's health bookkeeping it decides what a hit does by the body part struck
// (collider tags "ZombieHead", "ZombieHand", "ZombieLeg", anything else is the body), keeps the
// floating health bar, counts and reports the death, spawns the corpse with the same missing
// limbs, and plays the scripted entrance picked by the spawn point's name. Its gore (blood on
// every hit, shot-off parts that fly, wounds, the pool under the corpse) is game/zombies/Gore.h.
//
// Facets: DamageHandler_Zombie_damage.cpp (hits), DamageHandler_Zombie_death.cpp (death, corpse),
// DamageHandler_Zombie_entrance.cpp (entrance and hand-over to pursuit).
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "kits/fps/damage.h"

class zombiepathfind;
class ZombieNormalSoundZombie;

class DamageHandler_Zombie : public ash::fps::DamageHandler {
 public:
  // Extra damage a head shot deals before the hit itself (bullet type).
  static constexpr float kHeadShotDamage = 3.0f;
  // Animator bool set after every hit: whether health is left (the controllers' way back up from
  // the "DIE" pose for a zombie a head shot did not finish).
  static constexpr const char* kAliveParameter = "Alive";
  // Agent values of the reactions (speed m/s, acceleration m/s²).
  static constexpr float kRunSpeed = 2.5f, kRunAcceleration = 1.0f;
  static constexpr float kCrawlSpeed = 0.2f, kCrawlAcceleration = 0.1f;
  // Metres across of the blood pool under the corpse (at model scale 1).
  static constexpr float kPoolMetres = 1.6f;

  ash::Ref<ash::Animator> zombieAnimator;  // replaced by the own object's animator at the entrance
  ash::Ref<ash::Image> healthbar;          // fill = health / maxHealth
  ash::Ref<ash::GameObject> fireOnZombie;  // burning effect; switched on by flames, never off here
  // 0 and 1: walk-at-once alternatives; 2: train and wall jumps; 3: crawl entrance.
  std::vector<ash::AnimatorControllerPtr> animatorZombie;
  ash::Ref<ash::GameObject> spawnPos;      // set by the level right after creation; its name picks the entrance
  ash::Ref<ash::GameObject> healthCanvas;  // holds the health bar
  ash::Routine healthCoroutin;             // ShowHealthCanvas, prepared when enabled, never started here
  ash::RoutineHandle JumpZombieFromTraincoroutine;  // the running train entrance (Killtween stops it)

  // Raised after every hit with the current health, and when a train entrance has ended. Each
  // zombie raises its own: the tutorial listens to the zombies it placed.
  ash::Event<float> zombieHit;
  ash::Event<> zombiejump;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  void Damage(const ash::fps::DamageInfo& info) override;
  void Die() override;

  // Stops the train entrance routine and every tween of this zombie where it stands.
  void Killtween();

  void DecisionArrivalActivity();
  ash::Routine JumpZombieFromTrain();
  ash::Routine JumpZombieFromWall();
  ash::Routine CrawlZombie();
  void StandUp();
  void StartmoveByNav();
  ash::Routine ShowHealthCanvas();
  // Makes the first death template show the limbs this zombie has lost (animation event).
  void TransferToDeathObject();

  // The entrance a spawn point name selects; the first matching fragment wins (case-sensitive).
  enum class Entrance { JumpTrain, JumpWall, Crawl, Normal, RoofMirror, None };
  static Entrance EntranceFor(const std::string& spawnPointName);

 private:
  zombiepathfind* Pursuit() const;
  ZombieNormalSoundZombie* Voice() const;
  ash::Animator* OwnAnimator() const;
  void SetTrigger(const std::string& trigger) const;
  void SetAgentMotion(float speed, float acceleration) const;
  void ReactToBodyPart(ash::GameObject* examined);
  void UseController(size_t entry);
  void CountAndReportDeath();
  void SpawnCorpses();
  ash::Routine EntranceDecision();
  ash::Routine JumpDown(float drop, float jumpPower, bool isTrain);
};
