#pragma once
// On each character: its replicated `score` (the owner writes one int, the others read it) and
// `CheckLocalPlayer`'s rule that only the local player's character shows on-screen controls
// (and carries the first-person camera).
#include <cmath>

#include "engine/core/world.h"
#include "kits/character/controls.h"
#include "kits/character/network.h"

class CharacterInitializer : public ash::Component {
 public:
  int score = 0;
  ash::Ref<ash::character::NetworkView> view;
  void Awake() override;
};

// The character's on-screen controls (`canvasForVirtualControl`, a root canvas of its own) show
// only on the local player's character; they go with the character.
class CheckLocalPlayer : public ash::Component {
 public:
  ash::Ref<ash::GameObject> canvasForVirtualControl;
  ash::Vec3 eye{0, 1.6f, 0};  // metres above the character's feet
  void Start() override;
  void OnDestroy() override;
};

// The character's weapon for the item-use ability: one use is one shot at what the look source
// aims at, `damage` per shot, credited to this character. A magazine of `magazine` shots; an
// empty one reloads by itself, a reload takes `reloadSeconds` of game time and no shot is fired
// meanwhile.
class OnlinePlayerWeapon : public ash::Component {
 public:
  float damage = 34;
  int magazine = 30;
  float reloadSeconds = 1.6f;
  void Start() override;
  int shots() const { return shots_; }
  int ammo() const { return ammo_; }
  bool reloading() const { return reloading_; }
  // Starts a reload unless one runs or the magazine is full. False when nothing started.
  bool Reload();

 private:
  void Shoot();
  ash::Routine Reloading();
  int shots_ = 0;
  int ammo_ = -1;  // < 0: full (set at Start)
  bool reloading_ = false;
};

// The local player's hands on its character: "Horizontal"/"Vertical" (keys, the gamepad's left
// stick) and the on-screen move stick walk (relative to the view); "Mouse X" (mouse, right stick)
// and the look pad turn; "Fire" (mouse, key, trigger) or the FIRE button held uses the item at
// what the view's centre ray strikes on the zombies' layer (within `range`); "Reload" or the
// RELOAD button reloads. Acts only on the character this client owns, and not once it is dead.
class OnlinePlayerInput : public ash::Component {
 public:
  float walkSpeed = 4;        // m/s
  float turnPerUnit = 0.15f;  // degrees of yaw per unit of "Mouse X"
  float turnPerPixel = 0.25f; // degrees of yaw per pixel dragged on the look pad
  float range = 60;           // metres
  int targetMask = 1 << 25;   // the zombies' hit colliders
  ash::Vec3 eye{0, 1.6f, 0};
  ash::Ref<ash::character::VirtualControls> controls;  // this character's on-screen controls
  void Update() override;

 private:
  bool firing_ = false;
};
