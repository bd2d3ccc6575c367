#pragma once
// The first-person player: its event handler (activities and attempts), the input component that
// turns the platform's controls into them, the look (yaw on the body, pitch on the camera and the
// weapons, recoil), the touch-look control and the first-person camera (zoom, bomb shake).
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "kits/fps/activity.h"
#include "kits/fps/kit.h"

namespace ash::fps {

class PlayerEventHandler : public Component {
 public:
  Attempt<int> setWeapon;  // weapon number: 1 primary, 2 secondary, 3 grenade
  Activity attack;         // the trigger is held
  Attempt<> attackOnce;    // the fire attempt: one shot
  Activity reload;
  Activity zoom;
  Event<float> cameraBombShake;  // strength: metres of camera jolt

  bool reloading() const { return reload.Active(); }
};

// Drives the player's activities from Kit::input and from on-screen buttons each frame; other
// interface code may call the press/release operations directly. Finds the local player unless
// `player` is set.
class PlayerInput : public Component {
 public:
  Ref<PlayerEventHandler> player;
  Ref<Button> fireButton;    // held (pressed) = trigger held
  Ref<Button> reloadButton;  // a click reloads
  Ref<Button> zoomButton;    // a click toggles zoom
  std::vector<Ref<Button>> weaponButtons;  // a click on entry i selects weapon i + 1

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FirePressed();
  void FireReleased();
  void ReloadPressed();
  void ZoomPressed();  // toggles
  void WeaponPressed(int number);

 protected:
  PlayerEventHandler* Player();

 private:
  bool fireWasHeld_ = false;
  std::vector<Ref<Button>> hooked_;
};

// Yaw turns the player's object; pitch turns the pivots (camera, weapon root). Degrees.
class PlayerLook : public Component {
 public:
  std::vector<Ref<GameObject>> pitchPivots;
  float yaw = 0, pitch = 0;
  Vec2 pitchLimits{-80, 80};
  float recoilRecovery = 8;  // per second: fraction of the remaining kick recovered

  void Start() override;
  void LateUpdate() override;
  void AddLook(float yawDegrees, float pitchDegrees);
  // A kick of the view: x degrees up, y degrees sideways; recovers over time.
  void AddRecoil(const Vec2& kick);
  Vec2 recoilOffset() const { return recoil_; }

 private:
  void Apply();
  Vec2 recoil_{0};
};

// The look pad: turns pixel drags into look rotation and reports the drag.
class TouchLook : public Component {
 public:
  Vec2 rotationSensitivity{0.1f, 0.1f};  // (yaw, pitch); (0, 0) freezes the look
  float degreesPerPixel = 2.0f;          // at sensitivity 1
  Ref<PlayerLook> look;                  // default: the local player's
  Event<> onDrag;                        // every frame the look pad is dragged

  void Update() override;
};

// The first-person camera: field of view with zoom, and the bomb-shake jolt.
class PlayerCamera : public Component {
 public:
  float fieldOfView = 60;  // degrees, current (the renderer reads it)
  float normalFov = 60, zoomFov = 30;
  float zoomSpeed = 10;    // per second: fraction of the remaining distance
  float shakeDecay = 4;    // per second
  float shakeFrequency = 25;  // Hz
  Ref<PlayerEventHandler> player;  // default: the local player's

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  float shake() const { return shake_; }

 private:
  PlayerEventHandler* Player();
  PlayerEventHandler* hooked_ = nullptr;
  std::weak_ptr<LifeToken> hookedToken_;
  float shake_ = 0, phase_ = 0;
  Vec3 restPosition_{0};
  bool rest_ = false;
};

class Weapon;
class Crosshair;

// The first-person model of a weapon, on the weapon's model object: holds it at a pose in front
// of the first-person camera (camera space: +x right, +y up, +z ahead, metres and degrees) and
// moves it for the eye only — a kick per shot, a dip and tilt while reloading, a raise when the
// weapon is equipped, a swing when a grenade is thrown, an idle sway and a lag behind turns. Each
// shot also starts a tracer from the muzzle to the crosshair's point and throws a casing from the
// ejection port (ShotEffects). Nothing here moves a collider, the camera or a shot, or draws from
// the world's generator: the game plays the same with or without it.
class ViewModel : public Component {
 public:
  Vec3 restPosition{0.2f, -0.2f, 0.45f};  // the model's origin in camera space
  Vec3 restEuler{0.0f};                   // its turn in camera space (x > 0: muzzle down)
  float kickBack = 0.03f;      // metres towards the camera per shot
  float kickPitch = 5;         // degrees of muzzle climb per shot
  float kickRecovery = 14;     // per second: fraction of the kick recovered
  float raiseSeconds = 0.3f;   // equipping: from below the view to the rest pose
  float swayMetres = 0.003f;   // idle sway amplitude
  float lagPerDegree = 0.002f; // metres the model trails per degree the view turns in a frame (at most 3 cm)
  Ref<GameObject> muzzle;        // the barrel's tip: tracers start here, followers sit here
  Ref<GameObject> ejectionPort;  // casings leave here (turned like the model); empty: no casings
  float casingScale = 1;         // 1: a rifle case
  bool tracers = true;
  std::vector<Ref<GameObject>> followMuzzle;  // kept at the muzzle (a flamethrower's emitters)
  float followAhead = 0;                      // metres past the muzzle along the model's forward

  void OnEnable() override;
  void LateUpdate() override;

  // This frame's pose in camera space (rest pose plus motion).
  Vec3 posePosition() const { return posePosition_; }
  Vec3 poseEuler() const { return poseEuler_; }
  float kick() const { return kick_; }

 private:
  void OnShot(const Transform& cam);
  float NextJitter();  // [-1, 1], the model's own sequence
  Ref<Weapon> weapon_;
  Ref<Crosshair> crosshair_;
  int seenShots_ = 0, seenThrows_ = 0;
  float kick_ = 0, raiseAge_ = 0, reloadAge_ = 0, throwAge_ = 1e9f, zoom_ = 0;
  Vec2 lag_{0};
  Quat lastCamRotation_{1, 0, 0, 0};
  bool haveLast_ = false;
  Vec3 posePosition_{0}, poseEuler_{0};
  uint32_t rng_ = 0x2545f491u;
};

// The local player's event handler, if any (on the kit's local player object).
PlayerEventHandler* LocalPlayerEvents(World& world);

}  // namespace ash::fps
