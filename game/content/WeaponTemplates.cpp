/*
 * Turns a weapon kind and an upgrade level into a spawnable Template, and builds templates for the
 * thrown and the held grenade too. StatsFor supplies the numbers and ModelOf the first-person
 * geometry; the builder in WeaponTemplate joins them with flash, flames, view model and shooter
 * under one root object. Damage travels by one of three routes: a hitscan bullet, the blast a
 * rocket spawns, or the flamethrower's trigger box. Shared meshes, materials and the flash texture
 * sit behind static weak pointers, so they live while something uses them and are rebuilt when
 * next needed.
 */
#include "game/content/WeaponTemplates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "game/content/Clips.h"
#include "game/weapons/ControlParticleSystem.h"
#include "game/weapons/CrosshairCustom.h"
#include "game/weapons/CustomWeapoShooterForFlameThrowner.h"
#include "game/weapons/DamageONcollision.h"
#include "game/weapons/DestroyObject.h"
#include "game/weapons/FlameBulletFx.h"
#include "game/weapons/Fp_WeaponShooterExtended.h"
#include "game/weapons/GranadeShowinHand.h"
#include "game/weapons/Laser.h"
#include "game/weapons/NewBulletFx.h"
#include "game/weapons/weaponGetffire.h"
#include "kits/fps/effects.h"
#include "kits/fps/player.h"
#include "kits/fps/projectiles.h"
#include "kits/fps/weapons.h"

using namespace ash;

