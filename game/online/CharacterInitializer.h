#pragma once
// On each character: its replicated `score` (the owner writes one int, the others read it) and
// `CheckLocalPlayer`'s rule that only the local player's character shows on-screen controls
// (and carries the first-person camera).
#include <cmath>

#include "engine/core/world.h"
#include "kits/character/network.h"

class CharacterInitializer : public ash::Component {
 public:
  int score = 0;
  ash::Ref<ash::character::NetworkView> view;
  void Awake() override;
};

class CheckLocalPlayer : public ash::Component {
 public:
  ash::Ref<ash::GameObject> canvasForVirtualControl;
  ash::Vec3 eye{0, 1.6f, 0};  // metres above the character's feet
  void Start() override;
};

// The character's weapon for the item-use ability: one use is one shot at what the look source
// aims at, `damage` per shot, credited to this character.
class OnlinePlayerWeapon : public ash::Component {
 public:
  float damage = 34;
  void Start() override;
  int shots() const { return shots_; }

 private:
  void Shoot();
  int shots_ = 0;
};

// The local player's hands on its character: "Horizontal"/"Vertical" walk (relative to the view),
// "Mouse X" turns, "Fire" held uses the item at what the view's centre ray strikes on the zombies'
// layer (within `range`). Acts only on the character this client owns.
class OnlinePlayerInput : public ash::Component {
 public:
  float walkSpeed = 4;        // m/s
  float turnPerUnit = 0.15f;  // degrees of yaw per unit of "Mouse X"
  float range = 60;           // metres
  int targetMask = 1 << 25;   // the zombies' hit colliders
  ash::Vec3 eye{0, 1.6f, 0};
  void Update() override;

 private:
  bool firing_ = false;
};
