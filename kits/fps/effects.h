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

// A plain effect object at `pos` facing `normal`.
GameObject& SpawnMarker(World& world, const std::string& kind, const Vec3& pos, const Vec3& normal, float lifetime,
                        Transform* parent = nullptr);

}  // namespace ash::fps