namespace weapons {

namespace {

// The values are indices into kStats, kItemNames, kFireClips, kShotMuzzle and kHold, and they also
// order the outer list that WeaponGameplayLists returns. Reordering or inserting a kind means
// changing all of those tables in step.
enum Kind { kPistol = 0, kRifle = 1, kMachineGun = 2, kRocketLauncher = 3, kFlameThrower = 4 };

// Level 0 values and the change per upgrade level; floors keep high levels sane.
struct StatsRow {
  // Used as it stands at level 0. Whether the weapon is full-auto is read from this half alone, so
  // upgrades never change the fire mode.
  WeaponStats base;
  // Multiplied by the level and added to base. Negative entries shrink a value with each upgrade,
  // such as the pistol's reload time by 0.05 s, until a floor in StatsFor stops it.
  WeaponStats perLevel;
};
// damage, fireRate, magazine, reloadSeconds, spread, recoilUp, recoilSide, fullAuto
constexpr std::array<StatsRow, kWeaponKinds> kStats = {{
    {{25, 3.0f, 12, 1.2f, 0.5f, 1.2f, 0.3f, false}, {5, 0.4f, 2, -0.05f, -0.05f, -0.15f, -0.03f, false}},
    {{18, 7.0f, 30, 1.8f, 1.0f, 0.8f, 0.3f, true}, {3, 0.7f, 5, -0.1f, -0.1f, -0.08f, -0.03f, true}},
    {{14, 11.0f, 60, 2.6f, 2.0f, 0.6f, 0.4f, true}, {2.5f, 1.0f, 15, -0.15f, -0.2f, -0.05f, -0.04f, true}},
    {{120, 0.8f, 4, 2.5f, 0.0f, 3.0f, 0.5f, false}, {30, 0.1f, 1, -0.15f, 0.0f, -0.3f, -0.05f, false}},
    {{0, 10.0f, 100, 2.2f, 0.0f, 0.1f, 0.05f, true}, {0, 0.0f, 25, -0.1f, 0.0f, 0.0f, 0.0f, true}},
}};

// Each name serves four times: as the magazine's item name, as the prefix of its ammo unit, and as
// the start of both the template name and the mesh names. Changing one changes all of these.
const std::array<const char*, kWeaponKinds> kItemNames = {"Pistol", "Rifle", "Machinegun", "RocketLauncher",
                                                           "Flamethrowner"};
// Indexed by Kind and handed to content::Clip while a weapon is being built, so each entry has to
// match a clip name there.
const std::array<const char*, kWeaponKinds> kFireClips = {"shot_pistol", "shot_rifle", "shot_machinegun",
                                                           "shot_rocket", "flame"};

// The finish of each upgrade level: from blued gun steel to gold; levels past the list reuse
// the last finish.
const std::array<Color, 5> kFinish = {Color{0.30f, 0.37f, 0.56f, 1}, Color{0.42f, 0.46f, 0.32f, 1},
                                      Color{0.62f, 0.53f, 0.38f, 1}, Color{0.28f, 0.40f, 0.62f, 1},
                                      Color{0.90f, 0.74f, 0.28f, 1}};
const Color kDark{0.15f, 0.16f, 0.2f, 1};   // blackened steel: barrels, sights, rails
const Color kGrip{0.40f, 0.25f, 0.14f, 1};     // walnut (the wood surface adds the grain)
const Color kPolymer{0.13f, 0.12f, 0.11f, 1};  // pistol grips, magazines' base plates
const Color kRust{0.46f, 0.30f, 0.20f, 1};     // worn magazines and tanks (the rust surface adds the pits)
const Color kGlove{0.16f, 0.14f, 0.12f, 1};
const Color kSleeve{0.24f, 0.26f, 0.20f, 1};

// Clamps at both ends, so the lookup stays inside the list for any level: level 7 gives the gold
// of entry 4, and level -1 gives entry 0.
Color FinishFor(int level) { return kFinish[size_t(std::clamp(level, 0, int(kFinish.size()) - 1))]; }

// Where the old, fixed muzzle of each kind sits in the weapon root's space (right, down, forward
// of the eye), metres. Shots that start from a muzzle (the rocket) and the flamethrower's damage
// trigger stay there, whatever the first-person model shows: the game plays as before.
constexpr Vec3 kShotOrigin{0.22f, -0.2f, 0.42f};
// These are offsets from kShotOrigin, not from the root: an x of 0 still ends up 0.22 m to the
// right. Both users, the flames and the MuzzlePoint object, add the two together.
const std::array<Vec3, kWeaponKinds> kShotMuzzle = {Vec3{0, 0.03f, 0.16f}, Vec3{0, 0.03f, 0.46f},
                                                     Vec3{0, 0.03f, 0.57f}, Vec3{0, 0.05f, 0.56f},
                                                     Vec3{0, 0.02f, 0.5f}};

// Where each kind's first-person model rests in camera space (metres) and how it is turned
// (degrees): lower right, inside x 55..85 % and y 55..100 % of the screen at 60 degrees of view.
struct Hold {
  Vec3 position, euler;
  float kickBack, kickPitch;  // per shot: metres back, degrees of muzzle climb
};
// Positions are relative to the camera, not to the weapon root. WeaponTemplate hands them
// unchanged to the view model and adds 0.1 m of height only for the pose set on the transform
// itself.
const std::array<Hold, kWeaponKinds> kHold = {{
    {{0.14f, -0.13f, 0.30f}, {2, -3, 0}, 0.035f, 9},
    {{0.17f, -0.15f, 0.27f}, {1, -3, 0}, 0.022f, 3},
    {{0.185f, -0.165f, 0.28f}, {1, -3, 0}, 0.028f, 3.5f},
    {{0.22f, -0.135f, 0.4f}, {0, -2, 0}, 0.07f, 10},
    {{0.175f, -0.165f, 0.29f}, {1, -3, 0}, 0.004f, 0.6f},
}};

// The view model's two materials (metal; wood, cloth and glove), shared by every weapon.
MaterialPtr MetalMaterial() {
  // A weak pointer lets weapons share one material without keeping it alive. While any renderer
  // holds it, lock() returns the same object, so a change made through one weapon shows on all of
  // them; after the last holder lets go, the next call builds a fresh one.
  static std::weak_ptr<Material> shared;
  if (auto m = shared.lock()) return m;
  auto m = std::make_shared<Material>();
  m->name = "WeaponMetal";  // vertex colours carry the finish
  m->metallic = 0.3f;
  m->roughness = 0.42f;
  m->detailScale = 0.12f;  // pits and grain at the weapon's scale
  shared = m;
  return m;
}

// Kept apart from the metal because a renderer is given one material here. Metallic and roughness
// stay at the Material defaults, which is what sets wood, cloth and glove apart from the gun's
// steel.
MaterialPtr FurnitureMaterial() {
  static std::weak_ptr<Material> shared;
  if (auto m = shared.lock()) return m;
  auto m = std::make_shared<Material>();
  m->name = "WeaponFurniture";
  m->detailScale = 0.15f;
  shared = m;
  return m;
}

// Thrown and fired things in the world (grenade, rocket): plain vertex colours.
MaterialPtr SharedModelMaterial() {
  static std::weak_ptr<Material> shared;
  if (auto m = shared.lock()) return m;
  auto m = std::make_shared<Material>();
  m->name = "WeaponModel";
  shared = m;
  return m;
}

// Makes a new material on each call, unlike the shared ones above, because name and colour belong
// to the caller. The same colour goes into both the base and the emission, and unlit takes scene
// lighting out of the result.
MaterialPtr GlowMaterial(const std::string& name, Color color) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = color;
  m->emissionColor = color;
  m->unlit = true;
  return m;
}

// Overlay meshes, meaning the first-person models and their flash, also have shadow casting turned
// off. World objects such as the rocket body and the thrown grenade leave overlay false and keep
// the renderer's default. The returned reference belongs to the component on g.
MeshRenderer& AddMesh(GameObject& g, MeshPtr mesh, const MaterialPtr& material, bool overlay = false) {
  MeshRenderer* r = g.AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetMaterial(material);
  r->overlay = overlay;
  if (overlay) r->castShadows = false;
  return *r;
}

using Part = Mesh::Part;
// Short names for the surfaces given to the part helpers. Note that kSteel selects the Concrete
// surface, so a change to how Concrete looks also shows on slides, receivers and barrels.
constexpr Surface kRusty = Surface::RustedMetal, kWood = Surface::Wood, kCloth = Surface::Cloth, kSteel = Surface::Concrete;
// The size becomes the scale of a shared box mesh, applied before the rotation, so a tilted part
// keeps its proportions and turns about its own centre at `at`.
Part Box(Vec3 at, Vec3 size, Color c, Vec3 euler = Vec3(0.0f), Surface s = Surface::None) {
  return {Mesh::Box(), TRS(at, euler, size), c, s};
}
// Cylinders run along y; turned to run along +z (or along `euler` when given).
Part Tube(Vec3 at, float radius, float length, Color c, Surface s = Surface::None, Vec3 euler = Vec3(90, 0, 0)) {
  // One cylinder of radius 0.5 and height 1 serves every tube, and the scale does the rest: a
  // barrel of radius 0.009 is scaled by 0.018 across, and 0.5 * 0.018 is 0.009 again. Length goes
  // into y because scaling happens before the turn towards z.
  static const MeshPtr unit = Mesh::Cylinder(0.5f, 1.0f, 14);
  return {unit, TRS(at, euler, Vec3(radius * 2, length, radius * 2)), c, s};
}
// Size is the full extent along each axis, not a radius, since the base sphere has radius 0.5.
// Unequal values flatten or stretch it, as in the flamethrower's tank ends: 0.096 across but only
// 0.03 deep.
Part Ball(Vec3 at, Vec3 size, Color c, Surface s = Surface::None) {
  static const MeshPtr unit = Mesh::Sphere(0.5f, 12);
  return {unit, TRS(at, Vec3(0.0f), size), c, s};
}

// One first-person model in the model's space (+z towards the muzzle, origin where the hand
// grips): metal parts, furniture parts (wood, polymer, the glove and sleeve), and the spots the
// effects use.
struct Model {
  // Two lists because they become two meshes with two materials. A part pushed into the wrong list
  // still appears in the right place, but with the other material's shine and grain.
  std::vector<Part> metal, furniture;
  Vec3 muzzle{0.0f};
  Vec3 ejectionPort{0.0f};
  // When false, WeaponTemplate creates no EjectionPort object, and neither ejectionPort nor
  // casingScale is read. The rocket launcher and the flamethrower turn it off.
  bool casings = true;
  float casingScale = 1;
  float flashSize = 0.08f;  // metres across
};

// The right hand on the grip and the sleeve running back out of view.
void AddHand(Model& m, Vec3 grip, float tilt) {
  // All five pieces are placed relative to the grip point, so the hand follows wherever a builder
  // puts it. Callers pass the same tilt in degrees as their grip box (14 for the pistol, 16 for
  // the rifle); with another value the glove would no longer line up with the handle.
  m.furniture.push_back(Box(grip + Vec3(0.002f, -0.03f, 0.0f), {0.05f, 0.07f, 0.062f}, kGlove, {tilt, 0, 0}));
  m.furniture.push_back(Box(grip + Vec3(-0.022f, 0.002f, 0.018f), {0.016f, 0.02f, 0.05f}, kGlove, {tilt * 0.3f, -8, 0}));  // thumb
  m.furniture.push_back(Box(grip + Vec3(0.0f, -0.032f, 0.034f), {0.046f, 0.05f, 0.016f}, kGlove, {tilt, 0, 0}));  // fingers
  m.furniture.push_back(Tube(grip + Vec3(0.03f, -0.09f, -0.13f), 0.04f, 0.24f, kSleeve, kCloth, {60, -15, 0}));
  m.furniture.push_back(Tube(grip + Vec3(0.006f, -0.045f, -0.035f), 0.028f, 0.05f, kGlove, Surface::None, {60, -15, 0}));  // cuff
}

// Parts may overlap freely, since they are only merged into one mesh. Details show because they
// stand slightly proud of what they sit on: the serrations are 0.032 wide on a 0.030 slide, so 1
// mm sticks out on each side.
Model Pistol(int level) {
  Model m;
  const Color finish = FinishFor(level);
  // Slide, sights, trigger and muzzle are all measured from this height, so changing it moves the
  // gun's upper part together. The grip, magazine and hand use fixed heights and would stay
  // behind.
  const float y = 0.035f;  // bore height
  m.metal.push_back(Box({0, y + 0.002f, 0.055f}, {0.03f, 0.03f, 0.18f}, finish, {}, kSteel));            // slide
  for (int i = 0; i < 4; ++i)                                                                             // serrations
    m.metal.push_back(Box({0, y + 0.004f, -0.012f + 0.008f * float(i)}, {0.032f, 0.022f, 0.003f}, kDark));
  m.metal.push_back(Box({0, y - 0.024f, 0.045f}, {0.027f, 0.02f, 0.15f}, kDark, {}, kSteel));           // frame
  m.metal.push_back(Box({0.0155f, y + 0.008f, 0.065f}, {0.002f, 0.012f, 0.04f}, kDark));                 // ejection port
  m.metal.push_back(Tube({0, y, 0.146f}, 0.008f, 0.006f, Color{0.03f, 0.03f, 0.03f, 1}));               // bore
  m.metal.push_back(Box({0, y + 0.021f, 0.132f}, {0.005f, 0.009f, 0.006f}, kDark));                      // front sight
  m.metal.push_back(Box({-0.008f, y + 0.021f, -0.02f}, {0.007f, 0.009f, 0.007f}, kDark));                // rear sight, two posts
  m.metal.push_back(Box({0.008f, y + 0.021f, -0.02f}, {0.007f, 0.009f, 0.007f}, kDark));
  m.metal.push_back(Box({0, y - 0.005f, -0.038f}, {0.009f, 0.016f, 0.012f}, kDark, {-20, 0, 0}));       // hammer
  m.metal.push_back(Box({0, y - 0.05f, 0.035f}, {0.007f, 0.005f, 0.05f}, kDark));                        // trigger guard
  m.metal.push_back(Box({0, y - 0.042f, 0.059f}, {0.007f, 0.02f, 0.005f}, kDark));
  m.metal.push_back(Box({0, y - 0.04f, 0.028f}, {0.005f, 0.016f, 0.005f}, kDark, {10, 0, 0}));          // trigger
  m.furniture.push_back(Box({0, -0.035f, -0.01f}, {0.029f, 0.1f, 0.044f}, kPolymer, {14, 0, 0}, kWood));  // grip
  m.furniture.push_back(Box({0, -0.088f, -0.024f}, {0.032f, 0.01f, 0.05f}, kPolymer, {14, 0, 0}));        // magazine base
  // The tip has to follow whatever ends the barrel, because the flash is placed there. The bare
  // slide ends at 0.145; the compensator spans 0.147 to 0.179, so from level 2 the tip moves to
  // 0.18. Without that the flash would start inside the compensator.
  float tip = 0.148f;
  if (level >= 2) {  // compensator
    m.metal.push_back(Box({0, y + 0.001f, 0.163f}, {0.03f, 0.028f, 0.032f}, kDark, {}, kSteel));
    tip = 0.18f;
  }
  if (level >= 3) m.metal.push_back(Box({0, y - 0.03f, 0.1f}, {0.024f, 0.02f, 0.05f}, kDark));  // rail light
  if (level >= 4) m.furniture.push_back(Box({0, -0.11f, -0.03f}, {0.03f, 0.04f, 0.042f}, kPolymer, {14, 0, 0}));  // long magazine
  AddHand(m, {0, -0.03f, -0.012f}, 14);
  m.muzzle = {0, y, tip};
  m.ejectionPort = {0.018f, y + 0.012f, 0.065f};
  m.casingScale = 0.7f;
  m.flashSize = 0.13f;
  return m;
}

// The magazine's curve comes from two boxes tilted by 8 and 22 degrees. The muzzle point lies at
// 0.497, just past the brake, which is centred on 0.475 with a length of 0.04 and so ends at
// 0.495. The laser sight of level 3 is not part of this mesh; WeaponTemplate adds it as an object
// of its own.
Model Rifle(int level) {
  Model m;
  const Color finish = FinishFor(level);
  const float y = 0.03f;
  m.metal.push_back(Box({0, 0.022f, 0.07f}, {0.042f, 0.055f, 0.25f}, finish, {}, kSteel));               // receiver
  m.metal.push_back(Box({0, 0.056f, 0.08f}, {0.024f, 0.012f, 0.22f}, kDark));                             // top rail
  // The seven teeth run from z -0.01 to 0.17, within the rail below them, which covers -0.03 to
  // 0.19.
  for (int i = 0; i < 7; ++i) m.metal.push_back(Box({0, 0.064f, -0.01f + 0.03f * float(i)}, {0.026f, 0.005f, 0.008f}, kDark));
  m.metal.push_back(Box({0.022f, 0.035f, 0.09f}, {0.003f, 0.014f, 0.05f}, kDark));                        // ejection port
  m.metal.push_back(Tube({0, y, 0.36f}, 0.009f, 0.24f, kDark, kSteel));                                   // barrel
  m.metal.push_back(Tube({0, y, 0.475f}, 0.014f, 0.04f, kDark, kSteel));                                  // muzzle brake
  m.metal.push_back(Box({0, y + 0.03f, 0.41f}, {0.006f, 0.04f, 0.008f}, kDark));                          // front sight post
  m.metal.push_back(Box({0, y + 0.015f, 0.41f}, {0.016f, 0.012f, 0.014f}, kDark));
  m.metal.push_back(Box({0, 0.072f, 0.0f}, {0.022f, 0.018f, 0.016f}, kDark));                             // rear sight
  m.metal.push_back(Box({0, -0.045f, 0.12f}, {0.026f, 0.075f, 0.045f}, kRust, {-8, 0, 0}, kRusty));       // magazine, curved
  m.metal.push_back(Box({0, -0.11f, 0.14f}, {0.026f, 0.07f, 0.044f}, kRust, {-22, 0, 0}, kRusty));
  m.metal.push_back(Box({0, -0.02f, 0.035f}, {0.007f, 0.005f, 0.05f}, kDark));                            // trigger guard
  m.furniture.push_back(Box({0, 0.022f, 0.27f}, {0.046f, 0.048f, 0.16f}, kGrip, {}, kWood));            // handguard
  m.furniture.push_back(Box({0, -0.04f, -0.015f}, {0.03f, 0.085f, 0.04f}, kGrip, {16, 0, 0}, kWood));    // pistol grip
  m.furniture.push_back(Box({0, 0.005f, -0.17f}, {0.036f, 0.062f, 0.19f}, kGrip, {-4, 0, 0}, kWood));    // stock
  m.furniture.push_back(Box({0, -0.005f, -0.268f}, {0.038f, 0.08f, 0.012f}, kPolymer));                   // butt plate
  // Height of the rail teeth, from which the scope is stacked. The tube's centre is at 0.064 +
  // 0.028 = 0.092 and its underside at 0.078; the ring boxes span 0.066 to 0.082, so they touch
  // both rail and tube with no gap.
  float top = 0.064f;
  if (level >= 2) {  // scope on two rings
    m.metal.push_back(Tube({0, top + 0.028f, 0.12f}, 0.014f, 0.14f, kDark, kSteel));
    m.metal.push_back(Tube({0, top + 0.028f, 0.2f}, 0.018f, 0.03f, kDark));
    m.metal.push_back(Tube({0, top + 0.028f, 0.04f}, 0.016f, 0.025f, kDark));
    for (float z : {0.07f, 0.17f}) m.metal.push_back(Box({0, top + 0.01f, z}, {0.01f, 0.016f, 0.01f}, kDark));
  }
  if (level >= 4) m.furniture.push_back(Box({0, -0.035f, 0.3f}, {0.022f, 0.07f, 0.024f}, kPolymer));   // fore grip
  AddHand(m, {0, -0.035f, -0.02f}, 16);
  m.muzzle = {0, y, 0.497f};
  m.ejectionPort = {0.025f, 0.04f, 0.09f};
  m.flashSize = 0.15f;
  return m;
}

// The flash hider ends at 0.57 and the muzzle point sits 5 mm beyond it. A part added to the front
// needs the muzzle point moved along with it, as nothing here derives one from the other.
Model MachineGun(int level) {
  Model m;
  const Color finish = FinishFor(level);
  const float y = 0.03f;
  m.metal.push_back(Box({0, 0.022f, 0.08f}, {0.06f, 0.075f, 0.3f}, finish, {}, kSteel));                // receiver
  m.metal.push_back(Box({0, 0.066f, 0.06f}, {0.05f, 0.014f, 0.2f}, kDark, {}, kSteel));                  // feed cover
  m.metal.push_back(Box({0, 0.095f, 0.1f}, {0.014f, 0.01f, 0.12f}, kDark));                              // carry handle
  for (float z : {0.05f, 0.15f}) m.metal.push_back(Box({0, 0.082f, z}, {0.012f, 0.022f, 0.012f}, kDark));
  m.metal.push_back(Box({0.031f, 0.035f, 0.1f}, {0.003f, 0.018f, 0.06f}, kDark));                        // ejection port
  m.metal.push_back(Tube({0, y, 0.35f}, 0.026f, 0.24f, kDark, kSteel));                                  // barrel shroud
  for (int i = 0; i < 5; ++i)                                                                            // its cooling slots
    m.metal.push_back(Box({-0.02f, y + 0.012f, 0.26f + 0.045f * float(i)}, {0.012f, 0.008f, 0.022f}, Color{0.03f, 0.03f, 0.03f, 1}));
  m.metal.push_back(Tube({0, y, 0.5f}, 0.011f, 0.1f, kDark, kSteel));                                    // barrel
  m.metal.push_back(Tube({0, y, 0.555f}, 0.017f, 0.03f, kDark));                                          // flash hider
  m.metal.push_back(Box({0, y + 0.04f, 0.45f}, {0.006f, 0.034f, 0.008f}, kDark));                         // front sight
  // The 90 degree turn about z lays the cylinder's axis across the gun, so the drum faces
  // sideways. The hub on the next line is 0.062 long against 0.055, which leaves 3.5 mm showing on
  // either side.
  m.metal.push_back(Tube({0, -0.07f, 0.1f}, 0.065f, 0.055f, kRust, kRusty, {0, 0, 90}));                 // drum magazine
  m.metal.push_back(Tube({0, -0.07f, 0.1f}, 0.03f, 0.062f, kDark, Surface::None, {0, 0, 90}));
  m.metal.push_back(Box({0, -0.03f, 0.03f}, {0.008f, 0.005f, 0.05f}, kDark));                            // trigger guard
  m.furniture.push_back(Box({0, -0.045f, -0.02f}, {0.034f, 0.09f, 0.045f}, kPolymer, {15, 0, 0}, kWood)); // grip
  m.metal.push_back(Box({0, 0.01f, -0.16f}, {0.016f, 0.016f, 0.16f}, kDark, {}, kSteel));                // skeleton stock
  m.metal.push_back(Box({0, -0.04f, -0.15f}, {0.014f, 0.014f, 0.17f}, kDark, {-10, 0, 0}, kSteel));
  m.furniture.push_back(Box({0, -0.015f, -0.245f}, {0.04f, 0.09f, 0.018f}, kPolymer));                    // butt pad
  if (level >= 1)  // folded bipod under the barrel
    for (float x : {-0.012f, 0.012f}) m.metal.push_back(Box({x, y - 0.03f, 0.42f}, {0.006f, 0.006f, 0.16f}, kDark));
  if (level >= 3) m.metal.push_back(Tube({0, 0.105f, 0.32f}, 0.012f, 0.2f, finish, kSteel));             // heat shield rail
  AddHand(m, {0, -0.04f, -0.025f}, 15);
  m.muzzle = {0, y, 0.575f};
  m.ejectionPort = {0.034f, 0.04f, 0.1f};
  m.casingScale = 1.15f;
  m.flashSize = 0.18f;
  return m;
}

Model RocketLauncher(int level) {
  Model m;
  const Color finish = FinishFor(level);
  // The tube thickens with each level, from 0.045 at level 0 to 0.057 at level 4. Rings, trigger
  // housing and shoulder pad are computed from r so that they stay on its surface; the housing's
  // centre, for example, drops from -0.008 to -0.02.
  const float r = 0.045f + 0.003f * float(level), y = 0.045f;
  // Pulls the level's finish towards green while keeping the upgrade visible: level 0's (0.30,
  // 0.37, 0.56) becomes about (0.31, 0.41, 0.39). The channels stay below 1 for every entry in
  // kFinish.
  const Color olive{finish.r * 0.9f + 0.04f, finish.g * 0.9f + 0.08f, finish.b * 0.7f, 1};
  m.metal.push_back(Tube({0, y, 0.2f}, r, 0.86f, olive, kRusty));                                         // launch tube
  m.metal.push_back(Tube({0, y, 0.62f}, r + 0.01f, 0.05f, kDark, kSteel));                                // front ring
  m.metal.push_back(Tube({0, y, -0.22f}, r + 0.018f, 0.07f, kDark, kSteel));                              // rear flare
  m.metal.push_back(Tube({0, y, 0.05f}, r + 0.006f, 0.03f, kDark));                                       // band
  m.metal.push_back(Tube({0, y, 0.675f}, 0.03f, 0.06f, Color{0.32f, 0.35f, 0.22f, 1}, kRusty));          // warhead
  m.metal.push_back(Ball({0, y, 0.715f}, {0.05f, 0.05f, 0.07f}, Color{0.55f, 0.18f, 0.1f, 1}, kRusty));
  m.metal.push_back(Box({-0.065f, y + 0.035f, 0.18f}, {0.024f, 0.05f, 0.09f}, kDark, {}, kSteel));       // optic on the left
  m.metal.push_back(Tube({-0.065f, y + 0.045f, 0.235f}, 0.011f, 0.02f, Color{0.2f, 0.35f, 0.3f, 1}));     // its lens
  m.metal.push_back(Box({0, y - r - 0.008f, 0.04f}, {0.01f, 0.012f, 0.05f}, kDark));                      // trigger housing
  m.furniture.push_back(Box({0, -0.035f, 0.01f}, {0.032f, 0.09f, 0.045f}, kPolymer, {12, 0, 0}, kWood)); // grip
  m.furniture.push_back(Box({0, -0.03f, 0.3f}, {0.028f, 0.08f, 0.035f}, kPolymer, {-5, 0, 0}, kWood));   // fore grip
  m.furniture.push_back(Box({0, y + r + 0.004f, -0.05f}, {0.05f, 0.012f, 0.14f}, kSleeve, {}, kCloth)); // shoulder pad
  AddHand(m, {0, -0.03f, 0.0f}, 12);
  m.muzzle = {0, y, 0.74f};
  m.casings = false;
  m.flashSize = 0.2f;
  return m;
}

// The nozzle tube grows by 2 mm of radius per level and reaches 0.028 at level 4, still inside the
// ring of radius 0.03. The fuel tank spans z -0.01 to 0.25, and the two flattened balls sit
// exactly on those ends with the tank's own diameter, 0.096, to round them off.
Model FlameThrower(int level) {
  Model m;
  const Color finish = FinishFor(level);
  const float y = 0.03f;
  m.metal.push_back(Box({0, 0.02f, 0.1f}, {0.055f, 0.06f, 0.3f}, finish, {}, kSteel));                   // body
  m.metal.push_back(Tube({0, y, 0.32f}, 0.02f + 0.002f * float(level), 0.16f, kDark, kSteel));           // nozzle tube
  m.metal.push_back(Tube({0, y, 0.405f}, 0.03f, 0.025f, kDark, kRusty));                                 // nozzle ring
  m.metal.push_back(Tube({0, y - 0.028f, 0.4f}, 0.006f, 0.03f, Color{0.6f, 0.45f, 0.2f, 1}));           // pilot line
  m.metal.push_back(Tube({0, -0.075f, 0.12f}, 0.048f, 0.26f, Color{0.62f, 0.14f, 0.08f, 1}, kRusty));   // fuel tank
  m.metal.push_back(Ball({0, -0.075f, 0.25f}, {0.096f, 0.096f, 0.03f}, Color{0.5f, 0.12f, 0.07f, 1}, kRusty));
  m.metal.push_back(Ball({0, -0.075f, -0.01f}, {0.096f, 0.096f, 0.03f}, Color{0.5f, 0.12f, 0.07f, 1}, kRusty));
  m.metal.push_back(Tube({0.03f, -0.02f, 0.24f}, 0.007f, 0.16f, kDark, Surface::None, {60, 0, 0}));      // feed pipe
  m.metal.push_back(Tube({0, 0.055f, 0.18f}, 0.012f, 0.012f, kDark, Surface::None, {0, 0, 0}));         // valve
  m.metal.push_back(Box({0, 0.062f, 0.18f}, {0.04f, 0.006f, 0.008f}, Color{0.6f, 0.1f, 0.08f, 1}));
  if (level >= 2) m.metal.push_back(Tube({0.058f, -0.07f, 0.12f}, 0.032f, 0.2f, finish, kRusty));        // second tank
  if (level >= 4) m.metal.push_back(Box({0, 0.06f, 0.26f}, {0.016f, 0.02f, 0.12f}, kDark));              // heat shield
  m.furniture.push_back(Box({0, -0.035f, -0.02f}, {0.03f, 0.085f, 0.042f}, kGrip, {14, 0, 0}, kWood));   // grip
  m.furniture.push_back(Box({0, -0.03f, 0.3f}, {0.028f, 0.07f, 0.032f}, kGrip, {-6, 0, 0}, kWood));      // fore handle
  AddHand(m, {0, -0.035f, -0.025f}, 14);
  m.muzzle = {0, y, 0.42f};
  m.casings = false;
  m.flashSize = 0.05f;
  return m;
}

// Any kind not listed falls through to the flamethrower, but the tables indexed by kind elsewhere
// are not guarded in this way. WeaponTemplate therefore needs a kind from 0 to kWeaponKinds - 1,
// which the loop in WeaponGameplayLists provides.
Model ModelOf(int kind, int level) {
  switch (kind) {
    case kPistol: return Pistol(level);
    case kRifle: return Rifle(level);
    case kMachineGun: return MachineGun(level);
    case kRocketLauncher: return RocketLauncher(level);
    default: return FlameThrower(level);
  }
}

// The meshes of one kind and level, made once and shared while any weapon holds them.
struct ModelMeshes {
  MeshPtr metal, furniture;
};
// The caller has already built the model, since it needs the muzzle and port positions anyway;
// what the cache saves is combining the parts again and holding a second copy of the result. The
// key must cover everything that shapes the parts, so a builder that came to depend on more than
// kind and level would need a wider key.
ModelMeshes MeshesOf(int kind, int level, const Model& model) {
  static std::map<std::pair<int, int>, std::pair<std::weak_ptr<Mesh>, std::weak_ptr<Mesh>>> cache;
  // A missing entry is created with empty weak pointers, whose lock() gives null, so a first use
  // and an expired mesh take the same path below.
  auto& slot = cache[{kind, level}];
  ModelMeshes out{slot.first.lock(), slot.second.lock()};
  const std::string name = std::string(kItemNames[size_t(kind)]) + "_L" + std::to_string(level);
  // The assignment runs right to left: out.metal takes ownership first and the cache then only
  // observes it. Storing the new mesh straight in the weak pointer would destroy it at once. Metal
  // and furniture are tested separately because one may outlive the other.
  if (!out.metal) slot.first = out.metal = Mesh::Combine(model.metal, name + "Metal");
  if (!out.furniture) slot.second = out.furniture = Mesh::Combine(model.furniture, name + "Furniture");
  return out;
}

// The flash's picture: a hot core with six ragged tongues, white to orange to clear (64x64).
TexturePtr FlashTexture() {
  static std::weak_ptr<Texture2D> shared;
  if (auto t = shared.lock()) return t;
  auto tex = std::make_shared<Texture2D>();
  tex->name = "muzzle_flash";
  const int n = 64;
  tex->Resize(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The half-pixel step samples pixel centres, so u and v run evenly from -63/64 to 63/64 and
      // the picture is centred between pixels 31 and 32.
      const float u = (float(x) + 0.5f) / float(n) * 2 - 1, v = (float(y) + 0.5f) / float(n) * 2 - 1;
      const float r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
      // The absolute cosine of three times the angle peaks every 60 degrees, which gives the six
      // tongues, and the sixth power narrows them. The sine term scales them between 0.5 and 1
      // around the circle, so they come out uneven.
      const float tongues = std::pow(std::abs(std::cos(a * 3.0f)), 6.0f) * (0.75f + 0.25f * std::sin(a * 11.0f));
      const float core = std::exp(-r * r * 7.0f);
      // Halfway out along a tongue (r 0.5, angle 0) the core gives 0.17 and the tongue 0.75 * 0.5
      // * 1.1 = 0.41, so glow is about 0.59; between two tongues only the 0.17 remains. Past r 1
      // both fading terms are held at 0, which leaves the corners practically clear.
      const float glow = std::clamp(core + tongues * std::max(0.0f, 1 - r) * 1.1f + std::max(0.0f, 0.5f - r) * 0.9f, 0.0f, 1.0f);
      uint8_t* p = &tex->rgba[(size_t(y) * n + size_t(x)) * 4];
      p[0] = 255;
      // In the centre the sum reaches about 315, so the clamp is needed: converting a float
      // outside a byte's range is undefined. Green and blue both hit 255 there and make white,
      // while far out they sink towards 140 and 40, which is orange.
      p[1] = uint8_t(std::clamp(140.0f + 115.0f * core + 60.0f * glow, 0.0f, 255.0f));
      p[2] = uint8_t(std::clamp(40.0f + 215.0f * core, 0.0f, 255.0f));
      p[3] = uint8_t(glow * 255.0f);
    }
  shared = tex;
  return tex;
}

// The flash's shape, 1 m across (scaled per kind): a star facing back down the barrel and two
// crossed tongues along it, each drawn from both sides.
MeshPtr FlashMesh() {
  static std::weak_ptr<Mesh> shared;
  if (auto m = shared.lock()) return m;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "MuzzleFlash";
  // Corners go round the rim in order, a to d. Each call appends four vertices and twelve indices,
  // so the three calls give 12 vertices and 36 indices.
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
    // Taken before the new vertices are pushed, so the indices below point at this quad's own
    // corners: 0 for the first quad, 4 for the second, 8 for the third.
    const uint32_t base = uint32_t(mesh->vertices.size());
    const Vec3 p[4] = {a, b, c, d};
    const Vec2 uv[4] = {ua, ub, uc, ud};
    const Vec3 normal = glm::normalize(glm::cross(b - a, d - a));
    for (int i = 0; i < 4; ++i) {
      MeshVertex v;
      v.position = p[i];
      v.normal = normal;
      v.uv = uv[i];
      mesh->vertices.push_back(v);
    }
    // The first six indices are the front triangles and the last six the same triangles wound the
    // other way, which keeps the quad visible from behind even when back faces are culled. Both
    // sides share the one normal.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) mesh->indices.push_back(base + i);
  };
  quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1});
  // The tongues: the picture's right half, its centre at the muzzle, stretched 2.2 m ahead.
  const float len = 2.2f, w = 0.45f;
  // Picture u runs from 0.5 at the muzzle to 1 at the far end, so the hot core sits at the barrel
  // and the tongue fades to clear ahead of it. After scaling by flashSize, the pistol's tongue is
  // 2.2 * 0.13 = 0.29 m long.
  quad({-w, 0, 0}, {w, 0, 0}, {w, 0, len}, {-w, 0, len}, {0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0});
  quad({0, -w, 0}, {0, w, 0}, {0, w, len}, {0, -w, len}, {0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0});
  mesh->RecalculateBounds();
  shared = mesh;
  return mesh;
}

