#pragma once
// What the weapons shoot and throw: the hit-scan bullet, the grenade and its explosion.
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "kits/fps/damage.h"
#include "kits/fps/effects.h"
#include "kits/fps/kit.h"

namespace ash::fps {

// Casts one ray from its position along its forward at the end of its first frame (so set-up
// that moves it, in Awake, counts). A hit applies force, damage and the surface effect, then the
// bullet removes itself; a miss removes it at once.
class HitscanBullet : public Component {
 public:
  float range = 500;   // metres
  float force = 2;     // newton-seconds pushed on a non-kinematic rigid body
  float damage = 10;
  LayerMask mask = 0;  // 0: the kit's bullet blockers
  Ref<GameObject> originator;  // who fired (set by the shooter)
  std::string impactEvent = "bullet";  // surface effect selector
  Ref<AudioSource> audioSource;        // default: on this object

  RayHit hit;  // the ray's result once cast
  bool hasHit = false;

  void Awake() override;

  // The ray found something: force, damage, effects, removal.
  virtual void DoHit();
  // The surface effect (sparks, decal, sound) for the hit, decals allowed.
  virtual void TrySpawnFX();
  // Nothing was in range.
  virtual void OnMiss();

  // The kit's steps, for bullets that replace DoHit.
  void ApplyForce();
  void ApplyDamage();

 private:
  Routine CastAtEndOfFirstFrame();
};

// A thrown grenade: flies under gravity, stops where it strikes, explodes when its fuse ends.
class Grenade : public Component {
 public:
  Vec3 velocity{0};      // metres per second
  float gravity = 9.81f;
  float fuse = 2.5f;     // seconds of game time from the throw
  float bounce = 0.3f;   // share of speed kept off a surface
  float radius = 0.1f;   // metres
  Template explosionTemplate;  // when empty: a plain Explosion with the settings below
  float explosionRadius = 6, explosionDamage = 120, explosionForce = 8;
  Ref<GameObject> originator;

  void Awake() override;
  void FixedUpdate() override;
  void Explode();

 private:
  Routine FuseRoutine();
  bool exploded_ = false;
};

// Area damage of the explosion type with a linear fall-off to the edge, a push on rigid bodies,
// a bomb shake for the first-person camera and an effect marker. Acts once, when it starts.
class Explosion : public Component {
 public:
  float radius = 6;    // metres
  float damage = 120;  // at the centre
  float force = 8;     // newton-seconds at the centre
  float shake = 0.08f; // camera jolt in metres at the centre, fading to the edge of 3x radius
  LayerMask mask = kAllLayers;
  Ref<GameObject> originator;
  AudioClipPtr sound;

  void Start() override;
  void Detonate();

 private:
  bool done_ = false;
};

}  // namespace ash::fps
