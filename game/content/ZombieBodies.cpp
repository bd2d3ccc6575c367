/*
 * Builds the meshes and materials of a zombie body out of balls, bones, blocks, cones and rings,
 * and keeps each finished body for reuse. ZombieBodyOf is the way in: it wraps the outfit number,
 * looks the body up and, on a miss, has MakeBody make it. MakeBody first sets the shared g_detail,
 * then turns kind and outfit into a Look or DogLook and hands that to one function per body part.
 * Those functions describe every body at full detail, while BodyBuilder reads g_detail and thins
 * or drops shapes as they are added. The detail must therefore be set before the first part is
 * made, and one lock covers both it and the store of bodies.
 */
#include "game/content/ZombieBodies.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <mutex>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "game/state/MissionController.h"

using ash::Color;
using ash::MeshBuilder;
using ash::Surface;
using ash::Vec3;
using MC = MissionController;

namespace {

constexpr Surface kSkin = Surface::Skin;
constexpr Surface kCloth = Surface::Cloth;
constexpr Surface kMetal = Surface::RustedMetal;

// Factors above 1 brighten and nothing is clamped here: the caster's ribs use 1.25, which takes
// the skin's blue from 0.58 to 0.725. Alpha is left alone so a shaded part stays as opaque as its
// base colour.
Color Shade(const Color& c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

const Color kFlesh{0.50f, 0.12f, 0.10f, 1};   // open wounds
const Color kDark{0.08f, 0.06f, 0.06f, 1};    // mouths, sockets, nostrils
const Color kTooth{0.78f, 0.74f, 0.60f, 1};

// The round shapes' detail of the body being made: a level draws dozens of zombies twice a frame
// (view and shadows), and a software rasteriser's per-frame memory grows with the triangles. The
// full body caps balls at 8 segments and limb pieces at 6 (under 3.5 k triangles a zombie); the
// coarse stand-in at 6 and 4, cones and rings at three quarters of their segments and blocks
// without their rounded edges (a third fewer triangles), for zombies far away. The shadow proxy
// keeps only the outline the sun's map can show (its texels are 4-5 cm): balls of 6 segments (4
// under 12 cm), limbs of 4 sides, plain boxes, and none of the parts under 4 cm across (eyes,
// teeth, fingers, small wounds). Set by MakeBody, which runs under ZombieBodyOf's lock.
struct Detail {
  // The defaults are the full body, and MakeBody fills the fields by position, so their order
  // matters. Elsewhere a ball cap under 8 is the test for a reduced body, so a new level of detail
  // with 8 here would keep its rounded blocks.
  int ball = 8, bone = 6;
  bool shadow = false;
};
// Keeps the last body's setting after MakeBody returns, so each new body has to set it again, the
// full one included.
Detail g_detail;

// The smallest part the shadow proxy keeps, metres across.
constexpr float kShadowSmallest = 0.04f;

// Segments round a cone or a ring (a quarter fewer on the coarse body, half in the shadow
// proxy), and the sides of a ring's tube (3 in the shadow proxy).
int RoundSegments(int segments) {
  // Half, rounded up, but at least 4 so the shape keeps some volume: 12 gives 6, 5 gives 3 and is
  // raised to 4.
  if (g_detail.shadow) return std::max(4, (segments + 1) / 2);
  // Three quarters, rounded to nearest: 12 gives 38 / 4 = 9, 6 gives 20 / 4 = 5.
  return g_detail.ball < 8 ? std::max(4, (segments * 3 + 2) / 4) : segments;
}
int TubeSides(int sides) { return g_detail.shadow ? 3 : sides; }

// Its methods hide those of the same name in MeshBuilder, so the part functions need no branches
// for the level of detail. The qualified MeshBuilder:: calls inside do the actual adding. A
// dropped shape still returns the builder, so callers can't tell and needn't check.
class BodyBuilder : public MeshBuilder {
 public:
  BodyBuilder& Ball(const Vec3& centre, const Vec3& radii, const Color& color, Surface surface = Surface::None,
                    const Vec3& euler = Vec3(0.0f), int segments = 8) {
    // The shadow proxy ignores the requested segments and goes by size alone.
    if (g_detail.shadow) {
      // The largest radius decides, so a flat but wide ball such as a wound patch stays: radii
      // 0.065, 0.085 and 0.025 count as 0.17 m across and get 4 segments.
      const float r = std::max({radii.x, radii.y, radii.z});
      if (2 * r < kShadowSmallest) return *this;
      segments = r >= 0.12f ? 6 : 4;
    } else {
      // The 8 passed here has to equal Detail's default for balls, since Capped compares the two
      // to tell a full body from a coarse one.
      segments = Capped(segments, g_detail.ball, 8);
    }
    MeshBuilder::Ball(centre, radii, color, surface, euler, segments);
    return *this;
  }
  BodyBuilder& Bone(const Vec3& a, const Vec3& b, float radiusA, float radiusB, const Color& color,
                    Surface surface = Surface::None, int segments = 6) {
    if (g_detail.shadow) {
      // The limit for limbs is 0.03 m at the thicker end. A thumb of radius 0.013 measures 0.026
      // and goes, a collarbone of radius 0.02 stays.
      if (2 * std::max(radiusA, radiusB) < kShadowSmallest * 0.75f) return *this;
      // A four-sided prism over the joints at both ends (its sides at the limb's girth): 16
      // triangles instead of the capsule's 40-odd.
      const float len = glm::length(b - a);
      // Two joints at the same point have no direction, and dividing by their distance would give
      // NaN vertices, so such a bone is taken to point up.
      const Vec3 dir = len > 1e-6f ? (b - a) / len : Vec3(0, 1, 0);
      // Half a radius is added beyond each joint so neighbouring pieces overlap when bent. The
      // human upper arm, 0.281 m between joints with radii 0.058 and 0.046, becomes a prism of
      // 0.333 m.
      const Vec3 from = a - dir * radiusA * 0.5f, to = b + dir * radiusB * 0.5f;
      const float k = 1.1f;   // the square's half-width to the round limb's radius
      // Along y from b's end (bottom) to a's (top), turned so that +y points from b to a.
      const Vec3 up{0, 1, 0};
      // Cosine of the angle between +y and the direction from b to a: 1 for a limb hanging
      // straight down from a, -1 for one pointing straight up.
      const float c = glm::dot(up, -dir);
      // The scalar 1 + c with the cross product, once normalized, is the shortest turn from +y to
      // that direction. Near c = -1 both shrink to zero and normalizing would fail, so a half turn
      // about x is used there.
      const ash::Quat q = c < -0.9999f ? ash::Quat(0, 1, 0, 0) : glm::normalize(ash::Quat(1 + c, glm::cross(up, -dir)));
      // Goes straight to the base class because the limb has already passed its own size test, and
      // the test in this class's Add is stricter. The frustum is centred on its origin, hence the
      // move to the midpoint of both ends.
      MeshBuilder::Add(ash::Mesh::Frustum(radiusB * k, radiusA * k, glm::length(to - from), 4),
                       glm::translate(ash::Mat4(1.0f), (from + to) * 0.5f) * glm::mat4_cast(q), color, surface);
      return *this;
    }
    MeshBuilder::Bone(a, b, radiusA, radiusB, color, surface, Capped(segments, g_detail.bone, 6));
    return *this;
  }
  BodyBuilder& Block(const Vec3& centre, const Vec3& size, const Color& color, Surface surface = Surface::None,
                     const Vec3& euler = Vec3(0.0f), float round = 0) {
    // Only the longest side counts, so thin plates stay: a belt 0.04 m high and 0.39 m wide is
    // kept.
    if (g_detail.shadow && std::max({size.x, size.y, size.z}) < kShadowSmallest) return *this;
    // Both reduced bodies have a ball cap under 8 (6 or 4), so this one test squares the edges for
    // each of them.
    MeshBuilder::Block(centre, size, color, surface, euler, g_detail.ball < 8 ? 0.0f : round);
    return *this;
  }
  // Shapes made elsewhere (cones, rings): the shadow proxy leaves out those whose placed bounds
  // are thinner than the smallest size on two sides.
  BodyBuilder& Add(std::shared_ptr<const ash::Mesh> mesh, const ash::Mat4& transform, const Color& color,
                   Surface surface = Surface::None) {
    if (g_detail.shadow) {
      // Measured after placing, because rings are made with radius 1 and get their real size from
      // the transform. The box is aligned to the axes, so a leaning spike counts as thicker than
      // it is.
      const ash::Bounds placed = mesh->bounds().Transformed(transform);
      const Vec3 size = placed.max - placed.min;
      float side[3] = {size.x, size.y, size.z};
      std::sort(side, side + 3);
      // After sorting, side[1] is the middle size, and when it is too small the smallest is as
      // well. An upright claw of 0.02 by 0.02 by 0.09 m goes, while a flat disc or ring has two
      // large sides and stays.
      if (side[1] < kShadowSmallest) return *this;  // a thin spike or tooth: a line at most
    }
    MeshBuilder::Add(std::move(mesh), transform, color, surface);
    return *this;
  }

 private:
  // A shape asking for more than the full cap gets the cap; the coarse body scales the request
  // down in proportion (a ball of 8 segments becomes 6, a bone of 6 sides 4), never below 3.
  static int Capped(int segments, int cap, int fullCap) {
    // Also lowers requests in the full body: a limb asking for 8 sides gets 6, and a ball asking
    // for 10 segments gets 8.
    const int full = std::min(segments, fullCap);
    // Adding half of fullCap rounds the division to nearest. A coarse finger of 4 sides gives (4 *
    // 4 + 3) / 6 = 3, and 3 is the fewest sides that still enclose a volume.
    return cap >= fullCap ? full : std::max(3, (full * cap + fullCap / 2) / fullCap);
  }
};

// Selects the shapes, while the colours come from Look. Male, Lady, Lady1 and Doctor share one
// basic figure with extras, and the other three have a torso, arms and legs of their own.
enum class Build { Male, Lady, Lady1, Doctor, Skeleton, Brute, Caster };

// Colours and build of one kind in one outfit.
struct Look {
  // HumanLook fills only what a build's parts read: the skeleton leaves top and hair unset, and
  // shoes matter only to the four clothed builds. A part that starts using another colour needs it
  // set there too.
  Build build = Build::Male;
  Color skin, top, bottom, hair, shoes{0.12f, 0.10f, 0.09f, 1};
  // Goes into the body's glow material and not into a mesh.
  Color glow{0.9f, 0.2f, 0.1f, 1};
};

// --- humanoids (part coordinates: see the header) ---

MeshBuilder HumanTorso(const Look& k) {
  BodyBuilder b;
  // +y is up and +z is the front, as the chest details and the cloak's back show. Shapes simply
  // overlap and are not merged, so a detail has to stick out of the shape beneath it to be seen.
  switch (k.build) {
    case Build::Skeleton: {
      b.Bone({0, -0.30f, -0.03f}, {0, 0.40f, -0.02f}, 0.035f, 0.03f, k.skin, kSkin, 6);  // spine
      for (int i = 0; i < 4; ++i) {  // ribs
        // The ribs step down from y 0.22 to -0.05 and narrow from 0.20 to 0.155 at the sides.
        const float y = 0.22f - 0.09f * float(i), w = 0.20f - 0.015f * float(i);
        // The ring has radius 1, so the x and z scales are its half-width and half-depth in
        // metres. The y scale affects only the tube's height: 0.12 * 0.18 gives about 0.022 m
        // above and below the middle.
        b.Add(ash::Mesh::Torus(1, 0.12f, RoundSegments(12), TubeSides(4)), ash::TRS({0, y, 0.0f}, {8, 0, 0}, {w, 0.18f, 0.12f}), k.skin, kSkin);
      }
      b.Block({0, 0.12f, 0.115f}, {0.04f, 0.22f, 0.03f}, k.skin, kSkin);  // breastbone
      for (float s : {-1.0f, 1.0f}) {
        b.Bone({s * 0.03f, 0.31f, 0.05f}, {s * 0.25f, 0.29f, 0}, 0.02f, 0.02f, k.skin, kSkin, 6);  // collarbones
        b.Ball({s * 0.26f, 0.27f, 0}, Vec3(0.05f), k.skin, kSkin, Vec3(0), 8);
      }
      b.Block({0, -0.28f, 0}, {0.30f, 0.12f, 0.16f}, k.skin, kSkin, Vec3(0), 0.04f);  // pelvis
      b.Block({0, -0.36f, 0.02f}, {0.32f, 0.14f, 0.20f}, k.bottom, kCloth, {0, 0, 4}, 0.03f);  // rag
      b.Bone({0, 0.38f, -0.01f}, {0, 0.47f, 0.01f}, 0.03f, 0.03f, k.skin, kSkin, 6);
      break;
    }
    case Build::Brute: {
      b.Ball({0, 0.12f, 0.03f}, {0.30f, 0.24f, 0.17f}, k.skin, kSkin);        // chest
      b.Ball({0, -0.12f, 0.04f}, {0.24f, 0.19f, 0.16f}, k.skin, kSkin);       // belly
      b.Ball({0, 0.24f, -0.10f}, {0.23f, 0.17f, 0.13f}, Shade(k.skin, 0.9f), kSkin);  // hunched back
      // Multiplying x by s mirrors each piece. A turn about z needs the opposite sign, -s, to lean
      // outwards on both sides.
      for (float s : {-1.0f, 1.0f}) {
        b.Ball({s * 0.29f, 0.26f, 0}, {0.14f, 0.12f, 0.13f}, k.skin, kSkin);  // shoulders
        b.Add(ash::Mesh::Frustum(0.04f, 0, 0.16f, RoundSegments(6)), ash::TRS({s * 0.32f, 0.38f, -0.02f}, {-10, 0, -s * 30}), kTooth);
        b.Ball({s * 0.12f, 0.14f, 0.16f}, {0.1f, 0.08f, 0.04f}, Shade(k.skin, 1.1f), kSkin);  // pectorals
      }
      // The turn of -60 degrees about x tips the spikes backwards. They go down from y 0.34 to
      // -0.05 while z moves from -0.19 to -0.13, following the curve of the back.
      for (int i = 0; i < 4; ++i)  // bone spikes along the spine
        b.Add(ash::Mesh::Frustum(0.035f, 0, 0.16f, RoundSegments(6)),
              ash::TRS({0, 0.34f - 0.13f * float(i), -0.19f + 0.02f * float(i)}, {-60, 0, 0}), kTooth);
      b.Ball({0.10f, -0.06f, 0.18f}, {0.07f, 0.09f, 0.025f}, kFlesh, kSkin);  // open wound
      b.Block({0, -0.29f, 0.01f}, {0.44f, 0.18f, 0.28f}, k.bottom, kCloth, Vec3(0), 0.06f);  // shorts
      b.Add(ash::Mesh::Torus(1, 0.06f, RoundSegments(14), TubeSides(4)), ash::TRS({0, -0.21f, 0.01f}, Vec3(0), {0.23f, 0.6f, 0.15f}),
            Color{0.30f, 0.22f, 0.16f, 1}, kMetal);  // chain belt
      b.Bone({0, 0.30f, 0.04f}, {0, 0.45f, 0.06f}, 0.10f, 0.08f, k.skin, kSkin, 8);  // thick neck
      break;
    }
    case Build::Caster: {
      b.Ball({0, 0.13f, 0}, {0.21f, 0.21f, 0.12f}, k.skin, kSkin);   // gaunt chest
      b.Ball({0, -0.10f, 0}, {0.15f, 0.17f, 0.10f}, k.skin, kSkin);  // starved belly
      for (int i = 0; i < 3; ++i)
        b.Bone({-0.15f, 0.10f - 0.06f * float(i), 0.09f}, {0.15f, 0.10f - 0.06f * float(i), 0.09f}, 0.012f, 0.012f,
               Shade(k.skin, 1.25f), kSkin, 5);  // ribs under the skin
      for (float s : {-1.0f, 1.0f}) {
        b.Ball({s * 0.24f, 0.27f, 0}, {0.09f, 0.08f, 0.09f}, k.top, kCloth);  // cloak on the shoulders
        b.Add(ash::Mesh::Frustum(0.03f, 0, 0.14f, RoundSegments(6)), ash::TRS({s * 0.25f, 0.36f, -0.03f}, {-20, 0, -s * 20}), kTooth);
      }
      b.Block({0, 0.10f, -0.10f}, {0.46f, 0.42f, 0.05f}, k.top, kCloth, {6, 0, 0}, 0.02f);  // cloak's back
      // Centred at y -0.52 with a height of 0.62, so it spans -0.83 to -0.21 and the ring at -0.22
      // covers its upper edge. Being part of the torso mesh, it does not swing with the legs.
      b.Add(ash::Mesh::Frustum(0.27f, 0.17f, 0.62f, RoundSegments(12)), ash::TRS({0, -0.52f, -0.01f}), k.bottom, kCloth);  // robe
      b.Add(ash::Mesh::Torus(1, 0.08f, RoundSegments(12), TubeSides(4)), ash::TRS({0, -0.22f, 0}, Vec3(0), {0.17f, 0.5f, 0.12f}), kDark, kCloth);
      b.Bone({0, 0.30f, 0.0f}, {0, 0.47f, 0.02f}, 0.05f, 0.045f, k.skin, kSkin, 6);
      break;
    }
    default: {
      // Narrows chest, waist, hips and shoulders for both female builds, so a width changed for
      // one changes for the other.
      const bool lady = k.build == Build::Lady || k.build == Build::Lady1;
      const float shoulder = lady ? 0.21f : 0.24f;
      b.Ball({0, 0.13f, 0}, {lady ? 0.20f : 0.24f, 0.20f, 0.14f}, k.top, kCloth);     // chest
      b.Ball({0, -0.10f, 0.01f}, {lady ? 0.16f : 0.20f, 0.17f, 0.13f}, k.top, kCloth);  // waist
      for (float s : {-1.0f, 1.0f}) b.Ball({s * shoulder, 0.25f, 0}, {0.085f, 0.08f, 0.085f}, k.top, kCloth);
      b.Block({0, -0.28f, 0}, {lady ? 0.34f : 0.38f, 0.16f, 0.24f}, k.bottom, kCloth, Vec3(0), 0.06f);  // hips
      b.Bone({0, 0.30f, 0.0f}, {0, 0.47f, 0.02f}, 0.055f, 0.05f, k.skin, kSkin, 8);  // neck
      // A tear in the clothes over a wound.
      b.Ball({0.09f, 0.0f, 0.125f}, {0.065f, 0.085f, 0.025f}, k.skin, kSkin);
      // Reaches z 0.152 against 0.150 for the skin patch around it. Those 2 mm keep the flesh
      // visible, and a deeper patch or a flatter wound would bury it.
      b.Ball({0.09f, -0.01f, 0.14f}, {0.035f, 0.05f, 0.012f}, kFlesh, kSkin);
      if (k.build == Build::Male)
        b.Block({0, -0.205f, 0.0f}, {0.39f, 0.04f, 0.25f}, kDark, kCloth, Vec3(0), 0.015f);  // belt
      if (k.build == Build::Lady)  // the dress's skirt
        b.Add(ash::Mesh::Frustum(0.27f, 0.18f, 0.42f, RoundSegments(12)), ash::TRS({0, -0.42f, 0}), k.top, kCloth);
      if (k.build == Build::Lady1) {  // a shoulder bag's strap and the bag on the hip
        b.Add(ash::Mesh::Torus(1, 0.05f, RoundSegments(16), TubeSides(4)), ash::TRS({0, 0.03f, 0}, {0, 0, 50}, {0.32f, 0.5f, 0.16f}),
              Color{0.25f, 0.15f, 0.08f, 1});
        b.Block({0.22f, -0.24f, 0.0f}, {0.06f, 0.16f, 0.2f}, Color{0.30f, 0.18f, 0.10f, 1}, kCloth, Vec3(0), 0.02f);
      }
      if (k.build == Build::Doctor) {
        b.Add(ash::Mesh::Frustum(0.26f, 0.21f, 0.46f, RoundSegments(12)), ash::TRS({0, -0.38f, -0.01f}), k.top, kCloth);  // coat tails
        b.Block({0, 0.18f, 0.135f}, {0.08f, 0.2f, 0.02f}, Color{0.25f, 0.35f, 0.55f, 1}, kCloth);  // shirt
        b.Block({0, 0.12f, 0.145f}, {0.035f, 0.2f, 0.015f}, Color{0.35f, 0.08f, 0.08f, 1}, kCloth);  // tie
        b.Block({-0.12f, 0.14f, 0.13f}, {0.07f, 0.06f, 0.02f}, Shade(k.top, 0.9f), kCloth);  // pocket
        b.Add(ash::Mesh::Torus(1, 0.1f, RoundSegments(12), TubeSides(4)), ash::TRS({0, 0.28f, 0.04f}, {25, 0, 0}, {0.11f, 0.25f, 0.1f}), kDark);
        b.Block({-0.14f, 0.19f, 0.13f}, {0.012f, 0.07f, 0.012f}, Color{0.2f, 0.3f, 0.8f, 1});  // a pen
      }
      break;
    }
  }
  // Returning the base type drops the BodyBuilder part of the object. Nothing is lost, since that
  // class has no data members, and adding one would change this for every part function.
  return b;
}

// The skeleton is finished early with a skull of its own. The other builds share skull, jaw, nose,
// brow, mouth and ears, and the second switch adds what sets them apart.
MeshBuilder HumanHead(const Look& k) {
  BodyBuilder b;
  if (k.build == Build::Skeleton) {
    b.Ball({0, 0.03f, -0.01f}, {0.12f, 0.13f, 0.14f}, k.skin, kSkin);
    b.Block({0, -0.03f, 0.06f}, {0.17f, 0.12f, 0.12f}, k.skin, kSkin, Vec3(0), 0.04f);  // face
    for (float s : {-1.0f, 1.0f}) b.Ball({s * 0.045f, 0.005f, 0.115f}, {0.038f, 0.032f, 0.015f}, kDark);  // sockets
    b.Ball({0, -0.045f, 0.12f}, {0.018f, 0.022f, 0.01f}, kDark);                                           // nose hole
    b.Block({0, -0.09f, 0.105f}, {0.11f, 0.03f, 0.03f}, kTooth);                                           // teeth
    b.Block({0, -0.12f, 0.06f}, {0.13f, 0.04f, 0.10f}, k.skin, kSkin, Vec3(0), 0.015f);                    // jaw
    return b;
  }
  const bool brute = k.build == Build::Brute, caster = k.build == Build::Caster;
  const Vec3 skull = brute ? Vec3(0.12f, 0.12f, 0.13f) : caster ? Vec3(0.11f, 0.16f, 0.13f) : Vec3(0.13f, 0.15f, 0.14f);
  b.Ball({0, 0.02f, 0}, skull, k.skin, kSkin);
  b.Block({0, -0.08f, 0.045f}, {brute ? 0.19f : 0.15f, 0.08f, 0.13f}, Shade(k.skin, 0.95f), kSkin, Vec3(0), 0.03f);  // jaw
  b.Ball({0, 0.0f, 0.135f}, {0.024f, 0.035f, 0.03f}, Shade(k.skin, 0.9f), kSkin);                              // nose
  b.Block({0, 0.05f, 0.11f}, {brute ? 0.22f : 0.19f, 0.03f, 0.05f}, Shade(k.skin, 0.85f), kSkin, Vec3(0), 0.012f);  // brow
  b.Block({0, -0.065f, 0.115f}, {0.08f, 0.02f, 0.02f}, kDark);                                                  // mouth
  // The teeth cover y -0.056 to -0.044, along the top edge of the dark mouth (-0.075 to -0.055),
  // so the gap below them still reads as open.
  b.Block({0, -0.05f, 0.118f}, {0.07f, 0.012f, 0.012f}, kTooth);
  // Placed at the skull's own half-width, so the ears stay at the surface for all three skull
  // sizes.
  for (float s : {-1.0f, 1.0f}) b.Ball({s * skull.x, 0.01f, 0}, {0.02f, 0.04f, 0.03f}, k.skin, kSkin, Vec3(0), 8);  // ears
  switch (k.build) {
    case Build::Male: b.Ball({-0.02f, 0.08f, -0.02f}, {0.125f, 0.085f, 0.125f}, k.hair, kCloth); break;  // patchy hair
    case Build::Lady:
      b.Ball({0, 0.05f, -0.01f}, {0.145f, 0.14f, 0.15f}, k.hair, kCloth);
      b.Block({0, -0.12f, -0.085f}, {0.27f, 0.32f, 0.08f}, k.hair, kCloth, {-8, 0, 0}, 0.035f);  // long hair
      break;
    case Build::Lady1:
      b.Ball({0, 0.05f, -0.01f}, {0.14f, 0.13f, 0.145f}, k.hair, kCloth);
      b.Ball({0, 0.10f, -0.14f}, Vec3(0.065f), k.hair, kCloth, Vec3(0), 10);  // bun
      break;
    case Build::Doctor:
      b.Ball({0, 0.07f, -0.02f}, {0.13f, 0.09f, 0.13f}, k.hair, kCloth);
      b.Block({0, -0.06f, 0.12f}, {0.15f, 0.08f, 0.04f}, Color{0.55f, 0.72f, 0.78f, 1}, kCloth, Vec3(0), 0.015f);  // mask
      b.Add(ash::Mesh::Frustum(0.045f, 0.04f, 0.01f, RoundSegments(10)), ash::TRS({0.0f, 0.115f, 0.12f}, {70, 0, 0}),
            Color{0.8f, 0.8f, 0.82f, 1}, kMetal);  // head mirror
      b.Add(ash::Mesh::Torus(1, 0.06f, RoundSegments(14), TubeSides(4)), ash::TRS({0, 0.09f, 0}, {-10, 0, 0}, {0.14f, 0.3f, 0.15f}), kDark);
      break;
    case Build::Brute:  // tusks and scars
      for (float s : {-1.0f, 1.0f})
        b.Add(ash::Mesh::Frustum(0.018f, 0, 0.07f, RoundSegments(6)), ash::TRS({s * 0.05f, -0.07f, 0.12f}, {0, 0, -s * 10}), kTooth);
      b.Block({0.05f, 0.07f, 0.10f}, {0.09f, 0.012f, 0.03f}, kFlesh, kSkin, {0, 0, 30});
      break;
    case Build::Caster:  // horns curling back
      for (float s : {-1.0f, 1.0f}) {
        // The horn is two cones: this one ends at radius 0.015, where the next begins, and the
        // tilt grows from -35 to -80 degrees to suggest a curve.
        b.Add(ash::Mesh::Frustum(0.035f, 0.015f, 0.14f, RoundSegments(6)), ash::TRS({s * 0.08f, 0.17f, -0.02f}, {-35, 0, -s * 25}), kTooth);
        b.Add(ash::Mesh::Frustum(0.015f, 0, 0.1f, RoundSegments(6)), ash::TRS({s * 0.12f, 0.26f, -0.09f}, {-80, 0, -s * 25}), kTooth);
      }
      break;
    default: break;
  }
  return b;
}

// The arm hangs down from a shoulder at the origin, centred on x = 0, because MakeBody uses this
// one mesh for both sides.
MeshBuilder HumanArm(const Look& k) {
  BodyBuilder b;
  // The growing z bends the arm slightly forward. Pieces share these joints, so moving one here
  // moves both bones that meet at it.
  const Vec3 shoulder{0, -0.02f, 0}, elbow{0, -0.30f, 0.02f}, wrist{0, -0.53f, 0.07f}, hand{0, -0.59f, 0.09f};
  switch (k.build) {
    case Build::Skeleton:
      b.Bone(shoulder, elbow, 0.03f, 0.025f, k.skin, kSkin, 6);
      b.Ball(elbow, Vec3(0.035f), k.skin, kSkin, Vec3(0), 8);
      b.Bone(elbow, wrist, 0.022f, 0.02f, k.skin, kSkin, 6);
      b.Block(hand, {0.06f, 0.05f, 0.03f}, k.skin, kSkin);
      // The fingers fan out: 0.02 m apart at the hand and 0.025 m at the tips.
      for (int f = 0; f < 3; ++f)
        b.Bone(hand + Vec3(-0.02f + 0.02f * float(f), -0.02f, 0), hand + Vec3(-0.025f + 0.025f * float(f), -0.08f, 0.01f),
               0.008f, 0.007f, k.skin, kSkin, 4);
      return b;
    case Build::Brute:
      b.Bone(shoulder, elbow, 0.085f, 0.075f, k.skin, kSkin);
      b.Bone(elbow, wrist, 0.085f, 0.065f, Shade(k.skin, 0.95f), kSkin);
      b.Ball(hand + Vec3(0, -0.01f, 0), {0.08f, 0.075f, 0.08f}, k.skin, kSkin);  // fist
      b.Add(ash::Mesh::Torus(1, 0.3f, RoundSegments(10), TubeSides(5)), ash::TRS(wrist + Vec3(0, 0.02f, 0), {-8, 0, 0}, {0.075f, 0.05f, 0.075f}),
            Color{0.35f, 0.30f, 0.27f, 1}, kMetal);  // shackle
      return b;
    case Build::Caster:
      b.Bone(shoulder, elbow, 0.04f, 0.032f, k.skin, kSkin, 8);
      b.Bone(elbow, wrist, 0.032f, 0.024f, k.skin, kSkin, 8);
      b.Bone(shoulder, {0, -0.22f, 0.0f}, 0.065f, 0.07f, k.top, kCloth, 8);  // loose sleeve
      b.Block(hand, {0.06f, 0.07f, 0.035f}, k.skin, kSkin, Vec3(0), 0.012f);
      for (int f = 0; f < 3; ++f)  // claws
        b.Add(ash::Mesh::Frustum(0.01f, 0, 0.09f, RoundSegments(5)), ash::TRS(hand + Vec3(-0.02f + 0.02f * float(f), -0.07f, 0.01f)), kTooth);
      return b;
    default: break;
  }
  const bool doctor = k.build == Build::Doctor;  // long sleeves; the others' arms show their rotting skin
  b.Bone(shoulder, elbow, 0.058f, 0.046f, doctor ? k.top : k.skin, doctor ? kCloth : kSkin, 8);
  b.Bone(elbow, wrist, 0.045f, 0.035f, doctor ? k.top : k.skin, doctor ? kCloth : kSkin, 8);
  // The sleeve has to be wider than the arm inside it (0.066 against 0.058 at the shoulder), or
  // skin would show through the cloth.
  if (!doctor) b.Bone(shoulder, {0, -0.12f, 0.0f}, 0.066f, 0.06f, k.top, kCloth, 8);  // short sleeve
  const Color hands = k.build == Build::Doctor ? Color{0.55f, 0.70f, 0.80f, 1} : k.skin;  // gloves
  b.Block(hand, {0.07f, 0.09f, 0.04f}, hands, kSkin, {10, 0, 0}, 0.018f);
  b.Bone(hand + Vec3(0.03f, 0.01f, 0.02f), hand + Vec3(0.035f, -0.04f, 0.04f), 0.013f, 0.011f, hands, kSkin, 5);  // thumb
  return b;
}

MeshBuilder HumanLeg(const Look& k) {
  BodyBuilder b;
  // Hip at the origin. The feet are placed by their own numbers, with soles 0.74 to 0.745 m below
  // the hip in every build, so the kinds stand level at the same hip height. Moving the ankle does
  // not move the foot.
  const Vec3 hip{0, 0, 0}, knee{0, -0.37f, 0.02f}, ankle{0, -0.67f, 0};
  switch (k.build) {
    case Build::Skeleton:
      b.Bone(hip, knee, 0.04f, 0.03f, k.skin, kSkin, 6);
      b.Ball(knee, Vec3(0.04f), k.skin, kSkin, Vec3(0), 8);
      b.Bone(knee, ankle, 0.03f, 0.025f, k.skin, kSkin, 6);
      b.Block({0, -0.72f, 0.04f}, {0.07f, 0.04f, 0.16f}, k.skin, kSkin, Vec3(0), 0.015f);
      return b;
    case Build::Brute:
      b.Bone(hip, knee, 0.10f, 0.08f, k.skin, kSkin);
      b.Bone(knee, ankle, 0.08f, 0.065f, k.skin, kSkin);
      b.Bone({0, -0.02f, 0}, {0, -0.22f, 0.01f}, 0.11f, 0.105f, k.bottom, kCloth);  // shorts' leg
      b.Block({0, -0.71f, 0.05f}, {0.14f, 0.07f, 0.24f}, Shade(k.skin, 0.9f), kSkin, Vec3(0), 0.03f);  // bare foot
      return b;
    case Build::Caster:
      b.Bone(hip, knee, 0.055f, 0.04f, k.skin, kSkin, 8);
      b.Bone(knee, ankle, 0.04f, 0.03f, k.skin, kSkin, 8);
      b.Bone({0, -0.38f, 0.01f}, {0, -0.55f, 0.0f}, 0.062f, 0.06f, k.bottom, kCloth, 8);  // robe's torn hem
      b.Block({0, -0.71f, 0.05f}, {0.08f, 0.06f, 0.2f}, k.skin, kSkin, Vec3(0), 0.02f);
      return b;
    default: break;
  }
  // Only the build with the skirt has bare legs; Lady1 wears trousers in the bottom colour.
  const bool bare = k.build == Build::Lady;
  b.Bone(hip, knee, 0.075f, 0.055f, bare ? k.skin : k.bottom, bare ? kSkin : kCloth, 8);
  b.Bone(knee, ankle, 0.055f, 0.04f, bare ? k.skin : k.bottom, bare ? kSkin : kCloth, 8);
  if (k.build == Build::Male) b.Ball(knee + Vec3(0, 0, 0.03f), {0.045f, 0.05f, 0.03f}, k.skin, kSkin, Vec3(0), 8);  // torn knee
  b.Block({0, -0.71f, 0.04f}, {0.1f, 0.07f, 0.22f}, k.shoes, kCloth, Vec3(0), 0.025f);
  return b;
}

// A mesh apart from the head because it takes the glow material, whose colour MakeBody sets; hence
// the white here. The positions are in the head's coordinates and have to follow changes to the
// face.
MeshBuilder Eyes(float spacing, float y, float z, float size) {
  BodyBuilder b;
  for (float s : {-1.0f, 1.0f}) b.Ball({s * spacing, y, z}, Vec3(size), Color::white(), Surface::None, Vec3(0), 8);
  return b;
}

MeshBuilder Veins() {  // on the gaunt chest, branching from the heart
  BodyBuilder b;
  const Vec3 heart{0.04f, 0.14f, 0.115f};
  const Vec3 ends[] = {{-0.12f, 0.26f, 0.10f}, {0.16f, 0.27f, 0.09f}, {-0.10f, -0.02f, 0.11f},
                       {0.13f, -0.05f, 0.10f}, {0.0f, -0.20f, 0.10f}, {0.19f, 0.12f, 0.07f}};
  b.Ball(heart, {0.035f, 0.035f, 0.015f}, Color::white());
  // At radius 0.011 the branches measure 0.022 m, under the shadow proxy's limit for limbs, so
  // only the ball at the heart remains there.
  for (const Vec3& e : ends) b.Bone(heart, e, 0.011f, 0.006f, Color::white(), Surface::None, 5);
  return b;
}

// --- dogs ---

struct DogLook {
  // Flesh colours the torn flank only. The inside of the mouth always uses kFlesh, so a kind with
  // its own flesh colour keeps a red mouth.
  Color fur, belly, flesh = kFlesh, glow{1, 0.35f, 0.05f, 1};
  bool boss = false;
};

// The body lies along z with the head end at +z. The wound and its ribs are on the +x side alone,
// so the torso is not symmetrical.
MeshBuilder DogTorso(const DogLook& k) {
  BodyBuilder b;
  b.Ball({0, 0.02f, 0.22f}, {0.16f, 0.16f, 0.22f}, k.fur, kSkin);     // chest
  b.Ball({0, 0.04f, -0.04f}, {0.125f, 0.125f, 0.26f}, k.fur, kSkin);  // ribs and loin
  b.Ball({0, -0.03f, 0.0f}, {0.10f, 0.08f, 0.2f}, k.belly, kSkin);    // tucked belly
  b.Ball({0, 0.03f, -0.30f}, {0.135f, 0.13f, 0.14f}, k.fur, kSkin);   // haunches
  b.Bone({0, 0.08f, 0.32f}, {0, 0.15f, 0.50f}, 0.095f, 0.075f, k.fur, kSkin);  // neck up to the head
  for (float s : {-1.0f, 1.0f}) {
    b.Ball({s * 0.11f, -0.05f, 0.30f}, {0.06f, 0.1f, 0.08f}, k.fur, kSkin, Vec3(0), 8);   // shoulders
    b.Ball({s * 0.11f, -0.03f, -0.33f}, {0.07f, 0.1f, 0.09f}, k.fur, kSkin, Vec3(0), 8);  // thighs' tops
  }
  // Rotten flank: torn hide with ribs showing.
  b.Ball({0.12f, 0.04f, 0.02f}, {0.025f, 0.08f, 0.13f}, k.flesh, kSkin, Vec3(0), 8);
  for (int i = 0; i < 3; ++i)
    b.Bone({0.135f, 0.10f, -0.06f + 0.06f * float(i)}, {0.14f, -0.02f, -0.05f + 0.06f * float(i)}, 0.01f, 0.01f, kTooth,
           Surface::None, 4);
  // Tail, raised and stiff.
  b.Bone({0, 0.08f, -0.42f}, {0, 0.20f, -0.62f}, 0.035f, 0.02f, k.fur, kSkin, 6);
  // Starts at the point and radius (0.02) where the first tail piece ends, so the two join without
  // a step.
  b.Bone({0, 0.20f, -0.62f}, {0, 0.22f, -0.74f}, 0.02f, 0.008f, k.fur, kSkin, 6);
  if (k.boss)  // bony spikes along the spine
    for (int i = 0; i < 6; ++i)
      b.Add(ash::Mesh::Frustum(0.03f, 0, 0.13f, RoundSegments(6)), ash::TRS({0, 0.19f - 0.01f * float(i % 2), 0.34f - 0.13f * float(i)}, {-25, 0, 0}),
            kTooth);
  return b;
}

MeshBuilder DogHead(const DogLook& k) {
  BodyBuilder b;
  b.Ball({0, 0.03f, -0.03f}, {0.11f, 0.10f, 0.12f}, k.fur, kSkin);                         // skull
  b.Bone({0, 0.0f, 0.05f}, {0, -0.02f, 0.20f}, 0.062f, 0.045f, k.fur, kSkin, 8);             // snout
  b.Ball({0, 0.0f, 0.235f}, {0.028f, 0.024f, 0.02f}, kDark, Surface::None, Vec3(0), 8);      // nose
  b.Bone({0, -0.065f, 0.03f}, {0, -0.075f, 0.18f}, 0.042f, 0.03f, k.belly, kSkin, 8);        // open jaw
  b.Block({0, -0.045f, 0.15f}, {0.07f, 0.02f, 0.08f}, kTooth);                              // bared teeth
  // Ends at z 0.17, 2 cm short of the teeth at 0.19, so the teeth show in front of the flesh.
  b.Block({0, -0.04f, 0.12f}, {0.08f, 0.035f, 0.1f}, kFlesh);                                // inside of the mouth
  for (float s : {-1.0f, 1.0f})  // pointed ears
    b.Add(ash::Mesh::Frustum(0.04f, 0, 0.11f, RoundSegments(6)), ash::TRS({s * 0.07f, 0.12f, -0.06f}, {-20, 0, -s * 18}, {1, 1, 0.5f}),
          Shade(k.fur, 0.85f), kSkin);
  if (k.boss)
    for (float s : {-1.0f, 1.0f})
      b.Add(ash::Mesh::Frustum(0.025f, 0, 0.12f, RoundSegments(6)), ash::TRS({s * 0.06f, 0.09f, 0.02f}, {-60, 0, -s * 30}), kTooth);
  return b;
}

// One mesh serves the left and right leg of a pair. Both variants end at y -0.37 because the paw
// below is shared; a chain that ended elsewhere would part from it.
MeshBuilder DogLeg(const DogLook& k, bool hind) {
  BodyBuilder b;
  if (!hind) {
    b.Bone({0, 0, 0}, {0, -0.20f, 0.015f}, 0.05f, 0.035f, k.fur, kSkin, 8);
    b.Bone({0, -0.20f, 0.015f}, {0, -0.37f, 0.0f}, 0.032f, 0.026f, k.fur, kSkin, 6);
  } else {
    b.Bone({0, 0.02f, -0.01f}, {0, -0.16f, 0.06f}, 0.065f, 0.04f, k.fur, kSkin, 8);   // thigh, knee forward
    b.Bone({0, -0.16f, 0.06f}, {0, -0.28f, -0.04f}, 0.038f, 0.028f, k.fur, kSkin, 6);  // hock back
    b.Bone({0, -0.28f, -0.04f}, {0, -0.37f, -0.01f}, 0.026f, 0.024f, k.fur, kSkin, 6);
  }
  b.Ball({0, -0.395f, 0.025f}, {0.038f, 0.024f, 0.055f}, Shade(k.fur, 0.7f), kSkin, Vec3(0), 8);  // paw
  return b;
}

// --- the kinds ---

bool IsDog(int kind) { return kind == MC::DogZombie || kind == MC::BossZombieBoss5 || kind == MC::BossZombie1; }

Look HumanLook(int kind, int outfit) {
  Look k;
  // The remainder wraps the outfit into the list, so it must not be negative. One number indexes
  // every list of a kind, which keeps colours in sets: outfit 1 of the male has the second top,
  // trousers and hair. The colour is returned by value because the list lives only for the call.
  auto pick = [outfit](std::initializer_list<Color> cs) { return *(cs.begin() + outfit % int(cs.size())); };
  switch (kind) {
    case MC::MaleZombie:
      k.build = Build::Male;
      k.skin = {0.40f, 0.62f, 0.32f, 1};
      k.top = pick({{0.42f, 0.30f, 0.20f, 1}, {0.26f, 0.31f, 0.38f, 1}, {0.46f, 0.17f, 0.13f, 1}});
      k.bottom = pick({{0.22f, 0.25f, 0.35f, 1}, {0.38f, 0.33f, 0.22f, 1}, {0.17f, 0.17f, 0.19f, 1}});
      k.hair = pick({{0.12f, 0.10f, 0.08f, 1}, {0.30f, 0.22f, 0.14f, 1}, {0.20f, 0.20f, 0.20f, 1}});
      break;
    case MC::LadyZombie:
      k.build = Build::Lady;
      k.skin = {0.62f, 0.66f, 0.55f, 1};
      k.top = pick({{0.55f, 0.15f, 0.22f, 1}, {0.22f, 0.30f, 0.45f, 1}, {0.42f, 0.38f, 0.20f, 1}});
      // The hips are drawn in the bottom colour and the skirt in the top one, so they must match
      // to look like one dress.
      k.bottom = k.top;
      k.hair = pick({{0.25f, 0.15f, 0.08f, 1}, {0.72f, 0.60f, 0.35f, 1}, {0.12f, 0.10f, 0.10f, 1}});
      k.shoes = {0.30f, 0.06f, 0.08f, 1};
      break;
    case MC::LadyZombie1:
      k.build = Build::Lady1;
      k.skin = {0.58f, 0.64f, 0.60f, 1};
      k.top = pick({{0.20f, 0.35f, 0.50f, 1}, {0.55f, 0.50f, 0.45f, 1}, {0.32f, 0.20f, 0.36f, 1}});
      k.bottom = pick({{0.15f, 0.15f, 0.20f, 1}, {0.26f, 0.22f, 0.30f, 1}, {0.20f, 0.26f, 0.32f, 1}});
      k.hair = pick({{0.45f, 0.20f, 0.08f, 1}, {0.15f, 0.12f, 0.10f, 1}, {0.60f, 0.55f, 0.50f, 1}});
      break;
    case MC::DoctorZombie:
      k.build = Build::Doctor;
      k.skin = {0.52f, 0.60f, 0.48f, 1};
      k.top = pick({{0.90f, 0.90f, 0.88f, 1}, {0.78f, 0.82f, 0.80f, 1}});
      k.bottom = pick({{0.35f, 0.40f, 0.45f, 1}, {0.30f, 0.45f, 0.42f, 1}});
      k.hair = pick({{0.55f, 0.55f, 0.55f, 1}, {0.20f, 0.16f, 0.12f, 1}});
      break;
    case MC::SkeletonZombie:
      k.build = Build::Skeleton;
      k.skin = {0.86f, 0.84f, 0.76f, 1};
      k.bottom = {0.32f, 0.28f, 0.22f, 1};
      k.glow = {1.0f, 0.55f, 0.1f, 1};
      break;
    case MC::Boss_Zombie2:
      k.build = Build::Brute;
      k.skin = {0.62f, 0.26f, 0.20f, 1};
      k.top = k.skin;
      k.bottom = {0.22f, 0.16f, 0.12f, 1};
      k.glow = {1.0f, 0.85f, 0.2f, 1};
      break;
    case MC::BossZommbie3:
      k.build = Build::Caster;
      k.skin = {0.46f, 0.30f, 0.58f, 1};
      k.top = {0.20f, 0.12f, 0.28f, 1};
      k.bottom = {0.16f, 0.10f, 0.22f, 1};
      k.glow = {1.0f, 0.45f, 0.1f, 1};
      break;
    default: break;
  }
  return k;
}

// The bosses ignore the outfit, in line with the single outfit ZombieOutfits gives them. A new
// boss dog needs a case here and an entry in IsDog, or it is built as a human.
DogLook DogLookOf(int kind, int outfit) {
  DogLook k;
  switch (kind) {
    case MC::BossZombieBoss5:
      k.fur = {0.34f, 0.34f, 0.37f, 1};
      k.belly = {0.55f, 0.14f, 0.12f, 1};
      k.glow = {1.0f, 0.15f, 0.1f, 1};
      k.boss = true;
      break;
    case MC::BossZombie1:
      k.fur = {0.16f, 0.13f, 0.13f, 1};
      k.belly = {0.70f, 0.32f, 0.06f, 1};
      k.flesh = {0.75f, 0.30f, 0.05f, 1};
      k.glow = {1.0f, 0.6f, 0.1f, 1};
      k.boss = true;
      break;
    default:
      k.fur = outfit % 2 ? Color{0.30f, 0.28f, 0.27f, 1} : Color{0.40f, 0.29f, 0.20f, 1};
      k.belly = outfit % 2 ? Color{0.48f, 0.44f, 0.40f, 1} : Color{0.55f, 0.42f, 0.32f, 1};
      break;
  }
  return k;
}

// Makes a new material on each call, so changing one body's material does not touch another kind's
// or outfit's.
ash::MaterialPtr MaterialNamed(const std::string& name, const Color& emission) {
  auto m = std::make_shared<ash::Material>();
  m->name = name;
  m->emissionColor = emission;
  return m;
}

ZombieBody MakeBody(int kind, int outfit, BodyDetail detail) {
  // Has to come before any part function, since they read g_detail while adding shapes. The full
  // body needs the assignment as well, to clear what the previous body left.
  g_detail = detail == BodyDetail::Coarse ? Detail{6, 4} : detail == BodyDetail::Shadow ? Detail{4, 4, true} : Detail{};
  // Kind, outfit and detail all go into the name, so the meshes of different variants stay apart:
  // outfit 1 of a kind ends in "_1", "_1_coarse" or "_1_shadow" before the part's own suffix.
  const std::string name = std::string(MC::ZombieTypeName(kind)) + "_" + std::to_string(outfit) +
                           (detail == BodyDetail::Coarse ? "_coarse" : detail == BodyDetail::Shadow ? "_shadow" : "");
  ZombieBody body;
  Color glow;
  if (IsDog(kind)) {
    const DogLook k = DogLookOf(kind, outfit);
    glow = k.glow;
    body.torso = DogTorso(k).Build(name + "_torso");
    body.head = DogHead(k).Build(name + "_head");
    // Dogs use the same slots as humans: the front legs stand in for the arms and the hind legs
    // for the legs.
    body.leftArm = body.rightArm = DogLeg(k, false).Build(name + "_front_leg");
    body.leftLeg = body.rightLeg = DogLeg(k, true).Build(name + "_hind_leg");
    body.eyes = Eyes(0.05f, 0.05f, 0.065f, 0.02f).Build(name + "_eyes");
  } else {
    const Look k = HumanLook(kind, outfit);
    glow = k.glow;
    body.torso = HumanTorso(k).Build(name + "_torso");
    body.head = HumanHead(k).Build(name + "_head");
    body.leftArm = body.rightArm = HumanArm(k).Build(name + "_arm");
    body.leftLeg = body.rightLeg = HumanLeg(k).Build(name + "_leg");
    const bool skull = k.build == Build::Skeleton;
    // The skeleton's eyes sit lower and deeper to fit the sockets at y 0.005. At radius 0.018 they
    // are 0.036 m across, so the shadow proxy drops both and that mesh is built without any
    // shapes.
    body.eyes = Eyes(0.047f, skull ? 0.005f : 0.025f, skull ? 0.112f : 0.118f, skull ? 0.018f : 0.022f).Build(name + "_eyes");
    // Other builds leave veins as ZombieBody starts it, so whoever draws a body has to allow for
    // its absence.
    if (k.build == Build::Caster) body.veins = Veins().Build(name + "_veins");
  }
  // One material without emission does for the whole body, because the shapes carry their own
  // colours.
  body.skin = MaterialNamed(name, Color::black());
  body.glow = MaterialNamed(name + "_eyes", glow);
  body.glow->color = glow;
  return body;
}

}  // namespace

// Has to agree with the colour lists in HumanLook and the two furs in DogLookOf: a smaller number
// hides colours, a larger one stores repeats of the same body. It must never be 0, since
// ZombieBodyOf takes a remainder by it.
int ZombieOutfits(int kind) {
  switch (kind) {
    case MC::MaleZombie:
    case MC::LadyZombie:
    case MC::LadyZombie1: return 3;
    case MC::DoctorZombie:
    case MC::DogZombie: return 2;
    default: return 1;
  }
}

// Wraps the outfit before the lookup, so outfit 4 of a kind with three shares the body of outfit
// 1. The reference stays valid after the lock is released: a std::map does not move its entries,
// and none is erased or changed here.
const ZombieBody& ZombieBodyOf(int kind, int outfit, BodyDetail detail) {
  static std::mutex lock;
  static std::map<std::tuple<int, int, BodyDetail>, ZombieBody> made;  // kept for the process: under 4 MB in all
  const std::tuple<int, int, BodyDetail> key{kind, outfit % ZombieOutfits(kind), detail};
  // Held while a missing body is built too. That protects g_detail, and a second thread asking for
  // the same body waits and then finds it instead of building it again.
  std::lock_guard<std::mutex> hold(lock);
  auto it = made.find(key);
  // Passes the wrapped outfit from the key, so the mesh names match the entry. If MakeBody throws,
  // nothing is stored and the next call tries again.
  if (it == made.end()) it = made.emplace(key, MakeBody(kind, std::get<1>(key), detail)).first;
  return it->second;
}