MaterialPtr FlashMaterial() {
  static std::weak_ptr<Material> shared;
  if (auto m = shared.lock()) return m;
  auto m = std::make_shared<Material>();
  m->name = "MuzzleFlash";
  m->unlit = true;
  m->additive = true;
  m->color = Color{1.0f, 0.9f, 0.7f, 1};
  // The material holds the texture, and FlashTexture keeps only a weak pointer to it, so both
  // disappear together once no flash uses the material.
  m->mainTexture = FlashTexture();
  shared = m;
  return m;
}

// Each call creates its own unit type and item type, so magazines of the same kind but different
// levels are separate objects even though they carry the same names. The level shows only in the
// magazine size: a level 3 pistol gets 12 + 3 * 2 = 18.
fps::ItemTypePtr MakeMagazine(int kind, int level) {
  const WeaponStats s = StatsFor(kind, level);
  auto units = std::make_shared<fps::UnitType>(fps::UnitType{std::string(kItemNames[size_t(kind)]) + "Ammo", -1});
  return std::make_shared<fps::ItemType>(fps::ItemType{kItemNames[size_t(kind)], units, s.magazine, true});
}

Template HitscanTemplate(float damage, float force) {
  // Damage and force are captured by value because the builder runs after this function has
  // returned, once for each bullet made from the template.
  return Template{"Bullet", [damage, force](GameObject& g) {
                    fps::HitscanBullet* b = g.AddComponent<fps::HitscanBullet>();
                    b->damage = damage;
                    b->force = force;
                    b->impactEvent = "bullet";
                  }};
}

