#pragma once
// Image effects of a camera and blood on the world, as components the renderer reads:
//   ScreenGlitch   on a camera's object: the whole frame (interface included) tears, shifts its
//                  colour channels and flickers while the component is enabled;
//   BloodSplatter  on a camera's object: blood on the lens after a hit, scaled by the damage and
//                  fading on unscaled time; the interface stays readable above it;
//   DecalSet       blood stains on ground and walls: flat quads on the surface, capped in number
//                  by the quality level (the oldest goes first), fading out at the end of their life;
//   BloodFx        one call for a hit: a burst of blood particles, optionally a stain where it lands.
// All of it works headless (state only); only the RenderSystem draws.
#include <vector>

#include "engine/render/particles.h"
#include "engine/render/render.h"

namespace ash {

class ScreenGlitch : public Component {
 public:
  float intensity = 0.6f;  // [0, 1]: how far slices shift and colours split
};

class BloodSplatter : public Component {
 public:
  float fadeSeconds = 1.8f;      // unscaled seconds from full to none
  float damageForFull = 35;      // a hit of this much damage (or more) covers the lens fully

  // A hit of `damage` (health points): the lens gets bloodier, up to fully covered.
  void Hit(float damage);
  float amount() const { return amount_; }  // [0, 1]
  uint32_t pattern() const { return pattern_; }  // which splats show; changes with each hit
  // The camera's splatter, added on first use.
  static BloodSplatter& On(GameObject& camera);

  void Update() override;

 private:
  float amount_ = 0;
  uint32_t pattern_ = 1;
};

class DecalSet : public Renderer {
 public:
  struct Decal {
    Vec3 position{0.0f};
    Vec3 normal{0, 1, 0};  // unit, away from the surface
    float size = 0.6f;     // metres across
    float angle = 0;       // radians around the normal
    float born = 0;        // game seconds
    int variant = 0;       // which splat picture
    Color color{0.35f, 0.01f, 0.01f, 0.92f};
  };
  float lifetime = 40;     // game seconds a stain stays, fading over the last `fadeSeconds`
  float fadeSeconds = 8;

  // The set of the world's active scene (made on first use; it goes with the scene).
  static DecalSet& For(World& world);
  void AddBlood(const Vec3& point, const Vec3& normal, float size);
  // Stains still alive at game time `now`, with their opacity factor in [0, 1].
  float Opacity(const Decal& d, float now) const;
  const std::vector<Decal>& decals() const { return decals_; }
  int capacity() const;  // from the quality level
  Bounds worldBounds() const override;

 private:
  std::vector<Decal> decals_;
  uint32_t rng_ = 7;
};

struct BloodFx {
  // A burst of blood at `point` spraying along `direction` (any length; zero: all around);
  // `strength` 1 for a body hit, about 2.5 for a head shot. The burst's object removes itself.
  // With a `stainPoint` (where the blood lands, e.g. the ground under the hit from a ray) a
  // stain is left there facing `stainNormal`.
  static ParticleSystem& Burst(World& world, const Vec3& point, const Vec3& direction, float strength);
  static void Stain(World& world, const Vec3& stainPoint, const Vec3& stainNormal, float strength);
};

}  // namespace ash
