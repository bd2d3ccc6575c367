/*
 * Builds a human figure from boxes, spheres and cylinders and animates it from how its character
 * moves. Build takes the cached meshes of a look, hangs a body and two leg pivots under the
 * character and adds the component that keeps references to them. From then on Update measures the
 * distance covered each frame and swings the legs, or tips the whole figure over once the
 * character's health reports death.
 */
#include "game/online/CharacterFigure.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/render.h"
#include "kits/character/health.h"

using namespace ash;

namespace {

struct Look {
  Color jacket, trousers, skin, hair, boots;
  bool cap;
};
const Look& LookOf(int look) {
  static const Look looks[CharacterFigure::kLooks] = {
      {Color{0.20f, 0.33f, 0.58f, 1}, Color{0.16f, 0.17f, 0.20f, 1}, Color{0.86f, 0.68f, 0.56f, 1},
       Color{0.16f, 0.11f, 0.07f, 1}, Color{0.10f, 0.09f, 0.08f, 1}, false},
      {Color{0.52f, 0.30f, 0.15f, 1}, Color{0.27f, 0.28f, 0.20f, 1}, Color{0.62f, 0.44f, 0.32f, 1},
       Color{0.23f, 0.25f, 0.17f, 1}, Color{0.18f, 0.12f, 0.08f, 1}, true},
  };
  // Clamped because the value indexes the table: -1 reads as look 0, and 5 as look 1.
  return looks[std::clamp(look, 0, CharacterFigure::kLooks - 1)];
}

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Must match the leg mesh, whose sole lies 0.95 below its pivot (boot centre 0.905 plus half its
// 0.09 height), so that the feet stand at y = 0.
constexpr float kHipHeight = 0.95f;  // metres above the feet
constexpr float kHipSide = 0.11f;

const MeshPtr& UnitBox() {
  static const MeshPtr box = Mesh::Box(Vec3(1));
  return box;
}
Mesh::Part Box(const Mat4& at, const Vec3& size, Color c, Surface s = Surface::None) {
  // The scale is applied to the unit box first and `at` afterwards, so the size does not stretch
  // the part's offset.
  return {UnitBox(), at * glm::scale(Mat4(1), size), c, s};
}

// Torso, head, the arms in a rifle hold and the rifle, feet at y = 0, facing +z.
MeshPtr BuildBody(const Look& l) {
  static const MeshPtr head = Mesh::Sphere(0.12f, 12);
  static const MeshPtr neck = Mesh::Cylinder(0.055f, 0.1f, 8);
  static const MeshPtr barrel = Mesh::Cylinder(0.018f, 0.34f, 8);
  static const MeshPtr capTop = Mesh::Cylinder(0.128f, 0.07f, 12);
  const Color metal{0.14f, 0.14f, 0.15f, 1}, wood{0.36f, 0.22f, 0.12f, 1}, belt{0.12f, 0.10f, 0.08f, 1};
  std::vector<Mesh::Part> parts;
  parts.push_back(Box(TRS(Vec3(0, kHipHeight + 0.02f, 0)), Vec3(0.36f, 0.18f, 0.22f), l.trousers));
  parts.push_back(Box(TRS(Vec3(0, kHipHeight + 0.12f, 0)), Vec3(0.38f, 0.05f, 0.23f), belt));
  parts.push_back(Box(TRS(Vec3(0, 1.30f, 0)), Vec3(0.42f, 0.46f, 0.24f), l.jacket, Surface::Cloth));
  parts.push_back(Box(TRS(Vec3(0, 1.26f, 0.125f)), Vec3(0.30f, 0.22f, 0.03f), Shade(l.jacket, 0.8f), Surface::Cloth));  // chest pockets
  parts.push_back({neck, TRS(Vec3(0, 1.56f, 0)), l.skin});
  parts.push_back({head, TRS(Vec3(0, 1.68f, 0)), l.skin});
  parts.push_back(Box(TRS(Vec3(-0.045f, 1.70f, 0.112f)), Vec3(0.03f, 0.018f, 0.01f), Color{0.08f, 0.07f, 0.07f, 1}));
  parts.push_back(Box(TRS(Vec3(0.045f, 1.70f, 0.112f)), Vec3(0.03f, 0.018f, 0.01f), Color{0.08f, 0.07f, 0.07f, 1}));
  if (l.cap) {
    parts.push_back({capTop, TRS(Vec3(0, 1.78f, 0)), l.hair, Surface::Cloth});
    parts.push_back(Box(TRS(Vec3(0, 1.755f, 0.13f)), Vec3(0.2f, 0.02f, 0.1f), l.hair, Surface::Cloth));
  } else {
    parts.push_back(Box(TRS(Vec3(0, 1.775f, -0.01f)), Vec3(0.23f, 0.07f, 0.24f), l.hair));
    parts.push_back(Box(TRS(Vec3(0, 1.70f, -0.095f)), Vec3(0.23f, 0.13f, 0.06f), l.hair));
  }
  // Arms from the shoulders to the rifle: the right hand on the grip, the left on the fore-end.
  const struct {
    Vec3 shoulder, hand;
  } arms[2] = {{Vec3(0.26f, 1.47f, 0), Vec3(0.2f, 1.34f, 0.58f)}, {Vec3(-0.26f, 1.47f, 0), Vec3(0.16f, 1.38f, 0.74f)}};
  for (const auto& a : arms) {
    // The arm boxes are laid out along -y, so this finds the turn from straight down to the
    // direction of the hand. For the first arm the cosine is 0.13 / 0.597 = 0.22, a turn of about
    // 77 degrees. The dot product is clamped because rounding just past 1 would make acos return
    // NaN, and a near-zero axis, which cannot be normalised, leaves the arm unturned.
    const Vec3 d = glm::normalize(a.hand - a.shoulder);
    const Vec3 down(0, -1, 0);
    const float angle = std::acos(std::clamp(glm::dot(down, d), -1.0f, 1.0f));
    const Vec3 axis = glm::cross(down, d);
    const Mat4 turn = glm::length(axis) > 1e-6f ? glm::mat4_cast(glm::angleAxis(angle, glm::normalize(axis))) : Mat4(1);
    // The upper arm and forearm share the reach; the forearm ends at the hand.
    const float reach = glm::length(a.hand - a.shoulder);
    const Mat4 pivot = glm::translate(Mat4(1), a.shoulder) * turn;
    // Covers 0 to 0.52 of the reach, while the forearm covers 0.50 to 0.94; the small overlap
    // leaves no gap at the elbow.
    parts.push_back(Box(pivot * TRS(Vec3(0, -reach * 0.26f, 0)), Vec3(0.12f, reach * 0.52f, 0.12f), l.jacket, Surface::Cloth));
    parts.push_back(Box(pivot * TRS(Vec3(0, -reach * 0.72f, 0)), Vec3(0.105f, reach * 0.44f, 0.105f), Shade(l.jacket, 0.92f), Surface::Cloth));
    parts.push_back(Box(pivot * TRS(Vec3(0, -reach, 0)), Vec3(0.085f, 0.09f, 0.09f), l.skin));
  }
  // The rifle along +z at the right hand: stock, receiver, magazine, barrel.
  const Mat4 gun = TRS(Vec3(0.2f, 1.36f, 0.52f));
  parts.push_back(Box(gun * TRS(Vec3(0, -0.01f, -0.22f)), Vec3(0.05f, 0.09f, 0.22f), wood));
  parts.push_back(Box(gun * TRS(Vec3(0, 0, 0.05f)), Vec3(0.06f, 0.09f, 0.34f), metal));
  parts.push_back(Box(gun * TRS(Vec3(0, -0.10f, 0.08f), Vec3(12, 0, 0)), Vec3(0.04f, 0.14f, 0.06f), metal));
  // The cylinder stands upright like the neck, so it is turned 90 degrees about x to lie along the
  // rifle.
  parts.push_back({barrel, gun * TRS(Vec3(0, 0.02f, 0.38f), Vec3(90, 0, 0)), metal});
  return Mesh::Combine(parts, "figure body");
}

// One leg hanging from its hip pivot (the pivot at y = 0): thigh, shin, boot.
MeshPtr BuildLeg(const Look& l) {
  std::vector<Mesh::Part> parts;
  // Thigh from 0 to -0.48, shin from -0.46 to -0.86, boot from there to -0.95. The pivot sits at
  // the top so that rotating the object swings the leg from the hip.
  parts.push_back(Box(TRS(Vec3(0, -0.24f, 0)), Vec3(0.16f, 0.48f, 0.18f), l.trousers));
  parts.push_back(Box(TRS(Vec3(0, -0.66f, 0)), Vec3(0.14f, 0.40f, 0.16f), Shade(l.trousers, 0.9f)));
  parts.push_back(Box(TRS(Vec3(0, -0.905f, 0.04f)), Vec3(0.15f, 0.09f, 0.27f), l.boots));
  return Mesh::Combine(parts, "figure leg");
}

}  // namespace

const CharacterFigure::Meshes& CharacterFigure::MeshesOf(int look) {
  static std::array<Meshes, kLooks> made;
  const int i = std::clamp(look, 0, kLooks - 1);
  // An empty body mesh means the look has not been built yet. The array is static, so the returned
  // reference stays valid for later callers.
  if (!made[size_t(i)].body) made[size_t(i)] = {BuildBody(LookOf(i)), BuildLeg(LookOf(i))};
  return made[size_t(i)];
}

CharacterFigure* CharacterFigure::Build(GameObject& root, int look) {
  World& w = root.world();
  const Meshes& m = MeshesOf(look);
  // The figure is a child object, so tipping it over on death leaves the character's own transform
  // alone.
  GameObject& fig = w.CreateObject("Figure", &root.transform());
  fig.AddComponent<MeshRenderer>()->mesh = m.body;
  auto* c = root.AddComponent<CharacterFigure>();
  c->figure = fig.self();
  for (int side : {-1, 1}) {
    // The legs hang under the figure rather than the root, so they fall with the body.
    GameObject& leg = w.CreateObject(side < 0 ? "LeftLeg" : "RightLeg", &fig.transform());
    leg.transform().SetLocalPosition(Vec3(float(side) * kHipSide, kHipHeight, 0));
    leg.AddComponent<MeshRenderer>()->mesh = m.leg;
    (side < 0 ? c->leftLeg : c->rightLeg) = leg.self();
  }
  return c;
}

// Switches the renderers, not the objects, and the component sits on the root, so the legs keep
// being posed while hidden.
void CharacterFigure::SetVisible(bool on) {
  visible_ = on;
  if (GameObject* f = figure.get())
    for (MeshRenderer* r : f->GetComponentsInChildren<MeshRenderer>()) r->SetEnabled(on);
}

void CharacterFigure::Update() {
  const float dt = time().deltaTime;
  // A stopped clock leaves the pose as it is and keeps the speed division below from dividing by
  // zero.
  if (dt <= 0) return;
  // Dead: the figure tips backwards onto the ground over half a second.
  if (auto* h = gameObject().GetComponent<character::CharacterHealth>(); h && !h->IsAlive()) {
    if (!visible_) SetVisible(true);
    // After a quarter of a second this is 0.5: the figure leans back 44 degrees and is raised
    // 0.075 m. The full lift of 0.15 m keeps the back, 0.12 m behind the centre line, above the
    // ground when lying.
    fallen_ = std::min(1.0f, fallen_ + dt * 2);
    if (GameObject* f = figure.get()) {
      f->transform().SetLocalEulerAngles(Vec3(-88 * fallen_, 0, 0));
      f->transform().SetLocalPosition(Vec3(0, 0.15f * fallen_, 0));
    }
    return;
  }
  // The walking speed from the character's own movement (a remote one follows its stream).
  const Vec3 p = transform().position();
  // Height is ignored, so falling or climbing does not count as walking. The first frame has no
  // earlier position and counts as no movement, instead of a jump from the origin.
  const float moved = haveLast_ ? std::hypot(p.x - last_.x, p.z - last_.z) : 0;
  last_ = p;
  haveLast_ = true;
  // The cap, 8 m/s by default, keeps a sudden change of position from throwing the smoothed speed
  // far off.
  const float now = std::min(moved / dt, fullSpeed * 2);
  // Closes a share of the gap per frame, about a sixth at 60 frames per second; the limit of 1
  // prevents overshooting on frames longer than 0.1 s.
  speed_ += (now - speed_) * std::min(1.0f, dt * 10);
  // Driven by distance, not time, so the steps keep pace with the ground: 0.9 × π is 2.83 radians
  // per metre, a full swing cycle every 2.2 m. The wrap keeps the angle within one turn.
  phase_ = std::fmod(phase_ + moved * stridesPerMetre * 3.14159265f, 6.28318531f);
  // Scales the swing with the speed: at 2 m/s the legs reach 15 degrees each way, and at rest they
  // return to straight.
  const float amount = std::min(1.0f, speed_ / fullSpeed);
  const float swing = std::sin(phase_) * swingDegrees * amount;
  if (GameObject* l = leftLeg.get()) l->transform().SetLocalEulerAngles(Vec3(swing, 0, 0));
  if (GameObject* r = rightLeg.get()) r->transform().SetLocalEulerAngles(Vec3(-swing, 0, 0));
}