// A blast's flash of light on the street (rocket and grenade blasts).
void AddBlastLight(GameObject& blast) {
  // Made a child of the blast, so it appears where the blast does, 0.6 m higher.
  GameObject& glow = blast.world().CreateObject("BlastLight", &blast.transform());
  glow.transform().SetLocalPosition(Vec3(0, 0.6f, 0));
  Light* light = glow.AddComponent<Light>();
  light->type = Light::Type::Point;
  light->color = Color{1.0f, 0.62f, 0.3f, 1};
  light->range = 14;
  fps::LightPulse* pulse = glow.AddComponent<fps::LightPulse>();
  pulse->peak = 4.5f;
  pulse->halfLife = 0.12f;
}

// The grenade: a segmented olive body, the fuse head, its spoon and pin ring.
std::vector<Part> GrenadeParts() {
  // These parts serve both the thrown grenade and the one held in the hand, so an edit changes
  // both. The origin is the centre of the body. The two dark bands have radius 0.0315, while the
  // body at their height is only about 0.029, so they stand out as ridges.
  const Color olive{0.26f, 0.31f, 0.18f, 1};
  std::vector<Part> p = {
      Ball({0, 0, 0}, {0.062f, 0.074f, 0.062f}, olive, kRusty),
      Tube({0, 0.012f, 0}, 0.0315f, 0.004f, Color{0.18f, 0.22f, 0.12f, 1}, kRusty, {0, 0, 0}),
      Tube({0, -0.012f, 0}, 0.0315f, 0.004f, Color{0.18f, 0.22f, 0.12f, 1}, kRusty, {0, 0, 0}),
      Tube({0, 0.043f, 0}, 0.012f, 0.018f, kDark, Surface::None, {0, 0, 0}),
      Box({0.012f, 0.03f, 0}, {0.008f, 0.05f, 0.014f}, kDark, {0, 0, -12}),
      Tube({-0.02f, 0.05f, 0}, 0.011f, 0.003f, Color{0.7f, 0.66f, 0.55f, 1}, Surface::None, {0, 0, 90})};
  return p;
}

