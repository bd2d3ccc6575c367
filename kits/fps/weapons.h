#pragma once
// Weapons under the player's weapon root: the weapon handler that numbers and switches them, the
// first-person weapon shooter and the grenade thrower.
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "kits/fps/inventory.h"
#include "kits/fps/kit.h"
#include "kits/fps/player.h"

namespace ash::fps {

// Base of everything the weapon handler can equip. Serves the player's activities while its
// object is active (equipped) and stops serving when it is switched away.
class Weapon : public Component {
 public:
  ItemTypePtr itemType;  // what the inventory holds for this weapon (a gun's magazine)

  void OnEnable() override;
  void OnDisable() override;

  PlayerEventHandler* player() const { return player_.get(); }
  Inventory* inventory() const;
  virtual bool CanReload() const { return false; }

 protected:
  // Called while enabling/disabling with the player found; register/remove activity handlers.
  virtual void Hook(PlayerEventHandler& /*p*/) {}
  virtual void Unhook(PlayerEventHandler& p) {
    p.attack.RemoveOwner(this);
    p.attackOnce.RemoveOwner(this);
    p.reload.RemoveOwner(this);
  }

 private:
  Ref<PlayerEventHandler> player_;
};

// Numbers the weapons under the weapon root by name order (the first is 1) and equips one at a
// time: the equipped weapon's object is active, the others inactive.
class WeaponHandler : public Component {
 public:
  int startWeapon = 1;          // equipped once the player runs and the weapon exists; 0 none
  Ref<GameObject> weaponRoot;   // default: the first child of this object

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void LateUpdate() override;

  // Switches to weapon `number`: the player's attack, reload and zoom stop first. False when no
  // such weapon exists. Equipping the current weapon succeeds and changes nothing.
  bool Equip(int number);
  int currentWeapon() const;  // 0 none
  Weapon* current() const;
  class WeaponShooter* currentShooter() const;
  std::vector<GameObject*> Weapons() const;  // in number order

 private:
  Transform* Root() const;
  void DeactivateOthers();
  Ref<GameObject> current_;
};

// The first-person weapon shooter: fire rate, magazine from the inventory, reload, projectile
// spawning with spread, muzzle flash, fire sound and recoil.
class WeaponShooter : public Weapon {
 public:
  enum class Mode { SemiAuto, FullAuto };
  Mode mode = Mode::FullAuto;
  float fireRate = 8;             // shots per second of game time
  int ammoPerShot = 1;
  float reloadDuration = 1.5f;    // seconds of game time
  bool autoReload = false;        // a dry fire starts a reload when spare units exist
  Template projectileTemplate;    // usually a HitscanBullet
  int projectilesPerShot = 1;
  float spread = 0;               // degrees: largest deviation of a projectile from the aim
  float zoomSpreadFactor = 0.25f; // [0, 1]: share of the spread left while zoomed
  Ref<GameObject> muzzleFlash;    // shown for muzzleFlashTime after a shot; also marks the muzzle
  // Where projectiles that leave from the barrel (a rocket) start. Kept apart from the flash,
  // which rides on the moving first-person model: shots must not follow its sway. Empty: the
  // muzzle flash's object.
  Ref<GameObject> muzzlePoint;
  float muzzleFlashTime = 0.05f;  // seconds
  AudioClipPtr fireSound, dryFireSound, reloadSound;
  Ref<AudioSource> audioSource;   // default: on this object or a parent
  Vec2 recoil{1.0f, 0.25f};       // degrees: upward kick, largest sideways kick
  Ref<GameObject> projectileSpawnPoint;  // default: the first-person camera, else this object

  // Where and how the next projectile starts. Replaceable: a derived shooter installs its own
  // before the base set-up runs; the set-up installs the defaults only where none is installed.
  std::function<Vec3()> firePositionFunction;
  std::function<Quat()> fireRotationFunction;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  // The kit's fire step: projectile(s), muzzle flash, sound, recoil, "FireMessage", then the
  // ammunition (which may report the magazine dry and switch the weapon away).
  virtual void Fire();
  // When the player stops attacking.
  virtual void OnStop_Attack();
  // A shot was tried with an empty magazine.
  virtual void DryFire();

  // One shot if the fire rate, the magazine and a running reload allow it.
  bool TryShoot();
  bool CanReload() const override;
  bool reloading() const { return reloading_; }
  Item* magazine() const;
  int ammoInMagazine() const;

  Vec3 DefaultFirePosition() const;
  Quat DefaultFireRotation() const;
  Vec3 firePosition() const { return firePosition_; }  // stored for the shot being fired
  GameObject* muzzle() const { return muzzlePoint ? muzzlePoint.get() : muzzleFlash.get(); }
  // Shots fired since creation (the first-person model kicks and ejects a casing per shot).
  int shotsFired() const { return shotsFired_; }

 protected:
  void Hook(PlayerEventHandler& p) override;
  Transform& SpawnTransform() const;

 private:
  Routine FlashRoutine();
  Routine ReloadRoutine();
  void SpawnProjectile();
  float interval() const { return fireRate > 0 ? 1.0f / fireRate : 0.0f; }
  float nextShotTime_ = -1e9f;
  Vec3 firePosition_{0};
  bool reloading_ = false;
  int shotsFired_ = 0;
};

// Throws grenades from the inventory's units of `grenadeUnit`.
class GrenadeThrower : public Weapon {
 public:
  UnitTypePtr grenadeUnit;
  Template grenadeTemplate;  // carries a Grenade
  float throwSpeed = 14;     // metres per second along the aim
  float throwUp = 3;         // metres per second added upwards
  float throwInterval = 1;   // seconds of game time between throws
  Ref<GameObject> throwPoint;  // default: the first-person camera, else this object

  bool TryThrow();
  int throwsMade() const { return throwsMade_; }  // since creation (the hand's throw swing)

 protected:
  void Hook(PlayerEventHandler& p) override;

 private:
  float nextThrowTime_ = -1e9f;
  int throwsMade_ = 0;
};

}  // namespace ash::fps
