#pragma once
// Visual and sound effects of shots as plain objects: a marker component says what the object
// shows (a renderer draws it by kind) and removes it after its lifetime. The surface manager picks
// the impact effect by the struck surface and the impact event.
#include <map>
#include <string>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "kits/fps/kit.h"

namespace ash {
class ParticleSystem;
}

namespace ash::fps {

class ImpactEffect : public Component {
 public:
  std::string kind;     // "sparks", "decal", "muzzle", "explosion" ...
  Vec3 normal{0, 1, 0}; // surface normal at the spot
  float size = 0.1f;    // metres
  float lifetime = 1;   // seconds of game time; <= 0 keeps it

  void Start() override;
};

// Names the surface of a collider's object (or of its parents): "Default", "Flesh", "Metal" ...
class SurfaceIdentifier : public Component {
 public:
  std::string surface = "Default";
};

struct SurfaceEffect {
  Template sparks;          // empty: a plain "sparks" marker
  Template decal;           // empty: a plain "decal" marker
  bool spawnSparks = true;
  bool spawnDecal = true;   // stuck to the struck object, so it moves and dies with it
  AudioClipPtr sound;
  float decalLifetime = 20;  // seconds
};

class SurfaceManager : public WorldSystem {
 public:
  explicit SurfaceManager(World&) {}
  static SurfaceManager& Of(World& w) { return w.GetOrAddSystem<SurfaceManager>(); }

  // (surface, impact event) -> effect. Lookup falls back to (surface, ""), then ("Default", event),
  // then ("Default", ""), then the built-in sparks and decal.
  std::map<std::pair<std::string, std::string>, SurfaceEffect> effects;

  const SurfaceEffect& Find(const std::string& surface, const std::string& impactEvent) const;
  // Spawns the effect for a hit. `source` lends its sound settings; decals only when allowed.
  void SpawnEffect(World& world, const RayHit& hit, const std::string& impactEvent, const AudioSource* source,
                   bool decalsAllowed) const;

 private:
  SurfaceEffect builtIn_;
};

// A light that flares when its object is shown and dies down (a muzzle flash, a blast): the
// Light beside it starts at `peak` and falls by half every `halfLife` seconds of game time;
// it switches off below 2 % of the peak until the object is shown again.
class LightPulse : public Component {
 public:
  float peak = 3;          // Light::intensity when shown
  float halfLife = 0.02f;  // seconds

  void OnEnable() override;
  void LateUpdate() override;

 private:
  float shownAt_ = 0;
};

// The light of a fire made of particles (a flamethrower's jet): the Light beside it burns while
// `source` has live particles, brighter the more it has (full at `fullAt`), with the light's own
// flicker; off when the fire is out.
class FireLight : public Component {
 public:
  Ref<ParticleSystem> source;
  float intensity = 2;  // Light::intensity at full fire
  int fullAt = 40;      // live particles

  void LateUpdate() override;
};

// The shot effects of the first-person weapons, for the eye only (no collider, no ray, no draw
// from the world's generator): tracers that streak from the barrel to the aim point and brass
// casings thrown from the ejection port under gravity. Pooled and capped: a new effect past the
// cap reuses the oldest. The pools live in the active scene and are made again after a scene
// change.
class ShotEffects : public WorldSystem {
 public:
  static constexpr int kMaxTracers = 6;
  static constexpr int kMaxCasings = 16;
  static constexpr float kTracerSpeed = 260;    // metres per second of game time
  static constexpr float kTracerLength = 3.5f;  // metres, at most the whole flight
  static constexpr float kCasingLife = 0.7f;    // seconds of game time

  explicit ShotEffects(World& world) : world_(world) {}
  static ShotEffects& Of(World& w) { return w.GetOrAddSystem<ShotEffects>(); }

  void Tracer(const Vec3& from, const Vec3& to);
  // A casing at `at` flying out along `side` (unit, the weapon's right), turned like `facing`.
  void Casing(const Vec3& at, const Vec3& side, const Vec3& up, const Quat& facing, float scale = 1);
  int activeTracers() const;
  int activeCasings() const;

  void Animate(float dt) override;

 private:
  struct Streak {
    Ref<GameObject> object;
    Vec3 from{0}, to{0};
    float travelled = 0, length = 0;
    bool live = false;
  };
  struct Shell {
    Ref<GameObject> object;
    Vec3 velocity{0}, spin{0};
    float age = 0;
    bool live = false;
  };
  Streak& NextStreak();
  Shell& NextShell();
  float Jitter();  // [-1, 1], the effects' own sequence
  World& world_;
  std::vector<Streak> streaks_;
  std::vector<Shell> shells_;
  size_t nextStreak_ = 0, nextShell_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

// A plain effect object at `pos` facing `normal`.
GameObject& SpawnMarker(World& world, const std::string& kind, const Vec3& pos, const Vec3& normal, float lifetime,
                        Transform* parent = nullptr);

}  // namespace ash::fps