Template RocketBlastTemplate(float damage, float radius) {
  // Carries all of the rocket's damage. The mask limits it to the enemy layer, and the sound is
  // played from here, which is why SetupWeaponImpacts registers "explosion" effects without one.
  return Template{"RocketBlast", [damage, radius](GameObject& g) {
                    fps::Explosion* e = g.AddComponent<fps::Explosion>();
                    e->damage = damage;
                    e->radius = radius;
                    e->force = 10;
                    e->mask = fps::LayerBit(fps::kEnemyLayer);  // the player's own rocket spares him
                    e->sound = content::Clip("explosion");
                    GameObject& smoke = g.world().CreateObject("Smoke", &g.transform());
                    ParticleSystem::MakeSmoke(*smoke.AddComponent<ParticleSystem>());
                    AddBlastLight(g);
                  }};
}

Template RocketTemplate(int level) {
  // Worked out once when the template is made, then captured by value and passed on to the nested
  // blast template. A level 4 rocket carries 120 + 4 * 30 = 240 damage over a radius of 4 + 4 *
  // 0.5 = 6 m.
  const float damage = StatsFor(kRocketLauncher, level).damage;
  const float radius = RocketBlastRadius(level);
  return Template{"Rocket", [damage, radius, level](GameObject& g) {
                    NewBulletFx* b = g.AddComponent<NewBulletFx>();
                    b->range = 400;
                    b->force = 20;
                    b->damage = 0;  // the blast deals the damage
                    // Selects the "explosion" entries that SetupWeaponImpacts registers for
                    // Default and Flesh. The two strings have to stay the same.
                    b->ImpactEvent() = "explosion";
                    b->spawnObject = RocketBlastTemplate(damage, radius);
                    g.AddComponent<AudioSource>()->spatialBlend = 1;
                    GameObject& body = g.world().CreateObject("RocketBody", &g.transform());
                    AddMesh(body,
                            Mesh::Combine({Tube({0, 0, 0}, 0.045f, 0.3f, FinishFor(level)),
                                           Tube({0, 0, 0.17f}, 0.03f, 0.05f, Color{0.8f, 0.2f, 0.1f, 1})},
                                          "Rocket"),
                            SharedModelMaterial());
                    GameObject& trail = g.world().CreateObject("Trail", &g.transform());
                    // The body is 0.3 long around the origin and so ends at -0.15; the smoke
                    // starts 3 cm behind that, and the half turn points it backwards.
                    trail.transform().SetLocalPosition(Vec3(0, 0, -0.18f));
                    trail.transform().SetLocalRotation(QuatFromEuler(Vec3(0, 180, 0)));
                    ParticleSystem::MakeSmoke(*trail.AddComponent<ParticleSystem>());
                  }};
}

