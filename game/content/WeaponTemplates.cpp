#include "game/content/WeaponTemplates.h"

#include <algorithm>
#include <array>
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
#include "kits/fps/projectiles.h"
#include "kits/fps/weapons.h"

using namespace ash;

namespace weapons {

namespace {

enum Kind { kPistol = 0, kRifle = 1, kMachineGun = 2, kRocketLauncher = 3, kFlameThrower = 4 };

// Level 0 values and the change per upgrade level; floors keep high levels sane.
struct StatsRow {
  WeaponStats base;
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

const std::array<const char*, kWeaponKinds> kItemNames = {"Pistol", "Rifle", "Machinegun", "RocketLauncher",
                                                           "Flamethrowner"};
const std::array<const char*, kWeaponKinds> kFireClips = {"shot_pistol", "shot_rifle", "shot_machinegun",
                                                           "shot_rocket", "flame"};

// The finish of each upgrade level: from plain gunmetal to gold; levels past the list reuse the
// last finish.
const std::array<Color, 5> kFinish = {Color{0.32f, 0.33f, 0.35f, 1}, Color{0.36f, 0.40f, 0.26f, 1},
                                      Color{0.62f, 0.52f, 0.36f, 1}, Color{0.24f, 0.34f, 0.56f, 1},
                                      Color{0.86f, 0.70f, 0.24f, 1}};
const Color kDark{0.12f, 0.12f, 0.13f, 1};
const Color kGrip{0.22f, 0.15f, 0.10f, 1};

Color FinishFor(int level) { return kFinish[size_t(std::clamp(level, 0, int(kFinish.size()) - 1))]; }

// Where the model sits in the weapon root's space (right, down, forward of the eye), metres.
constexpr Vec3 kModelOffset{0.22f, -0.2f, 0.42f};

MaterialPtr SharedModelMaterial() {
  auto m = std::make_shared<Material>();
  m->name = "WeaponModel";  // vertex colours carry the look
  return m;
}

MaterialPtr GlowMaterial(const std::string& name, Color color) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = color;
  m->emissionColor = color;
  m->unlit = true;
  return m;
}

void AddMesh(GameObject& g, MeshPtr mesh, const MaterialPtr& material) {
  MeshRenderer* r = g.AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetMaterial(material);
}

using Part = Mesh::Part;
Part Box(Vec3 at, Vec3 size, Color c, Vec3 euler = Vec3(0.0f)) { return {Mesh::Box(), TRS(at, euler, size), c}; }
Part Tube(Vec3 at, float radius, float length, Color c) {
  // Cylinders run along y; turned to run along +z.
  return {Mesh::Cylinder(0.5f, 1.0f, 10), TRS(at, Vec3(90, 0, 0), Vec3(radius * 2, length, radius * 2)), c};
}

// The programmer-art model of one kind at one level, in the model's space (+z towards the
// muzzle, origin at the grip). Returns the muzzle's position in the same space.
Vec3 ModelParts(int kind, int level, std::vector<Part>& parts) {
  const Color finish = FinishFor(level);
  switch (kind) {
    case kPistol:
      parts.push_back(Box({0, 0.03f, 0.06f}, {0.04f, 0.05f, 0.2f}, finish));
      parts.push_back(Box({0, -0.04f, 0}, {0.035f, 0.1f, 0.05f}, kGrip, {15, 0, 0}));
      if (level >= 2) parts.push_back(Box({0, 0.065f, 0.1f}, {0.012f, 0.015f, 0.03f}, kDark));  // sight
      if (level >= 3) parts.push_back(Tube({0, 0.03f, 0.2f}, 0.018f, 0.08f, kDark));           // compensator
      if (level >= 4) parts.push_back(Box({0, -0.005f, 0.12f}, {0.03f, 0.02f, 0.06f}, kDark));  // rail light
      return {0, 0.03f, 0.16f + (level >= 3 ? 0.08f : 0.0f)};
    case kRifle:
      parts.push_back(Box({0, 0.02f, 0.1f}, {0.05f, 0.07f, 0.36f}, finish));
      parts.push_back(Tube({0, 0.03f, 0.36f}, 0.014f, 0.2f, kDark));
      parts.push_back(Box({0, -0.06f, 0.12f}, {0.03f, 0.12f, 0.05f}, kDark, {-10, 0, 0}));  // magazine
      parts.push_back(Box({0, -0.05f, -0.02f}, {0.035f, 0.09f, 0.05f}, kGrip, {15, 0, 0}));
      parts.push_back(Box({0, 0.0f, -0.15f}, {0.04f, 0.07f, 0.16f}, finish));                // stock
      if (level >= 2) parts.push_back(Tube({0, 0.085f, 0.1f}, 0.018f, 0.12f, kDark));        // scope
      if (level >= 4) parts.push_back(Box({0, -0.02f, 0.3f}, {0.02f, 0.06f, 0.02f}, kDark)); // fore grip
      return {0, 0.03f, 0.46f};
    case kMachineGun:
      parts.push_back(Box({0, 0.02f, 0.1f}, {0.08f, 0.09f, 0.42f}, finish));
      parts.push_back(Tube({0, 0.03f, 0.42f}, 0.022f, 0.3f, kDark));
      parts.push_back(Box({0.0f, -0.07f, 0.1f}, {0.09f, 0.09f, 0.1f}, kDark));               // drum
      parts.push_back(Box({0, -0.05f, -0.04f}, {0.04f, 0.09f, 0.05f}, kGrip, {15, 0, 0}));
      parts.push_back(Box({0, 0.0f, -0.17f}, {0.05f, 0.08f, 0.16f}, finish));
      if (level >= 1) parts.push_back(Box({0, -0.03f, 0.5f}, {0.12f, 0.01f, 0.01f}, kDark)); // bipod
      if (level >= 3) parts.push_back(Tube({0, 0.075f, 0.3f}, 0.03f, 0.25f, finish));       // heat shield
      return {0, 0.03f, 0.57f};
    case kRocketLauncher:
      parts.push_back(Tube({0, 0.05f, 0.15f}, 0.06f + 0.004f * float(level), 0.8f, finish));
      parts.push_back(Box({0, -0.04f, 0.05f}, {0.04f, 0.1f, 0.05f}, kGrip, {15, 0, 0}));
      parts.push_back(Box({0.07f, 0.09f, 0.1f}, {0.03f, 0.05f, 0.1f}, kDark));                 // sight
      if (level >= 2) parts.push_back(Tube({0, 0.05f, 0.56f}, 0.075f, 0.04f, kDark));         // front ring
      if (level >= 4) parts.push_back(Tube({0, 0.05f, -0.26f}, 0.08f, 0.06f, kDark));         // rear flare
      return {0, 0.05f, 0.56f};
    default:  // flamethrower
      parts.push_back(Box({0, 0.02f, 0.12f}, {0.06f, 0.07f, 0.4f}, finish));
      parts.push_back(Tube({0, 0.02f, 0.4f}, 0.02f + 0.003f * float(level), 0.18f, kDark));
      parts.push_back(Tube({0, -0.08f, 0.12f}, 0.05f, 0.22f, Color{0.6f, 0.12f, 0.08f, 1}));  // fuel tank
      parts.push_back(Box({0, -0.05f, -0.02f}, {0.035f, 0.09f, 0.05f}, kGrip, {15, 0, 0}));
      if (level >= 2) parts.push_back(Tube({0.05f, -0.08f, 0.12f}, 0.035f, 0.2f, finish));     // second tank
      if (level >= 4) parts.push_back(Box({0, 0.07f, 0.2f}, {0.02f, 0.03f, 0.2f}, kDark));      // pilot line
      return {0, 0.02f, 0.5f};
  }
}

fps::ItemTypePtr MakeMagazine(int kind, int level) {
  const WeaponStats s = StatsFor(kind, level);
  auto units = std::make_shared<fps::UnitType>(fps::UnitType{std::string(kItemNames[size_t(kind)]) + "Ammo", -1});
  return std::make_shared<fps::ItemType>(fps::ItemType{kItemNames[size_t(kind)], units, s.magazine, true});
}

Template HitscanTemplate(float damage, float force) {
  return Template{"Bullet", [damage, force](GameObject& g) {
                    fps::HitscanBullet* b = g.AddComponent<fps::HitscanBullet>();
                    b->damage = damage;
                    b->force = force;
                    b->impactEvent = "bullet";
                  }};
}

Template RocketBlastTemplate(float damage, float radius) {
  return Template{"RocketBlast", [damage, radius](GameObject& g) {
                    fps::Explosion* e = g.AddComponent<fps::Explosion>();
                    e->damage = damage;
                    e->radius = radius;
                    e->force = 10;
                    e->mask = fps::LayerBit(fps::kEnemyLayer);  // the player's own rocket spares him
                    e->sound = content::Clip("explosion");
                    GameObject& smoke = g.world().CreateObject("Smoke", &g.transform());
                    ParticleSystem::MakeSmoke(*smoke.AddComponent<ParticleSystem>());
                  }};
}

Template RocketTemplate(int level) {
  const float damage = StatsFor(kRocketLauncher, level).damage;
  const float radius = RocketBlastRadius(level);
  return Template{"Rocket", [damage, radius, level](GameObject& g) {
                    NewBulletFx* b = g.AddComponent<NewBulletFx>();
                    b->range = 400;
                    b->force = 20;
                    b->damage = 0;  // the blast deals the damage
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
                    trail.transform().SetLocalPosition(Vec3(0, 0, -0.18f));
                    trail.transform().SetLocalRotation(QuatFromEuler(Vec3(0, 180, 0)));
                    ParticleSystem::MakeSmoke(*trail.AddComponent<ParticleSystem>());
                  }};
}

Template FlameProjectileTemplate() {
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

void AddMuzzleFlash(GameObject& model, const Vec3& at, int kind) {
  GameObject& flash = model.world().CreateObject("MuzzleFlash", &model.transform());
  flash.transform().SetLocalPosition(at);
  fps::ImpactEffect* e = flash.AddComponent<fps::ImpactEffect>();
  e->kind = "muzzle";
  e->lifetime = 0;  // kept; the shooter shows and hides it
  const float size = kind == kRocketLauncher ? 0.12f : kind == kMachineGun ? 0.08f : 0.05f;
  AddMesh(flash, Mesh::Sphere(size, 8), GlowMaterial("MuzzleFlash", Color{1.0f, 0.8f, 0.35f, 1}));
  flash.SetActive(false);
}

// A red laser-sight line from under the barrel to what the crosshair points at.
void AddLaserSight(GameObject& model, const Vec3& muzzle) {
  GameObject& sight = model.world().CreateObject("LaserSight", &model.transform());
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
// is pulled.
void AddFlames(GameObject& root, const Vec3& nozzle, int level) {
  World& w = root.world();
  GameObject& flames = w.CreateObject("Flames", &root.transform());
  flames.transform().SetLocalPosition(nozzle);
  ControlParticleSystem* control = flames.AddComponent<ControlParticleSystem>();
  for (int i = 0; i < 2; ++i) {
    GameObject& jet = w.CreateObject(i == 0 ? "FlameJet" : "FlameCore", &flames.transform());
    ParticleSystem* ps = jet.AddComponent<ParticleSystem>();
    ParticleSystem::MakeFlames(*ps);
    // Particles reach about the trigger's length.
    const float speed = FlameLength(level) / ps->main.startLifetime.max;
    ps->main.startSpeed = {speed * (i == 0 ? 0.8f : 0.6f), speed};
    if (i == 1) ps->shape.angle *= 0.5f;
    ps->emission.enabled = false;
    control->listparticle.push_back(ps->self<ParticleSystem>());
  }
  GameObject& trigger = w.CreateObject("FlameTrigger", &flames.transform());
  trigger.layer = fps::kIgnoreRaycastLayer;  // crosshair and bullet rays pass through the flame
  const float length = FlameLength(level);
  BoxCollider* box = trigger.AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(0.8f + 0.1f * float(level), 1.0f, length);
  box->center = Vec3(0, 0, length * 0.5f);
  box->SetEnabled(false);
  trigger.AddComponent<DamageONcollision>();
  control->colliderObject = trigger.self();
}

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
  return Template{name, [kind, level, magazine](GameObject& root) {
                    World& w = root.world();
                    const WeaponStats s = StatsFor(kind, level);
                    AudioSource* audio = root.AddComponent<AudioSource>();
                    audio->outputGroup = "SFX";
                    audio->volume = kind == kFlameThrower ? 0.5f : 1.0f;  // flame bursts overlap

                    // The flamethrower's flames must be the first child.
                    std::vector<Part> parts;
                    const Vec3 muzzle = ModelParts(kind, level, parts);
                    if (kind == kFlameThrower) AddFlames(root, kModelOffset + muzzle, level);
                    GameObject& model = w.CreateObject("Model", &root.transform());
                    model.transform().SetLocalPosition(kModelOffset);
                    AddMesh(model, Mesh::Combine(parts, root.name + "Model"), SharedModelMaterial());
                    AddMuzzleFlash(model, muzzle, kind);
                    if (kind == kRifle && level >= 3) AddLaserSight(model, muzzle);

                    fps::WeaponShooter* shooter = AddShooter(root, kind);
                    shooter->itemType = magazine;
                    shooter->mode = s.fullAuto ? fps::WeaponShooter::Mode::FullAuto : fps::WeaponShooter::Mode::SemiAuto;
                    shooter->fireRate = s.fireRate;
                    shooter->reloadDuration = s.reloadSeconds;
                    shooter->spread = s.spread;
                    shooter->recoil = Vec2(s.recoilUp, s.recoilSide);
                    shooter->autoReload = true;
                    shooter->muzzleFlash = model.transform().Find("MuzzleFlash")->gameObject().self();
                    shooter->fireSound = content::Clip(kFireClips[size_t(kind)]);
                    shooter->dryFireSound = kind == kFlameThrower ? nullptr : content::Clip("dry_fire");
                    shooter->reloadSound = content::Clip("reload");
                    shooter->audioSource = audio->self<AudioSource>();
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

WeaponStats StatsFor(int weaponType, int level) {
  const StatsRow& row = kStats[size_t(std::clamp(weaponType, 0, kWeaponKinds - 1))];
  const float l = float(std::max(0, level));
  WeaponStats s;
  s.damage = row.base.damage + row.perLevel.damage * l;
  s.fireRate = row.base.fireRate + row.perLevel.fireRate * l;
  s.magazine = row.base.magazine + row.perLevel.magazine * int(l);
  s.reloadSeconds = std::max(0.6f, row.base.reloadSeconds + row.perLevel.reloadSeconds * l);
  s.spread = std::max(0.0f, row.base.spread + row.perLevel.spread * l);
  s.recoilUp = std::max(0.05f, row.base.recoilUp + row.perLevel.recoilUp * l);
  s.recoilSide = std::max(0.0f, row.base.recoilSide + row.perLevel.recoilSide * l);
  s.fullAuto = row.base.fullAuto;
  return s;
}

float FlameLength(int level) { return 4.0f + 0.75f * float(std::max(0, level)); }
float RocketBlastRadius(int level) { return 4.0f + 0.5f * float(std::max(0, level)); }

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
                                                            fps::Explosion* e = b.AddComponent<fps::Explosion>();
                                                            e->radius = 6;
                                                            e->damage = 120;
                                                            e->sound = content::Clip("explosion");
                                                            GameObject& smoke = b.world().CreateObject("Smoke", &b.transform());
                                                            ParticleSystem::MakeSmoke(*smoke.AddComponent<ParticleSystem>());
                                                          }};
                    weapons::AddMesh(g, Mesh::Combine({{Mesh::Sphere(0.05f, 10), Mat4(1.0f), Color{0.25f, 0.3f, 0.2f, 1}},
                                              weapons::Box({0, 0.05f, 0}, {0.02f, 0.03f, 0.02f}, weapons::kDark)},
                                             "Granade"),
                            weapons::SharedModelMaterial());
                  }};
}

Template GrenadeInHandTemplate(const fps::UnitTypePtr& grenadeUnit) {
  return Template{"GranadeInHand", [grenadeUnit](GameObject& root) {
                    fps::GrenadeThrower* thrower = root.AddComponent<fps::GrenadeThrower>();
                    thrower->grenadeUnit = grenadeUnit;
                    thrower->grenadeTemplate = GrenadeTemplate();
                    GameObject& hand = root.world().CreateObject("GranadeModel", &root.transform());
                    hand.transform().SetLocalPosition(Vec3(0.2f, -0.22f, 0.38f));
                    weapons::AddMesh(hand, Mesh::Sphere(0.05f, 10), weapons::SharedModelMaterial());
                    hand.AddComponent<GranadeShowinHand>();
                  }};
}
