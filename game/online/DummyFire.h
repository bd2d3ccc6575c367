#pragma once
// An AI teammate: registers itself in the roster under "Player" + its seat (`aicahrno`, chosen
// by the master and replicated), and from 20 s after it appears fires every 2 s (seat 3) or
// 3.5 s (seat 2) at the first enemy within 100 units, through its locomotion's aim and item use.
#include "engine/core/world.h"
#include "kits/character/locomotion.h"

class DummyFire : public ash::Component {
 public:
  ash::Ref<ash::character::CharacterLocomotion> locomotion;
  ash::Ref<ash::character::LocalLookSource> looksource;
  int enemyLayermask = 1 << 25;  // the zombies' hit colliders
  ash::character::UseAbility* useability = nullptr;
  int aicahrno = 0;              // seat 2 or 3; 0 until known on this client
  float shotDamage = 34;         // per use of the item

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void FireRpcDummy();
  bool registered() const { return registered_; }

 private:
  ash::Routine Firedummy();
  void Register();
  void Shoot();
  bool registered_ = false;
};