Template FlameProjectileTemplate() {
  // The shot carries neither damage nor force, and the flamethrower's damage in kStats is 0 at
  // every level. The part that can hurt is the trigger box built in AddFlames.
  return Template{"FlameBullet", [](GameObject& g) {
                    FlameBulletFx* b = g.AddComponent<FlameBulletFx>();
                    b->range = 8;
                    b->force = 0;
                    b->damage = 0;
                    b->ImpactEvent() = "flame";
                    // Its hit starts nothing, so it removes itself.
                    g.AddComponent<DestroyObject>()->waitTime = 0.5f;
                  }};
}

// The flash at the barrel's tip: additive light drawn over the world with the model, and a
// short flare of real light on the weapon and the street around it. Hidden until a shot.
GameObject& AddMuzzleFlash(GameObject& model, const Model& m, int kind) {
  GameObject& flash = model.world().CreateObject("MuzzleFlash", &model.transform());
  flash.transform().SetLocalPosition(m.muzzle);
  fps::ImpactEffect* e = flash.AddComponent<fps::ImpactEffect>();
  e->kind = "muzzle";
  e->lifetime = 0;  // kept; the shooter shows and hides it
  // The scale is put on a child, so flashSize changes only the drawn shape and not the object that
  // carries the light.
  GameObject& shape = model.world().CreateObject("Shape", &flash.transform());
  shape.transform().SetLocalScale(Vec3(m.flashSize));
  AddMesh(shape, FlashMesh(), FlashMaterial(), true);
  Light* light = flash.AddComponent<Light>();
  light->type = Light::Type::Point;
  light->color = kind == kFlameThrower ? Color{1.0f, 0.55f, 0.2f, 1} : Color{1.0f, 0.72f, 0.38f, 1};
  light->range = kind == kRocketLauncher ? 9.0f : 6.5f;
  fps::LightPulse* pulse = flash.AddComponent<fps::LightPulse>();
  pulse->peak = kind == kRocketLauncher ? 4.0f : kind == kFlameThrower ? 0.8f : 2.6f;
  pulse->halfLife = 0.025f;
  // Switched off last, once the shape, light and pulse are in place. The same object is later
  // given to the shooter as muzzleFlash and to the view model as muzzle.
  flash.SetActive(false);
  return flash;
}

// A red laser-sight line from under the barrel to what the crosshair points at.
void AddLaserSight(GameObject& model, const Vec3& muzzle) {
  GameObject& sight = model.world().CreateObject("LaserSight", &model.transform());
  // Slightly below and behind the muzzle, which puts the start of the beam under the barrel and
  // not in the flash. The line gets two points here, but their positions are not set in this
  // function.
  sight.transform().SetLocalPosition(muzzle + Vec3(0, -0.03f, -0.05f));
  LineRenderer* line = sight.AddComponent<LineRenderer>();
  line->startWidth = line->endWidth = 0.006f;
  line->startColor = Color{1, 0.1f, 0.1f, 0.9f};
  line->endColor = Color{1, 0.1f, 0.1f, 0.3f};
  line->SetMaterial(GlowMaterial("LaserSight", Color{1, 0.1f, 0.1f, 1}));
  line->SetPositionCount(2);
  sight.AddComponent<Laser>();
}

