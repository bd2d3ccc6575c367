/*
 * Builds street dressing out of simple shapes merged into a few meshes. AddProps picks one of five
 * street functions by mission number; these and the single-prop functions ask Props for a Placer,
 * which writes coloured parts into one of the builders Props holds. Only Props::Build turns those
 * builders into scene objects, so it has to run after the last part is placed. Random variation
 * comes from one Scatter passed along by reference, so an extra draw shifts the values of the
 * draws after it. DressTrain and DressCrate work apart from Props: they build in an object's own
 * coordinates and swap the mesh on its existing renderer.
 */
#include "game/scenes/LevelProps.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/mesh.h"
#include "engine/render/render.h"

using namespace ash;

namespace level_props {

namespace {

constexpr Surface kNone = Surface::None;
constexpr Surface kMetal = Surface::RustedMetal;
constexpr Surface kWood = Surface::Wood;
constexpr Surface kStone = Surface::Concrete;

const Color kIron{0.16f, 0.16f, 0.17f, 1};
const Color kRust{0.45f, 0.24f, 0.14f, 1};
const Color kGlass{0.06f, 0.07f, 0.08f, 1};
const Color kTyre{0.07f, 0.07f, 0.07f, 1};
const Color kPlank{0.46f, 0.33f, 0.20f, 1};
const Color kWarmLight{1.0f, 0.72f, 0.38f, 1};

// Linear blend from a (t = 0) to b (t = 1), without clamping t. Alpha is forced to 1, whatever the
// inputs hold.
Color Mix(const Color& a, const Color& b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
// Scales the colour channels and keeps alpha. Nothing is clamped, so a factor above 1, such as the
// 1.1 used for planters and crypt columns, brightens.
Color Shade(const Color& c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

// The props' own sequence (a fixed seed per street): where debris lies never touches the
// world's generator.
struct Scatter {
  // Unsigned on purpose: the multiply and add in Next rely on wrapping modulo 2^32, which is well
  // defined only for unsigned types.
  uint32_t state;
  // Keeps the upper 24 bits of the state, as many as a float represents exactly. The largest
  // result is (2^24 - 1) / 2^24, so 1 is not reached through rounding.
  float Next() {  // [0, 1)
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  }
  // Takes exactly one draw from the sequence, even when a equals b.
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Placed parts in one builder, relative to a base placement (a prop's position and turn).
struct Placer {
  // Borrowed, not owned: the builder must outlive the Placer. For Placers from Props::At and
  // Props::Glow that means the Props object.
  MeshBuilder& b;
  // Stays the identity for a Placer made directly from a builder, as in DressTrain and DressCrate;
  // parts are then in the object's own coordinates.
  Mat4 base{1.0f};

  // A plain block is the shared unit cube scaled to size. A rounded one is generated at its real
  // size with scale 1, because scaling a rounded cube unevenly would stretch its corner radius
  // too. Each rounded block therefore creates a mesh of its own before merging.
  void Block(const Vec3& c, const Vec3& size, const Color& col, Surface s = kNone, const Vec3& euler = Vec3(0),
             float round = 0) {
    b.Add(round > 0 ? Mesh::RoundedBox(size, round, 1) : Unit("box"), base * TRS(c, euler, round > 0 ? Vec3(1) : size),
          col, s);
  }
  // A cylinder of radius r and height h along the local y turned by `euler`.
  void Cyl(const Vec3& c, float r, float h, const Color& col, Surface s = kNone, const Vec3& euler = Vec3(0)) {
    // The unit cylinder has radius 0.5 and height 1, hence the doubled radius in x and z and the
    // plain height in y.
    b.Add(Unit("cylinder"), base * TRS(c, euler, Vec3(2 * r, h, 2 * r)), col, s);
  }
  // A frustum with bottom radius rb and top radius rt, where c is the middle of its height: the
  // lamp post is 4.4 high and centred at 2.2, so it stands on the ground. With 4 segments it
  // becomes a four-sided shape, used for picket tips, the skip and the crypt roof.
  void Cone(const Vec3& c, float rb, float rt, float h, const Color& col, Surface s = kNone, const Vec3& euler = Vec3(0),
            int segments = 8) {
    b.Add(Mesh::Frustum(rb, rt, h, segments), base * TRS(c, euler), col, s);
  }
  // A tapered rod from a (radius ra) to z (radius rz). The segment comes with its own transform,
  // which is applied before the prop's base placement.
  void Bone(const Vec3& a, const Vec3& z, float ra, float rz, const Color& col, Surface s = kNone, int segments = 6) {
    const Mesh::Part p = Mesh::Segment(a, z, ra, rz, segments);
    b.Add(p.mesh, base * p.transform, col, s);
  }
  // The unit sphere has radius 1, so the radii serve directly as the scale and unequal ones give
  // an ellipsoid.
  void Ball(const Vec3& c, const Vec3& radii, const Color& col, Surface s = kNone) {
    b.Add(Unit("sphere"), base * TRS(c, Vec3(0), radii), col, s);
  }
  // With no turn the ring lies flat around the local y axis, so tyres stack upward and a barrel's
  // hoops can share the barrel's turn.
  void Ring(const Vec3& c, float radius, float tube, const Color& col, Surface s = kNone, const Vec3& euler = Vec3(0)) {
    b.Add(Mesh::Torus(radius, tube, 14, 5), base * TRS(c, euler), col, s);
  }

  static MeshPtr Unit(const std::string& kind) {
    static std::map<std::string, MeshPtr> units;  // unit shapes, scaled per part (main thread)
    // The lookup inserts an empty pointer the first time a kind is asked for, and the next line
    // fills it. Later calls share that mesh, so it must not be modified.
    MeshPtr& m = units[kind];
    // Any kind other than "box" or "cylinder" yields the sphere.
    if (!m) m = kind == "box" ? Mesh::Box(Vec3(1)) : kind == "cylinder" ? Mesh::Cylinder(0.5f, 1, 10) : Mesh::Sphere(1, 10);
    return m;
  }
};

// The street's props in a few combined meshes: left side, right side, far end, and one glowing
// mesh per light colour.
class Props {
 public:
  // Chooses the builder from the prop's origin, not from where its parts end up. The far test
  // comes first, so a roof prop at (-9, 4.75, 20) goes to far_ because of its height, while x = 0
  // counts as right. A long fence stays whole in the group of its starting point. Yaw is in
  // degrees.
  Placer At(const Vec3& pos, float yaw = 0) {
    MeshBuilder& b = pos.z > 42 || pos.y > 3 ? far_ : pos.x < 0 ? left_ : right_;
    return Placer{b, TRS(pos, Vec3(0, yaw, 0))};
  }
  // Finds or creates the builder for this exact red, green and blue; alpha plays no part. Lights
  // given the same colour share one mesh and material. Map entries do not move when others are
  // added, so a Placer from an earlier call stays usable.
  Placer Glow(const Color& light, const Vec3& pos, float yaw = 0) {
    return Placer{glow_[{light.r, light.g, light.b}], TRS(pos, Vec3(0, yaw, 0))};
  }
  // Creates the objects under one "Props" root below env. Each call creates a complete new set, so
  // call it once per Props.
  void Build(World& w, GameObject& env) {
    auto material = std::make_shared<Material>();
    material->name = "Props";
    GameObject& root = w.CreateObject("Props", &env.transform());
    const std::pair<const char*, MeshBuilder*> groups[] = {{"PropsLeft", &left_}, {"PropsRight", &right_}, {"PropsFar", &far_}};
    for (const auto& [name, b] : groups) {
      // Not every street fills all groups; an empty one gets no object.
      if (b->parts.empty()) continue;
      GameObject& o = w.CreateObject(name, &root.transform());
      auto* r = o.AddComponent<MeshRenderer>();
      r->mesh = b->Build(name);
      // One material serves all three groups, because colour and surface were given to the builder
      // part by part.
      r->SetMaterial(material);
    }
    for (auto& [key, b] : glow_) {
      GameObject& o = w.CreateObject("PropsGlow", &root.transform());
      auto* r = o.AddComponent<MeshRenderer>();
      r->mesh = b.Build("props_glow");
      r->castShadows = false;
      auto m = std::make_shared<Material>();
      m->name = "PropsGlow";
      // The light's tint comes from this material, rebuilt from the map key; callers add the
      // glowing parts themselves in white.
      m->color = Color{std::get<0>(key), std::get<1>(key), std::get<2>(key), 1};
      m->emissionColor = Shade(m->color, 0.9f);
      r->SetMaterial(m);
    }
  }

 private:
  MeshBuilder left_, right_, far_;
  std::map<std::tuple<float, float, float>, MeshBuilder> glow_;
};

// --- single props (at the placer's origin, standing on y = 0, facing -z unless turned) ---

// `side`: -1 on the left wall, 1 on the right; the post stands by the wall, its arm reaches out.
void LampPost(Props& p, const Vec3& lamp, float side) {
  Placer a = p.At(Vec3(lamp.x + side * 0.35f, 0, lamp.z));
  a.Cone({0, 2.2f, 0}, 0.09f, 0.06f, 4.4f, kIron, kMetal);
  a.Cyl({0, 0.15f, 0}, 0.16f, 0.3f, kIron, kMetal);
  a.Bone({0, 4.3f, 0}, {-side * 0.35f, 4.25f, 0}, 0.04f, 0.035f, kIron, kMetal);
  a.Block({-side * 0.35f, 4.17f, 0}, {0.34f, 0.12f, 0.26f}, kIron, kMetal, Vec3(0), 0.03f);
  p.Glow(kWarmLight, Vec3(lamp.x, 0, lamp.z)).Ball({0, 4.08f, 0}, {0.12f, 0.06f, 0.09f}, Color::white());
}

void Barrel(Props& p, const Vec3& at, const Color& paint, bool toppled) {
  // The turn is derived from x, so barrels differ without taking a draw from Scatter.
  Placer a = p.At(at, at.x * 37.0f);
  const Vec3 turn = toppled ? Vec3(90, 0, 0) : Vec3(0);
  // An upright barrel is raised by half its height (0.45) to stand on the ground; a toppled one by
  // about its radius.
  const Vec3 c = toppled ? Vec3(0, 0.3f, 0) : Vec3(0, 0.45f, 0);
  // The profile runs from the top centre over the belly to the bottom centre. Starting and ending
  // at radius 0 closes both lids.
  a.b.Add(Mesh::Lathe({{0, 0.45f}, {0.27f, 0.45f}, {0.3f, 0.3f}, {0.31f, 0}, {0.3f, -0.3f}, {0.27f, -0.45f}, {0, -0.45f}}, 10),
          a.base * TRS(c, turn), paint, kMetal);
  for (float y : {-0.22f, 0.22f}) {
    // Lying down, the barrel's axis runs along z, so the hoop offset moves from y to z.
    const Vec3 ring = toppled ? Vec3(0, 0.3f, y) : Vec3(0, 0.45f + y, 0);
    a.Ring(ring, 0.305f, 0.02f, Shade(paint, 0.7f), kMetal, turn);
  }
}

void Tyres(Props& p, const Vec3& at, int count) {
  Placer a = p.At(at);
  // The 0.24 step is twice the tube radius, so each tyre rests on the one below: four have centres
  // at 0.12, 0.36, 0.60 and 0.84. Every second one is shifted by 0.04 to make the stack uneven.
  for (int i = 0; i < count; ++i) a.Ring({0.04f * float(i % 2), 0.12f + 0.24f * float(i), 0}, 0.3f, 0.12f, kTyre);
}

void Crate(Props& p, const Vec3& at, float size, float yaw) {
  Placer a = p.At(at, yaw);
  // The core is slightly smaller than the nominal size so the frame stands out from it.
  a.Block({0, size * 0.5f, 0}, Vec3(size * 0.96f), kPlank, kWood);
  // The beams are centred on the edges, so a crate is wider than its size by one beam: 0.95 gives
  // 0.95 + 0.114 = 1.064. In height the rails are moved in by half a beam, which keeps floor and
  // top flush.
  const float e = size * 0.5f, t = size * 0.12f;
  for (float x : {-e, e})
    for (float z : {-e, e}) a.Block({x, e, z}, {t, size, t}, Shade(kPlank, 0.75f), kWood);
  for (float y : {t * 0.5f, size - t * 0.5f}) {
    a.Block({0, y, -e}, {size, t, t}, Shade(kPlank, 0.75f), kWood);
    a.Block({0, y, e}, {size, t, t}, Shade(kPlank, 0.75f), kWood);
  }
}

// The front with the windscreen and headlights points to -z at yaw 0. A wreck gets rust blended
// into its paint, one wheel less and a loose panel on the roof.
void Car(Props& p, const Vec3& at, float yaw, const Color& paint, bool wreck) {
  Placer a = p.At(at, yaw);
  const Color body = wreck ? Mix(paint, kRust, 0.55f) : paint;
  a.Block({0, 0.62f, 0}, {1.8f, 0.62f, 4.3f}, body, kMetal, Vec3(0), 0.16f);                  // body
  a.Block({0, 1.18f, -0.2f}, {1.6f, 0.56f, 2.3f}, body, kMetal, Vec3(0), 0.18f);              // cabin
  // Slightly wider than the 1.6 cabin, so the glass shows 0.01 beyond each side.
  a.Block({0, 1.2f, -0.2f}, {1.62f, 0.36f, 2.0f}, kGlass, kNone, Vec3(0), 0.1f);              // side windows
  a.Block({0, 1.17f, -1.36f}, {1.4f, 0.4f, 0.08f}, kGlass, kNone, Vec3(-30, 0, 0));           // windscreen
  a.Block({0, 0.55f, -2.16f}, {1.7f, 0.22f, 0.1f}, kIron, kMetal);                            // bumpers
  a.Block({0, 0.55f, 2.16f}, {1.7f, 0.22f, 0.1f}, kIron, kMetal);
  for (float s : {-0.55f, 0.55f}) {
    a.Block({s, 0.68f, -2.17f}, {0.3f, 0.14f, 0.04f}, Color{0.8f, 0.8f, 0.7f, 1});            // headlights
    a.Block({s, 0.68f, 2.17f}, {0.3f, 0.12f, 0.04f}, Color{0.5f, 0.05f, 0.05f, 1});           // tail lights
  }
  int n = 0;
  for (float x : {-0.82f, 0.82f})
    for (float z : {-1.35f, 1.35f}) {
      // The counter advances only for wrecks. The second wheel visited is x = -0.82, z = 1.35, so
      // the missing one is the rear wheel on the -x side.
      if (wreck && ++n == 2) continue;  // one wheel gone
      a.Cyl({x, 0.33f, z}, 0.33f, 0.24f, kTyre, kNone, {0, 0, 90});
      // Moved outward by the factor 1.02 so that the hub ends at about 0.946, just past the tyre's
      // face at 0.94, and is not hidden inside it.
      a.Cyl({x * 1.02f, 0.33f, z}, 0.18f, 0.22f, Color{0.5f, 0.5f, 0.52f, 1}, kMetal, {0, 0, 90});
    }
  if (wreck) a.Block({0.2f, 1.5f, 0.3f}, {0.9f, 0.04f, 0.8f}, kRust, kMetal, {6, 20, 3});     // caved-in roof panel
}

void Bench(Props& p, const Vec3& at, float yaw) {
  Placer a = p.At(at, yaw);
  for (int i = 0; i < 3; ++i) a.Block({0, 0.45f, -0.15f + 0.15f * float(i)}, {1.8f, 0.05f, 0.12f}, kPlank, kWood);
  for (int i = 0; i < 2; ++i) a.Block({0, 0.7f + 0.16f * float(i), 0.2f}, {1.8f, 0.1f, 0.04f}, kPlank, kWood, {-10, 0, 0});
  for (float x : {-0.75f, 0.75f}) {
    a.Block({x, 0.22f, 0}, {0.06f, 0.45f, 0.45f}, kIron, kMetal);
    a.Block({x, 0.68f, 0.22f}, {0.06f, 0.5f, 0.05f}, kIron, kMetal, {-10, 0, 0});
  }
}

// Builds the run along local +z and turns it towards `to`. Both ends should have the same y: the
// length counts a height difference, but the run is not tilted.
void FenceRun(Props& p, const Vec3& from, const Vec3& to, float height, const Color& col) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  // Posts stand 2.5 apart or somewhat more: a 42 long run gets 17 posts with gaps of 2.625. The
  // minimum of two also keeps posts - 1 from being zero in the division below.
  const int posts = std::max(2, int(len / 2.5f) + 1);
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  Placer a = p.At(from, yaw);
  for (int i = 0; i < posts; ++i) a.Cyl({0, height * 0.5f, len * float(i) / float(posts - 1)}, 0.04f, height, col, kMetal);
  for (float y : {0.15f, height * 0.55f, height - 0.05f}) a.Block({0, y, len * 0.5f}, {0.03f, 0.04f, len}, col, kMetal);
  for (int i = 0; i + 1 < posts * 3; ++i) {  // pickets
    // Divides the run into posts * 3 - 1 equal cells and puts a picket in the middle of each. Two
    // posts give five pickets, at 0.1, 0.3, 0.5, 0.7 and 0.9 of the length.
    const float z = len * (float(i) + 0.5f) / float(posts * 3 - 1);
    a.Block({0, height * 0.5f, z}, {0.02f, height * 0.9f, 0.03f}, col, kMetal);
    a.Cone({0, height + 0.06f, z}, 0.025f, 0, 0.12f, col, kMetal, Vec3(0), 4);
  }
}

// Scatters pieces over a square reaching `spread` to each side of the centre. Pieces lie at ground
// level whatever centre.y is. The number and order of draws per piece shape everything scattered
// after it.
void Debris(Props& p, Scatter& r, const Vec3& centre, float spread, int count, const Color& stone) {
  for (int i = 0; i < count; ++i) {
    const Vec3 at{centre.x + r.Range(-spread, spread), 0, centre.z + r.Range(-spread, spread)};
    Placer a = p.At(at, r.Range(0, 360));
    // Every third piece, starting with the first, is a plank and the others are stones: a count of
    // 10 gives 4 planks and 6 stones.
    if (i % 3 == 0)
      a.Block({0, 0.03f, 0}, {r.Range(0.6f, 1.4f), 0.05f, 0.14f}, kPlank, kWood, {0, 0, r.Range(-4, 4)});
    else
      a.Block({0, 0.05f, 0}, {r.Range(0.15f, 0.4f), r.Range(0.06f, 0.12f), r.Range(0.1f, 0.3f)}, Shade(stone, r.Range(0.7f, 1.1f)),
              kStone, Vec3(0, 0, r.Range(-10, 10)), 0.02f);
  }
}

void DeadTree(Props& p, const Vec3& at, float height) {
  Placer a = p.At(at, at.x * 13.0f);
  const Color bark{0.20f, 0.16f, 0.13f, 1};
  a.Bone({0, 0, 0}, {0.2f, height, 0.1f}, 0.28f, 0.08f, bark, kWood);
  // Start and end of each branch: y is a fraction of the tree's height, while x and z are plain
  // distances. At height 7 the first branch runs from y = 3.15 to 5.25, so taller trees do not
  // spread wider.
  const Vec3 branches[][2] = {{{0.1f, 0.45f, 0}, {1.5f, 0.75f, 0.3f}},   {{0.12f, 0.55f, 0}, {-1.2f, 0.85f, -0.4f}},
                              {{0.15f, 0.7f, 0}, {0.6f, 0.98f, -1.0f}},  {{0.17f, 0.8f, 0}, {-0.5f, 1.05f, 0.9f}}};
  for (const auto& br : branches)
    a.Bone(Vec3(br[0].x, br[0].y * height, br[0].z), Vec3(br[1].x, br[1].y * height, br[1].z), 0.09f, 0.025f, bark, kWood);
}

// `lean` is in degrees and also sets the yaw, three times as large, so one random value varies
// both. Shapes repeat every three numbers.
void Headstone(Props& p, const Vec3& at, int shape, float lean) {
  Placer a = p.At(at, lean * 3);
  const Color stone{0.52f, 0.52f, 0.50f, 1};
  switch (shape % 3) {
    case 0:
      a.Block({0, 0.42f, 0}, {0.62f, 0.84f, 0.14f}, stone, kStone, {lean, 0, lean * 0.5f}, 0.08f);
      break;
    case 1:  // a cross
      a.Block({0, 0.55f, 0}, {0.12f, 1.1f, 0.12f}, stone, kStone, {lean, 0, 0});
      a.Block({0, 0.78f, 0}, {0.55f, 0.12f, 0.12f}, stone, kStone, {lean, 0, 0});
      break;
    default:
      a.Block({0, 0.3f, 0}, {0.5f, 0.6f, 0.18f}, Shade(stone, 0.85f), kStone, {lean, 0, 0}, 0.03f);
      a.Ball({0, 0.62f, 0}, {0.25f, 0.12f, 0.09f}, Shade(stone, 0.85f), kStone);
      break;
  }
  // The slab in front follows the yaw but not the lean, so it stays flat on the ground.
  a.Block({0, 0.04f, 0.1f}, {0.8f, 0.08f, 0.45f}, Shade(stone, 0.8f), kStone);
}

// --- the five streets ---

void Station(Props& p, Scatter& r, const Palette& pal) {
  // Rails and sleepers under the wagons, running on past the street's ends.
  for (int i = 0; i < 27; ++i) p.At(Vec3(-13.0f + float(i), 0, 40)).Block({0, 0.04f, 0}, {0.24f, 0.08f, 2.6f}, kPlank, kWood);
  // The rails lie 0.72 to each side of z = 40, the same offset DressTrain gives its wheels. Their
  // underside at 0.08 meets the top of the sleepers.
  for (float z : {39.28f, 40.72f}) p.At(Vec3(0, 0, z)).Block({0, 0.13f, 0}, {27, 0.1f, 0.07f}, Color{0.4f, 0.38f, 0.36f, 1}, kMetal);
  // The platform canopy behind the train, on iron columns.
  for (float x : {-10.0f, -3.5f, 3.5f, 10.0f}) p.At(Vec3(x, 0, 46)).Cyl({0, 2.9f, 0}, 0.12f, 5.8f, kIron, kMetal);
  // The columns end at 5.8, just under the canopy's underside at about 5.81.
  p.At(Vec3(0, 5.9f, 46)).Block({0, 0, 0}, {24, 0.18f, 5}, Shade(pal.wall, 0.8f), kMetal, {-6, 0, 0});
  p.At(Vec3(0, 0, 45)).Block({0, 0.45f, 0}, {24, 0.9f, 3}, Shade(pal.wall, 0.9f), kStone);  // platform
  // A station sign and a clock on the canopy's front.
  p.At(Vec3(0, 5.0f, 43.6f)).Block({0, 0, 0}, {4, 0.7f, 0.08f}, Color{0.12f, 0.18f, 0.35f, 1});
  // Sits in front of the blue board, whose face is at 43.56; at the same depth the two would
  // overlap.
  p.At(Vec3(0, 5.0f, 43.55f)).Block({0, 0, 0}, {3.6f, 0.3f, 0.05f}, Color{0.85f, 0.85f, 0.8f, 1});
  p.At(Vec3(6, 5.0f, 43.6f)).Cyl({0, 0, 0}, 0.35f, 0.1f, Color{0.85f, 0.82f, 0.7f, 1}, kNone, {90, 0, 0});
  // Along the walls: benches, luggage, barrels, a ticket kiosk.
  Bench(p, Vec3(-12.2f, 0, 20), 90);
  Bench(p, Vec3(12.2f, 0, 16), -90);
  for (int i = 0; i < 4; ++i)
    p.At(Vec3(11.9f, 0, 6.5f + 0.6f * float(i)), float(i) * 17).Block({0, 0.2f + 0.1f * float(i % 2), 0}, {0.6f, 0.4f + 0.2f * float(i % 2), 0.35f},
                                                                 Color{0.35f + 0.1f * float(i % 3), 0.22f, 0.15f, 1}, Surface::Cloth, Vec3(0), 0.05f);
  Barrel(p, Vec3(-12, 0, 31), Color{0.2f, 0.3f, 0.45f, 1}, false);
  Barrel(p, Vec3(-11.6f, 0, 32), Color{0.45f, 0.18f, 0.1f, 1}, false);
  Barrel(p, Vec3(-11.5f, 0, 33.3f), Color{0.45f, 0.18f, 0.1f, 1}, true);
  Placer kiosk = p.At(Vec3(11.8f, 0, 36));
  kiosk.Block({0, 1.2f, 0}, {1.4f, 2.4f, 1.8f}, Shade(pal.accent, 0.9f), kMetal);
  kiosk.Block({0, 2.5f, 0}, {1.6f, 0.2f, 2.0f}, kIron, kMetal);
  // The kiosk's street-side wall is at 11.8 - 0.7 = 11.1, so this lit window stands out from it by
  // 0.03.
  p.Glow(kWarmLight, Vec3(11.09f, 0, 36)).Block({0, 1.5f, 0}, {0.04f, 0.6f, 1.2f}, Color::white());
  Debris(p, r, Vec3(-9, 0, 14), 2.5f, 10, pal.wall);
  Debris(p, r, Vec3(8, 0, 24), 3, 10, pal.wall);
}

void Yard(Props& p, Scatter& r, const Palette& pal) {
  Car(p, Vec3(-11.6f, 0, 11), 4, Color{0.25f, 0.35f, 0.45f, 1}, true);
  Car(p, Vec3(11.5f, 0, 15), 176, Color{0.55f, 0.5f, 0.4f, 1}, true);
  Tyres(p, Vec3(12.1f, 0, 22), 4);
  Tyres(p, Vec3(11.4f, 0, 23), 2);
  for (int i = 0; i < 3; ++i) Barrel(p, Vec3(-12.0f + 0.5f * float(i % 2), 0, 25.0f + 0.7f * float(i)), Color{0.55f, 0.45f, 0.12f, 1}, i == 2);
  // A skip by the left wall.
  Placer skip = p.At(Vec3(-11.7f, 0, 37));
  skip.Cone({0, 0.7f, 0}, 1.0f, 1.25f, 1.4f, Color{0.2f, 0.35f, 0.22f, 1}, kMetal, Vec3(0), 4);
  Debris(p, r, Vec3(-11.7f, 0.0f, 37), 1.2f, 6, pal.wall);
  // Behind the wall: stacked containers and a floodlight mast, their tops over the wall.
  for (int i = 0; i < 3; ++i) {
    // The middle container is set back by 2, so the three do not form a straight row.
    Placer c = p.At(Vec3(-7.0f + 7.0f * float(i), 0, 44.5f + float(i % 2) * 2));
    const Color paint = i == 0 ? Color{0.55f, 0.2f, 0.12f, 1} : i == 1 ? Color{0.2f, 0.3f, 0.5f, 1} : Color{0.5f, 0.45f, 0.15f, 1};
    c.Block({0, 1.3f, 0}, {6, 2.6f, 2.5f}, paint, kMetal);
    // A second container, slightly turned, goes on the outer two only. Its centre at 3.9 is 1.3 +
    // 2.6, resting it on the lower one.
    if (i != 1) c.Block({0.5f, 3.9f, 0}, {6, 2.6f, 2.5f}, Shade(paint, 0.8f), kMetal, {0, 6, 0});
  }
  Placer mast = p.At(Vec3(11, 0, 47));
  mast.Cone({0, 5, 0}, 0.2f, 0.1f, 10, kIron, kMetal);
  mast.Block({0, 10.1f, 0}, {1.6f, 0.5f, 0.3f}, kIron, kMetal);
  // Centred just in front of the lamp head's face at z = 46.85 so that the lit panel is not buried
  // in it.
  p.Glow(Color{0.9f, 0.95f, 1.0f, 1}, Vec3(11, 0, 46.83f)).Block({0, 10.1f, 0}, {1.4f, 0.35f, 0.05f}, Color::white());
  // Fences closing the gaps beside the wall.
  FenceRun(p, Vec3(-12.8f, 0, 33), Vec3(-9.2f, 0, 33), 2.2f, kIron);
  FenceRun(p, Vec3(9.2f, 0, 33), Vec3(12.8f, 0, 33), 2.2f, kIron);
  // Integer division picks the layer and the remainder the place along z, which makes two stacks
  // of two.
  for (int i = 0; i < 4; ++i) Crate(p, Vec3(11.8f - 0.1f * float(i), 1.0f * float(i / 2), 29.5f + 1.0f * float(i % 2)), 0.95f, float(i) * 11);
  Debris(p, r, Vec3(0, 0, 20), 6, 14, pal.wall);
}

void Rooftops(Props& p, Scatter& r, const Palette& pal) {
  // Being above 3, this height sends the props placed at it to the far group, whichever side they
  // are on. The brackets are placed from y = 0 and stay in the left and right groups.
  const float top = 4.75f;  // the roofs' upper face
  for (float side : {-1.0f, 1.0f}) {
    const float x = 9 * side;
    // Railing along the roof's street edge.
    FenceRun(p, Vec3(5.7f * side, top, 18.2f), Vec3(5.7f * side, top, 25.8f), 1.0f, kIron);
    // Air conditioners, a chimney, an antenna.
    Placer ac = p.At(Vec3(x + 1.5f * side, top, 20));
    ac.Block({0, 0.45f, 0}, {1.2f, 0.9f, 0.9f}, Color{0.6f, 0.6f, 0.58f, 1}, kMetal);
    ac.Cyl({0, 0.92f, 0}, 0.35f, 0.05f, kIron, kMetal);
    p.At(Vec3(x - 0.5f * side, top, 24.5f)).Block({0, 0.9f, 0}, {0.7f, 1.8f, 0.7f}, Shade(pal.wall, 0.9f), Surface::Brick);
    Placer antenna = p.At(Vec3(x + 2.2f * side, top, 24));
    antenna.Bone({0, 0, 0}, {0, 3.2f, 0}, 0.03f, 0.02f, kIron, kMetal);
    for (int i = 0; i < 3; ++i) antenna.Block({0, 2.2f + 0.4f * float(i), 0}, {1.2f - 0.3f * float(i), 0.03f, 0.03f}, kIron, kMetal, {0, 30, 0});
    // Brackets under the roof, against the building.
    for (float z : {18.6f, 25.4f}) p.At(Vec3(12.2f * side, 0, z)).Bone({0, 2.6f, 0}, {-1.2f * side, 4.2f, 0}, 0.06f, 0.06f, kIron, kMetal);
  }
  // A water tank on the left roof.
  Placer tank = p.At(Vec3(-10.5f, top, 21.5f));
  // The legs lean inward to 0.8 of their spread and end at 1.2, where the tank's body begins.
  for (float dx : {-0.5f, 0.5f})
    for (float dz : {-0.5f, 0.5f}) tank.Bone({dx, 0, dz}, {dx * 0.8f, 1.2f, dz * 0.8f}, 0.05f, 0.05f, kIron, kMetal);
  tank.Cyl({0, 2.0f, 0}, 0.9f, 1.6f, Color{0.42f, 0.32f, 0.22f, 1}, kWood);
  tank.Cone({0, 3.1f, 0}, 0.95f, 0.05f, 0.6f, Color{0.3f, 0.22f, 0.16f, 1}, kWood, Vec3(0), 10);
  // A billboard over the back wall and a neon sign on the right building.
  Placer board = p.At(Vec3(0, 0, 52.6f));
  for (float x : {-3.5f, 3.5f}) board.Cyl({x, 4.2f, 0}, 0.12f, 8.4f, kIron, kMetal);
  board.Block({0, 6.9f, 0}, {9, 3, 0.2f}, Color{0.75f, 0.7f, 0.6f, 1}, Surface::Wood);
  // The painted fields lie a hair in front of the board's face at z = -0.1, otherwise they would
  // not show.
  board.Block({-1.5f, 6.9f, -0.11f}, {5, 2.2f, 0.02f}, Color{0.6f, 0.12f, 0.1f, 1});
  board.Block({3.0f, 7.5f, -0.11f}, {2, 0.8f, 0.02f}, Color{0.15f, 0.2f, 0.4f, 1});
  Placer neon = p.Glow(Color{1.0f, 0.3f, 0.6f, 1}, Vec3(12.9f, 0, 32));
  neon.Block({0, 3.6f, 0}, {0.06f, 0.12f, 2.4f}, Color::white());
  neon.Block({0, 2.9f, 0}, {0.06f, 0.12f, 2.4f}, Color::white());
  // Joins the ends of the two tubes: its centre at 3.25 is halfway between 2.9 and 3.6, and its
  // length is their distance.
  neon.Block({0, 3.25f, -1.14f}, {0.06f, 0.7f, 0.12f}, Color::white());
  Car(p, Vec3(11.6f, 0, 9), 180, Color{0.18f, 0.2f, 0.24f, 1}, false);
  for (int i = 0; i < 2; ++i) p.At(Vec3(-12.1f, 0, 8.5f + 1.2f * float(i))).Cyl({0, 0.35f, 0}, 0.14f, 0.7f, Color{0.6f, 0.1f, 0.08f, 1}, kMetal);
  Debris(p, r, Vec3(-2, 0, 26), 5, 12, pal.wall);
}

void Stairs(Props& p, Scatter& r, const Palette& pal) {
  // The steps' railing on the street side, rising with them, and the landing at the top.
  for (int s = 0; s <= 6; ++s)
    p.At(Vec3(-8.4f, 0.4f * float(s), 17.5f + float(s))).Cyl({0, 0.5f, 0}, 0.03f, 1.0f, kIron, kMetal);
  // The handrail follows the post tops: the first ends at 1.0, and the last, on a base of 6 * 0.4
  // = 2.4, at 3.4 and 6 further along z. Changing the step height above means changing this end
  // point.
  p.At(Vec3(-8.4f, 0, 17.5f)).Bone({0, 1.0f, 0}, {0, 3.4f, 6}, 0.03f, 0.03f, kIron, kMetal);
  Placer landing = p.At(Vec3(-10.75f, 0, 24.75f));
  // The top face is at 2.4, level with the seventh post's base. The columns below reach its
  // underside at 2.2, and the door's lower edge is at 2.4 as well.
  landing.Block({0, 2.3f, 0}, {4.5f, 0.2f, 2.5f}, pal.accent, kStone);
  for (float dz : {-1.1f, 1.1f}) landing.Cyl({2.1f, 1.1f, dz}, 0.1f, 2.2f, Shade(pal.accent, 0.8f), kStone);
  p.At(Vec3(-12.95f, 0, 24.8f)).Block({0, 3.5f, 0}, {0.1f, 2.2f, 1.2f}, Color{0.2f, 0.12f, 0.08f, 1}, kWood);  // door
  p.Glow(kWarmLight, Vec3(-12.9f, 0, 24.8f)).Block({0, 4.85f, 0}, {0.08f, 0.2f, 0.7f}, Color::white());     // its lamp
  // A bus shelter, planters, benches, road barriers and cones.
  Placer shelter = p.At(Vec3(11.6f, 0, 12));
  for (float z : {-1.4f, 1.4f}) shelter.Cyl({0.6f, 1.2f, z}, 0.05f, 2.4f, kIron, kMetal);
  shelter.Block({0, 2.45f, 0}, {1.6f, 0.1f, 3.2f}, kIron, kMetal);
  shelter.Block({0.75f, 1.4f, 0}, {0.04f, 1.8f, 3.0f}, Color{0.35f, 0.42f, 0.45f, 1}, kNone);
  Bench(p, Vec3(11.9f, 0, 12), -90);
  for (int i = 0; i < 3; ++i) {
    Placer pot = p.At(Vec3(12.0f, 0, 20.0f + 5.0f * float(i)));
    pot.Block({0, 0.3f, 0}, {0.8f, 0.6f, 0.8f}, Shade(pal.wall, 1.1f), kStone, Vec3(0), 0.04f);
    pot.Bone({0, 0.6f, 0}, {0.2f, 1.6f, 0.1f}, 0.05f, 0.015f, Color{0.22f, 0.17f, 0.12f, 1}, kWood);
    pot.Bone({0.1f, 1.0f, 0.05f}, {-0.35f, 1.5f, 0.2f}, 0.03f, 0.01f, Color{0.22f, 0.17f, 0.12f, 1}, kWood);
  }
  for (int i = 0; i < 4; ++i) {
    // Alternating turns of -4 and 4 degrees keep the row from looking ruler-straight.
    Placer barrier = p.At(Vec3(-6.0f + 4.0f * float(i), 0, 47), float(i % 2) * 8 - 4);
    barrier.Block({0, 0.5f, 0}, {1.8f, 0.25f, 0.08f}, i % 2 ? Color{0.85f, 0.85f, 0.8f, 1} : Color{0.75f, 0.12f, 0.08f, 1});
    for (float x : {-0.7f, 0.7f}) barrier.Block({x, 0.3f, 0}, {0.06f, 0.6f, 0.4f}, kIron, kMetal);
  }
  for (float x : {-4.0f, -1.5f, 2.5f}) {
    Placer cone = p.At(Vec3(x, 0, 45));
    cone.Cone({0, 0.3f, 0}, 0.17f, 0.03f, 0.6f, Color{0.9f, 0.35f, 0.05f, 1});
    cone.Block({0, 0.02f, 0}, {0.4f, 0.04f, 0.4f}, Color{0.9f, 0.35f, 0.05f, 1});
  }
  Car(p, Vec3(11.5f, 0, 40), 172, Color{0.5f, 0.12f, 0.1f, 1}, true);
  Debris(p, r, Vec3(-6, 0, 12), 3, 10, pal.wall);
  Debris(p, r, Vec3(5, 0, 30), 4, 10, pal.wall);
}

void Graves(Props& p, Scatter& r, const Palette& pal) {
  // Headstones at the far end of the mounds the dead crawl out of (not the first: a spawn point
  // stands on it), and rows of them along both walls.
  for (int g = 1; g < 6; ++g)
    Headstone(p, Vec3(-7.5f + float(g) * 3.0f, 0, 27.2f + float(g % 2) * 3.0f), g, r.Range(-8, 8));
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < 9; ++i) {
      const Vec3 at{side * (11.4f + 0.5f * float(i % 2)), 0, 5.0f + 4.2f * float(i)};
      // The right side starts one shape later, so stones facing each other across the street
      // differ.
      Headstone(p, at, i + (side > 0 ? 1 : 0), r.Range(-12, 12));
      // A candle at stones 1, 4 and 7 of each row, moved towards the street. All six share one
      // colour and so end up in one glow mesh.
      if (i % 3 == 1) p.Glow(Color{1.0f, 0.6f, 0.2f, 1}, at + Vec3(-side * 0.3f, 0, -0.35f)).Cyl({0, 0.1f, 0}, 0.03f, 0.2f, Color::white());
    }
  // Iron fence along the walls, dead trees and a crypt at the far end.
  FenceRun(p, Vec3(-12.7f, 0, 2), Vec3(-12.7f, 0, 44), 1.6f, kIron);
  FenceRun(p, Vec3(12.7f, 0, 2), Vec3(12.7f, 0, 44), 1.6f, kIron);
  DeadTree(p, Vec3(-10.5f, 0, 47), 7);
  DeadTree(p, Vec3(10.8f, 0, 45), 6);
  DeadTree(p, Vec3(-11.8f, 0, 16), 5.5f);
  Placer crypt = p.At(Vec3(0, 0, 48));
  const Color stone{0.48f, 0.48f, 0.46f, 1};
  crypt.Block({0, 0.25f, 0}, {7, 0.5f, 5}, Shade(stone, 0.9f), kStone);
  crypt.Block({0, 2.1f, 0.8f}, {5.6f, 3.2f, 3.2f}, stone, kStone);
  for (float x : {-2.4f, -0.9f, 0.9f, 2.4f}) crypt.Cyl({x, 2.1f, -1.4f}, 0.22f, 3.2f, Shade(stone, 1.1f), kStone);
  crypt.Block({0, 3.85f, 0.2f}, {6.2f, 0.3f, 4.6f}, Shade(stone, 0.95f), kStone);
  crypt.Cone({0, 4.5f, 0.2f}, 3.6f, 0.1f, 1.0f, Shade(stone, 0.9f), kStone, {0, 45, 0}, 4);  // roof
  crypt.Block({0, 1.5f, -0.82f}, {1.4f, 2.0f, 0.05f}, Color{0.1f, 0.1f, 0.1f, 1});         // doorway
  // The body's front wall is at z = 47.2, so the small light hangs just before it, above the
  // doorway.
  p.Glow(Color{0.6f, 1.0f, 0.6f, 1}, Vec3(0, 0, 47.1f)).Ball({0, 2.7f, 0}, {0.12f, 0.12f, 0.05f}, Color::white());
  Debris(p, r, Vec3(0, 0, 18), 6, 10, pal.wall);
}

}  // namespace

// Replaces the plain meshes of the deck and its containers. Container pointers must not be null.
// Run it once per train: each call adds another "Windows" child to the second container.
void DressTrain(GameObject& deck, const std::vector<GameObject*>& containers, const Color& accent) {
  // Deck coordinates: the solid is 26 x 1.926 x 3.4, centred 0.963 m up.
  MeshBuilder b;
  Placer a{b};
  // Half the deck's height. The origin is at its centre, so `y - h` converts a height above the
  // deck's bottom into local coordinates and h itself is the top face that loads stand on.
  const float h = 0.963f;
  const Color frame = Shade(accent, 0.55f);
  // Each wagon is 12.9 long and centred at 6.55, which leaves a gap of 0.2 in the middle and puts
  // the outer ends at 13.
  for (float x0 : {-6.55f, 6.55f}) {  // two wagons coupled in the middle
    a.Block({x0, h - 0.13f, 0}, {12.9f, 0.26f, 3.4f}, accent, kMetal);                 // deck
    a.Block({x0, h - 0.42f, 0}, {12.6f, 0.34f, 2.5f}, frame, kMetal);                  // underframe
    for (float z : {-1.62f, 1.62f}) a.Block({x0, h - 0.35f, z}, {12.9f, 0.3f, 0.14f}, frame, kMetal);  // side sills
    for (int i = 0; i < 7; ++i)
      for (float z : {-1.66f, 1.66f}) a.Block({x0 - 6.0f + 2.0f * float(i), h - 0.35f, z}, {0.14f, 0.5f, 0.08f}, Shade(frame, 0.8f), kMetal);
    for (float bx : {x0 - 4.3f, x0 + 4.3f}) {  // bogies
      a.Block({bx, 0.62f - h, 0}, {2.6f, 0.34f, 2.0f}, kIron, kMetal);
      for (float wx : {-0.85f, 0.85f}) {
        a.Cyl({bx + wx, 0.45f - h, 0}, 0.07f, 1.9f, kIron, kMetal, {90, 0, 0});  // axle
        for (float z : {-0.72f, 0.72f}) {
          // A radius of 0.45 at height 0.45 makes the wheels touch the deck's bottom level
          // exactly.
          a.Cyl({bx + wx, 0.45f - h, z}, 0.45f, 0.1f, Color{0.22f, 0.2f, 0.19f, 1}, kMetal, {90, 0, 0});
          a.Cyl({bx + wx, 0.45f - h, z * 1.03f}, 0.2f, 0.1f, kRust, kMetal, {90, 0, 0});
        }
      }
      for (float z : {-1.05f, 1.05f}) a.Block({bx, 0.55f - h, z}, {0.5f, 0.35f, 0.25f}, kRust, kMetal);  // axle boxes
    }
  }
  for (float x : {-13.1f, 13.1f})
    for (float z : {-1.0f, 1.0f}) {
      a.Cyl({x, h - 0.45f, z}, 0.14f, 0.4f, kIron, kMetal, {0, 0, 90});
      // The sign of x pushes each head outward from its own end of the train.
      a.Cyl({x + (x > 0 ? 0.22f : -0.22f), h - 0.45f, z}, 0.22f, 0.05f, kIron, kMetal, {0, 0, 90});  // buffer heads
    }
  if (auto* r = deck.GetComponent<MeshRenderer>()) {
    r->mesh = b.Build("train_deck");
    // The parts now carry their own colours and surfaces, so the renderer's former tint and
    // surface are reset to avoid affecting the whole mesh.
    r->material().color = Color::white();
    r->material().surface = kNone;
  }

  // Container coordinates: 5 x 2.4 x 2.4, centred.
  const Color paints[3] = {{0.20f, 0.32f, 0.48f, 1}, {0.26f, 0.36f, 0.26f, 1}, {0.62f, 0.30f, 0.12f, 1}};
  for (size_t i = 0; i < containers.size(); ++i) {
    GameObject& box = *containers[i];
    MeshBuilder cb;
    Placer c{cb};
    // Paint repeats every three containers, whereas the coach shape below is only for index 1.
    const Color paint = paints[i % 3];
    if (i == 1) {  // the coach: livery, windows, doors, a rounded roof
      const Color cream{0.78f, 0.74f, 0.62f, 1};
      c.Block({0, -0.3f, 0}, {5.0f, 1.8f, 2.4f}, paint, kMetal, Vec3(0), 0.06f);
      // 0.02 larger than the body in length and width, so the band shows on all sides instead of
      // merging into it.
      c.Block({0, 0.35f, 0}, {5.02f, 0.9f, 2.42f}, cream, kMetal);
      c.Block({0, 0.95f, 0}, {5.0f, 0.5f, 2.3f}, Shade(paint, 0.7f), kMetal, Vec3(0), 0.24f);  // roof
      for (float z : {-1.215f, 1.215f})
        c.Block({0, -0.75f, z}, {5.0f, 0.06f, 0.02f}, cream, kMetal);  // waist stripe
      for (float x : {-2.53f, 2.53f}) c.Block({x, -0.1f, 0}, {0.06f, 2.0f, 1.0f}, Shade(paint, 0.8f), kMetal);  // end doors
      // The windows need an emissive material of their own, so they cannot be part of the coach's
      // mesh. As a child object they move with the coach.
      GameObject& windows = box.world().CreateObject("Windows", &box.transform());
      MeshBuilder wb;
      Placer w{wb};
      for (int k = 0; k < 4; ++k)
        for (float z : {-1.225f, 1.225f}) w.Block({-1.8f + 1.2f * float(k), 0.35f, z}, {0.85f, 0.55f, 0.02f}, Color::white());
      auto* wr = windows.AddComponent<MeshRenderer>();
      wr->mesh = wb.Build("coach_windows");
      wr->castShadows = false;
      Material& glow = wr->material();
      glow.color = Color{1.0f, 0.8f, 0.5f, 1};
      glow.emissionColor = Color{0.8f, 0.55f, 0.28f, 1};
    } else {  // a ribbed container with its doors at one end
      c.Block({0, 0, 0}, {4.96f, 2.36f, 2.36f}, paint, kMetal);
      // Sixteen ribs at a spacing of 0.313 run from -2.35 to about 2.345, practically symmetrical
      // along the container.
      for (int k = 0; k < 16; ++k)
        for (float z : {-1.19f, 1.19f}) c.Block({-2.35f + 0.313f * float(k), 0, z}, {0.12f, 2.3f, 0.04f}, Shade(paint, 0.85f), kMetal);
      for (float y : {-1.17f, 1.17f})
        for (float z : {-1.17f, 1.17f}) c.Block({0, y, z}, {5.0f, 0.08f, 0.08f}, Shade(paint, 0.6f), kMetal);  // corner rails
      // The first container has its doors at the -x end, the others at +x.
      const float end = i == 0 ? -2.49f : 2.49f;
      for (float z : {-0.45f, 0.45f}) c.Block({end, 0, z}, {0.04f, 2.2f, 0.05f}, kIron, kMetal);  // door bars
    }
    if (auto* r = box.GetComponent<MeshRenderer>()) {
      r->mesh = cb.Build("container");
      r->material().color = Color::white();
      r->material().surface = kNone;
    }
  }
}

// Gives a crate one of two looks, by whether n is odd. Crates with the same look share one mesh,
// so changing it through one crate changes them all. The cache keeps the meshes alive until the
// program ends.
void DressCrate(GameObject& crate, int n) {
  static std::map<int, MeshPtr> made;  // two woods, made once (main thread)
  MeshPtr& mesh = made[n % 2];
  if (!mesh) {
    MeshBuilder b;
    Placer a{b};
    const Color wood = n % 2 ? Color{0.42f, 0.30f, 0.18f, 1} : Color{0.50f, 0.37f, 0.22f, 1};
    const Color frame = Shade(wood, 0.72f);
    // Beams centred at 0.56 and 0.12 thick reach 0.62 from the centre, beyond the core's faces at
    // 0.57.
    const float e = 0.56f, t = 0.12f;
    a.Block({0, 0, 0}, Vec3(1.14f), wood, kWood);
    for (float x : {-e, e})
      for (float z : {-e, e}) a.Block({x, 0, z}, {t, 1.2f, t}, frame, kWood);
    for (float y : {-e, e})
      for (float s : {-e, e}) {
        a.Block({0, y, s}, {1.2f, t, t}, frame, kWood);
        a.Block({s, y, 0}, {t, t, 1.2f}, frame, kWood);
      }
    // At 0.585 the braces sit between the core's face (0.57) and the frame's (0.62), so they show
    // without sticking out past the frame.
    for (float z : {-0.585f, 0.585f}) a.Block({0, 0, z}, {1.45f, 0.1f, 0.04f}, frame, kWood, {0, 0, 45});  // braces
    for (float x : {-0.585f, 0.585f}) a.Block({x, 0, 0}, {0.04f, 0.1f, 1.45f}, frame, kWood, {45, 0, 0});
    mesh = b.Build("crate");
  }
  if (auto* r = crate.GetComponent<MeshRenderer>()) {
    r->mesh = mesh;
    r->material().color = Color::white();
    r->material().surface = kNone;
  }
}

// Entry point for a street's dressing: fills a local Props and builds it under env. The two lamp
// posts are common to all streets.
void AddProps(World& w, GameObject& env, int mission, const Palette& palette) {
  Props p;
  // The seed depends only on the mission number, so missions that share a street, such as 1 and 6,
  // still get different debris.
  Scatter r{uint32_t(0x9E3779B9u * uint32_t(mission))};
  LampPost(p, Vec3(-12.5f, 4, 12), -1);
  LampPost(p, Vec3(12.5f, 4, 28), 1);
  // Streets repeat every five missions, counted from 1: missions 1 and 6 get the station, 5 and 10
  // the graves.
  switch ((mission - 1) % 5) {
    case 0: Station(p, r, palette); break;
    case 1: Yard(p, r, palette); break;
    case 2: Rooftops(p, r, palette); break;
    case 3: Stairs(p, r, palette); break;
    default: Graves(p, r, palette); break;
  }
  // Must come last: parts placed after this point would never reach the scene, because p is
  // discarded on return.
  p.Build(w, env);
}

}  // namespace level_props