// The flamethrower's first child: emitters and the damage trigger, both off until the trigger
// is pulled. The trigger keeps its place in front of the eye; the emitters follow the first-person
// model's nozzle (ViewModel::followMuzzle) and light the street while they burn.
GameObject& AddFlames(GameObject& root, const Vec3& at, int level) {
  World& w = root.world();
  GameObject& flames = w.CreateObject("Flames", &root.transform());
  flames.transform().SetLocalPosition(at);
  ControlParticleSystem* control = flames.AddComponent<ControlParticleSystem>();
  for (int i = 0; i < 2; ++i) {
    GameObject& jet = w.CreateObject(i == 0 ? "FlameJet" : "FlameCore", &flames.transform());
    ParticleSystem* ps = jet.AddComponent<ParticleSystem>();
    ParticleSystem::MakeFlames(*ps);
    // Particles reach about the trigger's length.
    const float speed = FlameLength(level) / ps->main.startLifetime.max;
    // The lower bound spreads the particles along the jet. The second emitter allows slower ones
    // and has half the cone angle, so it stays closer to the nozzle as a narrow core.
    ps->main.startSpeed = {speed * (i == 0 ? 0.8f : 0.6f), speed};
    if (i == 1) ps->shape.angle *= 0.5f;
    ps->emission.enabled = false;
    control->listparticle.push_back(ps->self<ParticleSystem>());
    // Only the outer jet carries a light, so one flame does not light the street twice. FireLight
    // is given this emitter as its source.
    if (i == 0) {
      Light* light = jet.AddComponent<Light>();
      light->type = Light::Type::Point;
      light->color = Color{1.0f, 0.55f, 0.22f, 1};
      light->range = 8 + FlameLength(level) * 0.5f;
      light->flicker = 0.35f;
      light->flickerSpeed = 14;
      fps::FireLight* fire = jet.AddComponent<fps::FireLight>();
      fire->source = ps->self<ParticleSystem>();
      fire->intensity = 2.2f;
    }
  }
  GameObject& trigger = w.CreateObject("FlameTrigger", &flames.transform());
  trigger.layer = fps::kIgnoreRaycastLayer;  // crosshair and bullet rays pass through the flame
  const float length = FlameLength(level);
  BoxCollider* box = trigger.AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(0.8f + 0.1f * float(level), 1.0f, length);
  // Shifting the centre by half the length makes the box begin at the nozzle and not reach back
  // behind the player. At level 2 it is 1.0 wide, 1.0 high and 5.5 long, centred 2.75 m ahead.
  box->center = Vec3(0, 0, length * 0.5f);
  box->SetEnabled(false);
  trigger.AddComponent<DamageONcollision>();
  // The control component gets both emitters and this trigger, so flames and damage volume can be
  // switched from one place. Both start disabled.
  control->colliderObject = trigger.self();
  return flames;
}

// The pistol uses the plain shooter, the flamethrower its own, and rifle, machine gun and rocket
// launcher the extended one. The result comes back as the common base type, which lets
// WeaponTemplate set the shared fields once for all kinds; the object owns the component.
fps::WeaponShooter* AddShooter(GameObject& root, int kind) {
  switch (kind) {
    case kPistol:
      return root.AddComponent<fps::WeaponShooter>();
    case kFlameThrower:
      return root.AddComponent<CustomWeapoShooterForFlameThrowner>();
    default: {
      Fp_WeaponShooterExtended* s = root.AddComponent<Fp_WeaponShooterExtended>();
      // From the visible muzzle, still on the crosshair point.
      s->projectileOffset = kind == kRocketLauncher ? Vec3(0.22f, -0.15f, 0.9f) : Vec3(0.2f, -0.15f, 0.8f);
      return s;
    }
  }
}

Template WeaponTemplate(int kind, int level, const fps::ItemTypePtr& magazine) {
  const std::string name = std::string(kItemNames[size_t(kind)]) + "_L" + std::to_string(level);
  // The magazine pointer is captured, so every weapon built from this template refers to the same
  // item type. Stats and model are worked out again for each weapon built, while the combined
  // meshes come from the cache.
  return Template{name, [kind, level, magazine](GameObject& root) {
                    World& w = root.world();
                    const WeaponStats s = StatsFor(kind, level);
                    AudioSource* audio = root.AddComponent<AudioSource>();
                    audio->outputGroup = "SFX";
                    audio->volume = kind == kFlameThrower ? 0.5f : 1.0f;  // flame bursts overlap

                    // The flamethrower's flames must be the first child.
                    const Model m = ModelOf(kind, level);
                    // Has to come before the Model and MuzzlePoint objects are created, because
                    // children are kept in order of creation. The pointer stays null for the other
                    // kinds and is tested again further down.
                    GameObject* flames = kind == kFlameThrower ? &AddFlames(root, kShotOrigin + kShotMuzzle[size_t(kind)], level) : nullptr;
                    GameObject& model = w.CreateObject("Model", &root.transform());
                    const Hold& hold = kHold[size_t(kind)];
                    // Until the view model places it: the rest pose, the camera taken 0.1 m above the root.
                    model.transform().SetLocalPosition(hold.position + Vec3(0, 0.1f, 0));
                    model.transform().SetLocalRotation(QuatFromEuler(hold.euler));
                    const ModelMeshes meshes = MeshesOf(kind, level, m);
                    AddMesh(model, meshes.metal, MetalMaterial(), true);
                    // A child of the model, so the wood and the hand move with the metal when the
                    // view model kicks or sways.
                    GameObject& furniture = w.CreateObject("Furniture", &model.transform());
                    AddMesh(furniture, meshes.furniture, FurnitureMaterial(), true);
                    GameObject& flash = AddMuzzleFlash(model, m, kind);
                    if (kind == kRifle && level >= 3) AddLaserSight(model, m.muzzle);
                    // Projectiles that start from the muzzle (the rocket) start from the fixed one.
                    GameObject& shotMuzzle = w.CreateObject("MuzzlePoint", &root.transform());
                    // For the rocket launcher this gives (0.22, -0.15, 0.98). It hangs from the
                    // root and not from the model, so the kick of the first-person weapon does not
                    // shift where rockets start.
                    shotMuzzle.transform().SetLocalPosition(kShotOrigin + kShotMuzzle[size_t(kind)]);
                    fps::ViewModel* view = model.AddComponent<fps::ViewModel>();
                    view->restPosition = hold.position;
                    view->restEuler = hold.euler;
                    view->kickBack = hold.kickBack;
                    view->kickPitch = hold.kickPitch;
                    view->muzzle = flash.self();
                    // True for the pistol, rifle and machine gun, the three kinds that fire the
                    // hitscan bullet. The rocket has a visible body and the flamethrower its own
                    // particles.
                    view->tracers = kind != kRocketLauncher && kind != kFlameThrower;
                    view->followAhead = 0.3f;  // the jet leaves a hand's width past the nozzle
                    if (m.casings) {
                      GameObject& port = w.CreateObject("EjectionPort", &model.transform());
                      port.transform().SetLocalPosition(m.ejectionPort);
                      view->ejectionPort = port.self();
                      view->casingScale = m.casingScale;
                    }
                    // Picks the two emitters and leaves out the damage trigger, which has no
                    // particle system. The trigger therefore keeps its fixed place while the
                    // visible fire moves with the nozzle.
                    if (flames)
                      for (Transform* t : flames->transform().children())
                        if (t->gameObject().GetComponent<ParticleSystem>()) view->followMuzzle.push_back(t->gameObject().self());

                    fps::WeaponShooter* shooter = AddShooter(root, kind);
                    shooter->itemType = magazine;
                    shooter->mode = s.fullAuto ? fps::WeaponShooter::Mode::FullAuto : fps::WeaponShooter::Mode::SemiAuto;
                    shooter->fireRate = s.fireRate;
                    shooter->reloadDuration = s.reloadSeconds;
                    shooter->spread = s.spread;
                    shooter->recoil = Vec2(s.recoilUp, s.recoilSide);
                    shooter->autoReload = true;
                    shooter->muzzleFlash = flash.self();
                    shooter->muzzlePoint = shotMuzzle.self();
                    shooter->fireSound = content::Clip(kFireClips[size_t(kind)]);
                    shooter->dryFireSound = kind == kFlameThrower ? nullptr : content::Clip("dry_fire");
                    shooter->reloadSound = content::Clip("reload");
                    shooter->audioSource = audio->self<AudioSource>();
                    // The default covers the three hitscan kinds, whose push grows from 2 at level
                    // 0 to 4 at level 4. RocketTemplate looks up its own damage, so s.damage is
                    // passed on only in that default case.
                    switch (kind) {
                      case kRocketLauncher: shooter->projectileTemplate = RocketTemplate(level); break;
                      case kFlameThrower: shooter->projectileTemplate = FlameProjectileTemplate(); break;
                      default: shooter->projectileTemplate = HitscanTemplate(s.damage, 2 + 0.5f * float(level));
                    }
                    root.AddComponent<CrosshairCustom>();
                    root.AddComponent<weaponGetffire>();
                  }};
}

}  // namespace

// Linear in the level, with floors for values that shrink. A level 3 pistol has damage 25 + 15 =
// 40, fire rate 3 + 1.2 = 4.2 and reload 1.2 - 0.15 = 1.05 s. Kinds outside the table are clamped
// to its ends and negative levels count as 0; there is no upper limit on the level.
WeaponStats StatsFor(int weaponType, int level) {
  const StatsRow& row = kStats[size_t(std::clamp(weaponType, 0, kWeaponKinds - 1))];
  const float l = float(std::max(0, level));
  WeaponStats s;
  s.damage = row.base.damage + row.perLevel.damage * l;
  s.fireRate = row.base.fireRate + row.perLevel.fireRate * l;
  s.magazine = row.base.magazine + row.perLevel.magazine * int(l);
  // Pistol and rifle reach this floor at level 12, as 1.2 - 12 * 0.05 and 1.8 - 12 * 0.1 are both
  // 0.6. Without it a high enough level would give a negative time.
  s.reloadSeconds = std::max(0.6f, row.base.reloadSeconds + row.perLevel.reloadSeconds * l);
  s.spread = std::max(0.0f, row.base.spread + row.perLevel.spread * l);
  s.recoilUp = std::max(0.05f, row.base.recoilUp + row.perLevel.recoilUp * l);
  s.recoilSide = std::max(0.0f, row.base.recoilSide + row.perLevel.recoilSide * l);
  s.fullAuto = row.base.fullAuto;
  return s;
}

// Metres of flame: 4 at level 0 and 7 at level 4. Particle speed, light range and the damage box
// all derive from it in AddFlames, which keeps the fire on screen and the area that hurts in
// agreement.
float FlameLength(int level) { return 4.0f + 0.75f * float(std::max(0, level)); }
float RocketBlastRadius(int level) { return 4.0f + 0.5f * float(std::max(0, level)); }

// Effects are stored per world under a pair of surface and event, so each new world needs its own
// call. Calling it again for the same world simply overwrites the same four entries.
void SetupWeaponImpacts(World& world) {
  fps::SurfaceManager& surfaces = fps::SurfaceManager::Of(world);
  fps::SurfaceEffect flesh;
  flesh.spawnDecal = false;  // no bullet holes on zombies
  flesh.sound = content::Clip("impact_flesh");
  surfaces.effects[{"Flesh", ""}] = flesh;
  fps::SurfaceEffect hard;
  hard.sound = content::Clip("impact_hard");
  surfaces.effects[{"Default", ""}] = hard;
  fps::SurfaceEffect blast;  // the rocket's blast carries its own sound
  blast.spawnDecal = false;
  surfaces.effects[{"Default", "explosion"}] = blast;
  surfaces.effects[{"Flesh", "explosion"}] = blast;
}

}  // namespace weapons

std::vector<std::vector<Template>> WeaponGameplayLists(int levels) {
  // At least one level is always built, so each inner list has a first element even when the
  // caller passes 0 or less. The result is read as lists[kind][level].
  levels = std::max(1, levels);
  std::vector<std::vector<Template>> lists(weapons::kWeaponKinds);
  for (int kind = 0; kind < weapons::kWeaponKinds; ++kind)
    for (int level = 0; level < levels; ++level)
      lists[size_t(kind)].push_back(weapons::WeaponTemplate(kind, level, weapons::MakeMagazine(kind, level)));
  return lists;
}

Template GrenadeTemplate() {
  return Template{"Granade", [](GameObject& g) {
                    fps::Grenade* grenade = g.AddComponent<fps::Grenade>();
                    grenade->explosionTemplate = Template{"GranadeBlast", [](GameObject& b) {
                                                            // The mask is left at its default here, whereas the
                                                            // rocket's blast narrows it to enemies. Radius and
                                                            // damage are fixed, because grenades have no upgrade
                                                            // levels.
                                                            fps::Explosion* e = b.AddComponent<fps::Explosion>();
                                                            e->radius = 6;
                                                            e->damage = 120;
                                                            e->sound = content::Clip("explosion");
                                                            GameObject& smoke = b.world().CreateObject("Smoke", &b.transform());
                                                            ParticleSystem::MakeSmoke(*smoke.AddComponent<ParticleSystem>());
                                                            weapons::AddBlastLight(b);
                                                          }};
                    // The static belongs to the builder's body, so grenades from any template this
                    // function returns share one mesh while at least one of them exists.
                    static std::weak_ptr<Mesh> shared;
                    MeshPtr mesh = shared.lock();
                    if (!mesh) shared = mesh = Mesh::Combine(weapons::GrenadeParts(), "Granade");
                    weapons::AddMesh(g, mesh, weapons::MetalMaterial());
                  }};
}

Template GrenadeInHandTemplate(const fps::UnitTypePtr& grenadeUnit) {
  return Template{"GranadeInHand", [grenadeUnit](GameObject& root) {
                    fps::GrenadeThrower* thrower = root.AddComponent<fps::GrenadeThrower>();
                    // The same unit object the caller passed in, not a copy, so the thrower and
                    // whoever else holds that pointer refer to one ammunition type.
                    thrower->grenadeUnit = grenadeUnit;
                    thrower->grenadeTemplate = GrenadeTemplate();
                    // The grenade in the gloved hand, lower right; it swings out when thrown.
                    static std::weak_ptr<Mesh> shared;
                    MeshPtr mesh = shared.lock();
                    if (!mesh) {
                      // Starts from the thrown grenade's parts and adds the glove around them, so
                      // the held one matches what leaves the hand. Everything is merged into one
                      // mesh, which is why glove and sleeve are drawn with the metal material
                      // here, unlike on the guns.
                      std::vector<Mesh::Part> parts = weapons::GrenadeParts();
                      const Color glove = weapons::kGlove;
                      parts.push_back(weapons::Box({0.004f, -0.028f, -0.004f}, {0.07f, 0.04f, 0.068f}, glove, {0, 0, 8}));
                      // Three bars stacked 0.017 apart but only 0.015 high, at y -0.018, -0.001
                      // and 0.016, so a 2 mm gap separates the fingers.
                      for (int i = 0; i < 3; ++i)  // fingers over the front
                        parts.push_back(weapons::Box({-0.004f + 0.0f * float(i), -0.018f + 0.017f * float(i), 0.03f},
                                                     {0.058f, 0.015f, 0.018f}, glove, {0, 0, 8}));
                      parts.push_back(weapons::Box({-0.034f, 0.0f, 0.006f}, {0.016f, 0.045f, 0.02f}, glove, {0, 0, -20}));  // thumb
                      parts.push_back(weapons::Tube({0.03f, -0.09f, -0.1f}, 0.04f, 0.22f, weapons::kSleeve, weapons::kCloth, {60, -15, 0}));
                      shared = mesh = Mesh::Combine(parts, "GranadeInHand");
                    }
                    GameObject& hand = root.world().CreateObject("GranadeModel", &root.transform());
                    hand.transform().SetLocalPosition(Vec3(0.2f, -0.12f, 0.3f));
                    weapons::AddMesh(hand, mesh, weapons::MetalMaterial(), true);
                    hand.AddComponent<GranadeShowinHand>();
                    fps::ViewModel* view = hand.AddComponent<fps::ViewModel>();
                    view->restPosition = Vec3(0.16f, -0.12f, 0.3f);  // about x 76 %, y 85 % of the screen
                    view->restEuler = Vec3(-10, -20, 0);
                    // The grenade hand shares the ViewModel component with the guns but fires no
                    // bullets. No muzzle or ejection port is assigned to it either.
                    view->tracers = false;
                  }};
}
