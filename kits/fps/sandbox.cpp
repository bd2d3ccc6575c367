/*
 * Builds a playable shooting range entirely from code: ground and walls, a player with three
 * weapons and on-screen controls, and four targets that a shared respawner looks after.
 * BuildKitSandbox is the entry point, reached through the scene name that RegisterKitSandbox sets
 * up. It makes sure physics is there, then builds the range, the player and the targets in turn.
 * Hits are decided by plain box colliders, while the visible shapes are separate meshes fitted to
 * the same coordinates, so a change to one needs a matching change to the other.
 */
#include "kits/fps/sandbox.h"

#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/damage.h"
#include "kits/fps/projectiles.h"
#include "kits/fps/weapons.h"

namespace ash::fps {

namespace {

constexpr int kGroundLayer = 9;

// A short decaying noise burst; `seed` keeps each sound distinct without touching the game's
// random sequence.
AudioClipPtr Burst(const std::string& name, float seconds, float pitch, uint32_t seed) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  const int n = int(seconds * float(clip->sampleRate));
  clip->samples.resize(size_t(n));
  uint32_t s = seed;
  float low = 0;
  for (int i = 0; i < n; ++i) {
    // A linear congruential step; unsigned overflow wraps, so a seed gives the same sound on each
    // run.
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits, scaled to [-1, 1).
    const float noise = float(s >> 8) / float(1u << 24) * 2 - 1;
    low += (noise - low) * pitch;  // one-pole filter: lower pitch, duller sound
    // Fades from 1 to about 0.0025 at the last sample, so the clip does not end in a click.
    const float env = std::exp(-6.0f * float(i) / float(n));
    clip->samples[size_t(i)] = low * env * 0.8f;
  }
  return clip;
}

void AddBox(GameObject& g, const Vec3& size) {
  g.AddComponent<BoxCollider>()->size = size;
}

// `at` is in the gun's coordinates. The flash is handed back inactive and stays hidden until
// something activates it.
GameObject& AddMuzzle(World& world, GameObject& gun, const Vec3& at) {
  GameObject& flash = world.CreateObject("MuzzleFlash", &gun.transform());
  flash.transform().SetLocalPosition(at);
  ImpactEffect* e = flash.AddComponent<ImpactEffect>();
  e->kind = "muzzle";
  e->lifetime = 0;  // kept; the shooter shows and hides it
  flash.SetActive(false);
  return flash;
}

Template BulletTemplate(float damage, float force) {
  // Damage and force are captured by value, because the template runs for later shots, long after
  // this function has returned. Range and mask keep HitscanBullet's defaults.
  return Template{"KitBullet", [damage, force](GameObject& g) {
                    HitscanBullet* b = g.AddComponent<HitscanBullet>();
                    b->damage = damage;
                    b->force = force;
                  }};
}

// --- the range's looks (drawn only; the colliders are the boxes above) ---

const Color kSteel{0.22f, 0.22f, 0.24f, 1};

// A drawn child of `part` carrying `mesh`; the parts' colours and surfaces are in the mesh.
void AddDrawn(World& world, GameObject& part, const MeshPtr& mesh) {
  GameObject& o = world.CreateObject("Model", &part.transform());
  o.layer = part.layer == kEnemyLayer ? 0 : part.layer;  // drawn, never hit: it has no collider
  auto* r = o.AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material().name = part.name;
}

// The target's body board in its "Body" part's coordinates (1.8 m, centred 0.9 m up; +z faces
// the shooter): a silhouette on a stand, rings on the chest.
MeshPtr TargetBodyModel() {
  // The four targets share this one mesh.
  static MeshPtr mesh;  // made once (main thread)
  if (mesh) return mesh;
  MeshBuilder b;
  const Color board{0.82f, 0.78f, 0.68f, 1}, red{0.75f, 0.12f, 0.08f, 1};
  // The chest spans -0.2 to 0.7 in height and the hips -0.7 to -0.2, so the two boards meet
  // without a gap inside the 1.8 m part.
  b.Block({0, 0.25f, 0}, {0.58f, 0.9f, 0.06f}, board, Surface::Wood, Vec3(0), 0.05f);                // chest
  b.Block({0, -0.45f, 0}, {0.42f, 0.5f, 0.06f}, board, Surface::Wood, Vec3(0), 0.05f);               // hips
  for (float s : {-1.0f, 1.0f}) b.Block({s * 0.35f, 0.35f, 0}, {0.14f, 0.6f, 0.06f}, board, Surface::Wood, {0, 0, s * 8}, 0.04f);
  // The discs are turned to face along z. Each smaller one sits 0.01 further forward, so it shows
  // in front of the larger and no two faces share a plane.
  b.Add(Mesh::Frustum(0.2f, 0.2f, 0.02f, 20), TRS({0, 0.3f, 0.035f}, {90, 0, 0}), red);               // rings
  b.Add(Mesh::Frustum(0.13f, 0.13f, 0.02f, 20), TRS({0, 0.3f, 0.045f}, {90, 0, 0}), board);
  b.Add(Mesh::Frustum(0.06f, 0.06f, 0.02f, 16), TRS({0, 0.3f, 0.055f}, {90, 0, 0}), red);
  b.Block({0, -0.8f, -0.05f}, {0.06f, 0.3f, 0.06f}, kSteel, Surface::RustedMetal);                    // stand
  b.Block({0, -0.88f, -0.05f}, {0.7f, 0.05f, 0.4f}, kSteel, Surface::RustedMetal);
  mesh = b.Build("target_body");
  return mesh;
}

MeshPtr TargetHeadModel() {  // in the "Head" part's coordinates (0.35 m, centred)
  static MeshPtr mesh;
  if (mesh) return mesh;
  MeshBuilder b;
  // Half-sizes of 0.16 and 0.17 keep the drawn head just inside its 0.35 m collider.
  b.Ball({0, 0, 0}, {0.16f, 0.17f, 0.04f}, Color{0.82f, 0.78f, 0.68f, 1}, Surface::Wood);
  b.Ball({0, 0.01f, 0.03f}, {0.06f, 0.06f, 0.02f}, Color{0.75f, 0.12f, 0.08f, 1});
  b.Block({0, -0.15f, 0}, {0.08f, 0.1f, 0.04f}, Color{0.82f, 0.78f, 0.68f, 1}, Surface::Wood);
  mesh = b.Build("target_head");
  return mesh;
}

MeshPtr PistolModel() {  // in the weapon object's coordinates: barrel along +z
  static MeshPtr mesh;
  if (mesh) return mesh;
  MeshBuilder b;
  b.Block({0, 0.03f, 0.1f}, {0.04f, 0.045f, 0.22f}, kSteel, Surface::RustedMetal, Vec3(0), 0.01f);  // slide
  b.Block({0, -0.04f, 0.02f}, {0.035f, 0.11f, 0.05f}, Color{0.12f, 0.1f, 0.09f, 1}, Surface::None, {-15, 0, 0}, 0.01f);
  b.Block({0, -0.005f, 0.07f}, {0.012f, 0.03f, 0.05f}, kSteel);  // trigger guard
  mesh = b.Build("pistol");
  return mesh;
}

MeshPtr RifleModel() {
  static MeshPtr mesh;
  if (mesh) return mesh;
  MeshBuilder b;
  b.Block({0, 0.02f, 0.12f}, {0.05f, 0.07f, 0.4f}, kSteel, Surface::RustedMetal, Vec3(0), 0.01f);    // receiver
  // The cylinder stands along y, so it is laid over by 90 degrees. It runs from z 0.3 to 0.6 and
  // starts 0.02 inside the receiver, which hides the joint.
  b.Add(Mesh::Cylinder(0.012f, 0.3f, 8), TRS({0, 0.04f, 0.45f}, {90, 0, 0}), kSteel);                 // barrel
  b.Block({0, -0.06f, 0.18f}, {0.03f, 0.12f, 0.05f}, Color{0.2f, 0.18f, 0.12f, 1}, Surface::None, {10, 0, 0});  // magazine
  b.Block({0, -0.01f, -0.14f}, {0.04f, 0.08f, 0.18f}, Color{0.32f, 0.22f, 0.13f, 1}, Surface::Wood, Vec3(0), 0.01f);  // stock
  mesh = b.Build("machinegun");
  return mesh;
}

// The range under an ash-grey sky: a concrete floor with lane lines, brick side walls, a
// sand-bagged backstop behind the targets, the sun and two lamps.
void BuildRange(World& world, GameObject& ground) {
  RenderSettings& rs = RenderScene::Of(world).settings;
  rs.skyTopColor = Color{0.28f, 0.32f, 0.40f, 1};
  rs.skyHorizonColor = Color{0.70f, 0.66f, 0.60f, 1};
  rs.fog = true;
  rs.fogColor = Color{0.55f, 0.53f, 0.50f, 1};
  rs.fogDensity = 0.012f;
  rs.fogMaxOpacity = 0.7f;
  GameObject& sun = world.CreateObject("Sun");
  sun.transform().SetEulerAngles(Vec3(50, -30, 0));
  sun.AddComponent<Light>()->color = Color{1.0f, 0.92f, 0.8f, 1};

  MeshBuilder floor;
  // In the ground object's coordinates, whose origin lies at y -0.5: the slab's top comes out at
  // world height 0. The lines at 0.505 are 0.01 thick and so rest on that top.
  floor.Block({0, 0, 0}, {60, 1, 60}, Color{0.46f, 0.45f, 0.43f, 1}, Surface::Concrete);
  for (float x : {-4.5f, -1.5f, 1.5f, 4.5f, 7.5f})  // lane lines
    floor.Block({x, 0.505f, 12}, {0.08f, 0.01f, 24}, Color{0.85f, 0.8f, 0.45f, 1});
  floor.Block({0, 0.505f, 1.2f}, {16, 0.01f, 0.12f}, Color{0.85f, 0.25f, 0.15f, 1});  // the firing line
  auto* fr = ground.AddComponent<MeshRenderer>();
  fr->mesh = floor.Build("range_floor");
  fr->castShadows = false;

  // Walls stop stray shots (colliders on the default layer) and close the range in.
  auto wall = [&](const std::string& name, const Vec3& at, const Vec3& size, Surface surface, const Color& c) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    // The collider and the drawn block use the same size, so shots stop where the wall is seen.
    // `surface` changes only the look; for impacts each wall counts as "Concrete".
    AddBox(o, size);
    o.AddComponent<SurfaceIdentifier>()->surface = "Concrete";
    MeshBuilder b;
    b.Block({0, 0, 0}, size, c, surface);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = b.Build(name);
  };
  const Color brick{0.55f, 0.40f, 0.32f, 1}, concrete{0.6f, 0.58f, 0.55f, 1};
  wall("WallLeft", Vec3(-9, 1.5f, 12), Vec3(0.6f, 3, 28), Surface::Brick, brick);
  wall("WallRight", Vec3(12, 1.5f, 12), Vec3(0.6f, 3, 28), Surface::Brick, brick);
  // Its width of 21.6 around x 1.5 runs from -9.3 to 12.3, the outer faces of the two side walls,
  // so the corners are closed.
  wall("Backstop", Vec3(1.5f, 2.5f, 24), Vec3(21.6f, 5, 1), Surface::Concrete, concrete);

  // Sandbags along the foot of the backstop, lamp posts by the firing line.
  MeshBuilder dress;
  // The upper row is shifted by half a bag and raised by 0.28 for bags 0.3 high, so the rows
  // overlap slightly. The bags end at z 23.45, just short of the backstop's face at 23.5.
  for (int i = 0; i < 22; ++i)
    for (int row = 0; row < 2; ++row)
      dress.Block({-8.5f + float(i) * 0.95f + 0.45f * float(row), 0.15f + 0.28f * float(row), 23.2f}, {0.9f, 0.3f, 0.5f},
                  Color{0.55f, 0.5f, 0.38f, 1}, Surface::Cloth, Vec3(0), 0.1f);
  for (float x : {-8.4f, 11.4f}) {
    dress.Add(Mesh::Cylinder(0.08f, 3.4f, 8), TRS({x, 1.7f, 12}), kSteel, Surface::RustedMetal);
    // The arm points inwards from either post: the left one reaches from x -8.4 to -7.8.
    dress.Block({x + (x < 0 ? 0.3f : -0.3f), 3.35f, 12}, {0.6f, 0.1f, 0.25f}, kSteel, Surface::RustedMetal);
  }
  // The bags and posts are one mesh on one object without a collider, so shots pass through them.
  GameObject& props = world.CreateObject("RangeProps");
  props.AddComponent<MeshRenderer>()->mesh = dress.Build("range_props");
  // These are the inner ends of the arms, and 3.2 puts the light just below them.
  for (float x : {-7.8f, 10.8f}) {
    GameObject& lamp = world.CreateObject("RangeLamp");
    lamp.transform().SetPosition(Vec3(x, 3.2f, 12));
    auto* light = lamp.AddComponent<Light>();
    light->type = Light::Type::Point;
    light->color = Color{1.0f, 0.85f, 0.6f, 1};
    light->intensity = 1.2f;
    light->range = 12;
  }
}

void BuildPlayer(World& world) {
  auto nineMil = std::make_shared<UnitType>(UnitType{"9mm", 200});
  auto rifleRounds = std::make_shared<UnitType>(UnitType{"7.62mm", 400});
  auto grenades = std::make_shared<UnitType>(UnitType{"Grenade", 10});
  // Each type object is shared: the weapon and the inventory below get the same pointer, not two
  // equal copies.
  auto pistolMag = std::make_shared<ItemType>(ItemType{"Pistol", nineMil, 12, true});
  auto rifleMag = std::make_shared<ItemType>(ItemType{"Machinegun", rifleRounds, 30, true});

  GameObject& player = world.CreateObject("Player");
  player.layer = kIgnoreRaycastLayer;  // its own shots pass through it
  player.transform().SetPosition(Vec3(0, 0, 0));
  GameObject& weapons = world.CreateObject("Weapons", &player.transform());  // first child: the weapon root
  weapons.transform().SetLocalPosition(Vec3(0, 1.6f, 0));
  GameObject& cam = world.CreateObject("FirstPersonCamera", &player.transform());
  cam.tag = "MainCamera";
  cam.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
  // A close near plane keeps the weapons, held less than half a metre ahead, from being cut off.
  cam.AddComponent<Camera>()->nearClipPlane = 0.05f;
  cam.AddComponent<PlayerCamera>();
  cam.AddComponent<AudioListener>();

  PlayerEventHandler* events = player.AddComponent<PlayerEventHandler>();
  (void)events;
  player.AddComponent<AudioSource>();
  Inventory* inv = player.AddComponent<Inventory>();
  PlayerDamageHandler* health = player.AddComponent<PlayerDamageHandler>();
  // Sets both, so the player starts at full health.
  health->maxHealth = health->health = 100;
  PlayerLook* look = player.AddComponent<PlayerLook>();
  // Camera and weapon root pitch together, which keeps the weapons lined up with the view. Yaw
  // reaches both through their parent, the player.
  look->pitchPivots = {cam.self(), weapons.self()};
  PlayerInput* input = player.AddComponent<PlayerInput>();

  GameObject& pistolObj = world.CreateObject("1Pistol", &weapons.transform());
  pistolObj.transform().SetLocalPosition(Vec3(0.2f, -0.15f, 0.4f));
  WeaponShooter* pistol = pistolObj.AddComponent<WeaponShooter>();
  pistol->itemType = pistolMag;
  pistol->mode = WeaponShooter::Mode::SemiAuto;
  pistol->fireRate = 4;
  pistol->reloadDuration = 1.2f;
  pistol->projectileTemplate = BulletTemplate(20, 2);
  // The slide ends at z 0.21, so the flash sits a little ahead of it.
  pistol->muzzleFlash = AddMuzzle(world, pistolObj, Vec3(0, 0.05f, 0.25f)).self();
  pistol->fireSound = Burst("pistol", 0.15f, 0.6f, 11);
  pistol->dryFireSound = Burst("click", 0.02f, 0.9f, 12);
  AddDrawn(world, pistolObj, PistolModel());

  GameObject& rifleObj = world.CreateObject("2Machinegun", &weapons.transform());
  rifleObj.transform().SetLocalPosition(Vec3(0.25f, -0.2f, 0.5f));
  WeaponShooter* rifle = rifleObj.AddComponent<WeaponShooter>();
  rifle->itemType = rifleMag;
  // The mode is left at the shooter's default here, unlike the pistol's.
  rifle->fireRate = 10;
  rifle->spread = 1.5f;
  // Each axis as in PlayerLook::AddRecoil: x is the upward kick and y the sideways one, in
  // degrees.
  rifle->recoil = Vec2(0.6f, 0.3f);
  rifle->reloadDuration = 2.0f;
  rifle->projectileTemplate = BulletTemplate(12, 4);
  rifle->muzzleFlash = AddMuzzle(world, rifleObj, Vec3(0, 0.05f, 0.45f)).self();
  rifle->fireSound = Burst("machinegun", 0.1f, 0.4f, 21);
  AddDrawn(world, rifleObj, RifleModel());

  GameObject& grenadeObj = world.CreateObject("3Granade", &weapons.transform());
  GrenadeThrower* thrower = grenadeObj.AddComponent<GrenadeThrower>();
  thrower->grenadeUnit = grenades;
  // A bare Grenade with its defaults: a fuse of 2.5 s and, with no explosion template set, a plain
  // Explosion of 120 damage over 6 m.
  thrower->grenadeTemplate = Template{"KitGrenade", [](GameObject& g) { g.AddComponent<Grenade>(); }};

  WeaponHandler* handler = player.AddComponent<WeaponHandler>();
  handler->startWeapon = 1;

  inv->AddItem(pistolMag);
  inv->AddItem(rifleMag);
  // Four magazines' worth for each gun: 48 pistol rounds and 120 rifle rounds.
  inv->AddUnits(nineMil, 4 * pistolMag->bankCapacity);
  inv->AddUnits(rifleRounds, 4 * rifleMag->bankCapacity);
  inv->AddUnits(grenades, 3);

  // The screen-space controls.
  GameObject& canvas = world.CreateObject("HUD");
  canvas.AddComponent<Canvas>();
  GameObject& lookPad = world.CreateObject("LookPad", &canvas.transform());
  RectTransform* padRect = lookPad.AddComponent<RectTransform>();
  // The anchors span the right half of the screen at full height, and a zero sizeDelta adds
  // nothing to that, so the pad follows the screen size.
  padRect->anchorMin = Vec2(0.5f, 0);
  padRect->anchorMax = Vec2(1, 1);
  padRect->sizeDelta = Vec2(0);
  // Its `look` is left unset, so the first drag finds the local player's PlayerLook.
  lookPad.AddComponent<TouchLook>();
  GameObject& crosshair = world.CreateObject("Crosshair", &canvas.transform());
  crosshair.AddComponent<RectTransform>()->sizeDelta = Vec2(24, 24);
  crosshair.AddComponent<Image>();
  crosshair.AddComponent<Crosshair>();

  // Buttons along the right edge (fire, reload, zoom) and the weapon row at the bottom left.
  // Dark translucent buttons with light captions sized to fit (the widest, "Machinegun" at
  // 20 px, is about 115 px wide).
  auto button = [&](const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    // `name` serves as object name, caption and colour choice: renaming "Fire" would also lose its
    // red.
    GameObject& b = world.CreateObject(name, &canvas.transform());
    RectTransform* rt = b.AddComponent<RectTransform>();
    // With both anchors on one point the button does not stretch: sizeDelta is its size, and the
    // position is counted from that point.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    b.AddComponent<Image>()->color = name == "Fire" ? Color{0.6f, 0.1f, 0.08f, 0.8f} : Color{0.1f, 0.1f, 0.12f, 0.75f};
    GameObject& label = world.CreateObject("Label", &b.transform());
    RectTransform* lr = label.AddComponent<RectTransform>();
    // The label's anchors span the whole button, so it grows with it: a button 150 wide has a
    // label 138 wide.
    lr->anchorMin = Vec2(0);
    lr->anchorMax = Vec2(1);
    lr->sizeDelta = Vec2(-12, 0);  // 6 px margins
    Text* t = label.AddComponent<Text>();
    t->text = name;
    t->fontSize = 20;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color{0.95f, 0.93f, 0.88f, 1};
    return b.AddComponent<Button>()->self<Button>();
  };
  // Anchored to the bottom right corner, so negative x moves inwards from the right edge.
  input->fireButton = button("Fire", Vec2(1, 0), Vec2(-120, 140), Vec2(150, 150));
  input->reloadButton = button("Reload", Vec2(1, 0), Vec2(-270, 80), Vec2(110, 70));
  input->zoomButton = button("Zoom", Vec2(1, 0), Vec2(-120, 300), Vec2(110, 70));
  // The order matters: an entry's place plus one is the weapon number sent, so it must match
  // pistol 1, machinegun 2, grenade 3. Buttons 140 wide at steps of 150 leave gaps of 10.
  input->weaponButtons = {button("Pistol", Vec2(0, 0), Vec2(100, 60), Vec2(140, 60)),
                          button("Machinegun", Vec2(0, 0), Vec2(250, 60), Vec2(140, 60)),
                          button("Grenade", Vec2(0, 0), Vec2(400, 60), Vec2(140, 60))};
  GameObject& title = world.CreateObject("Title", &canvas.transform());
  RectTransform* tr = title.AddComponent<RectTransform>();
  tr->anchorMin = tr->anchorMax = Vec2(0.5f, 1);
  tr->anchoredPosition = Vec2(0, -36);
  tr->sizeDelta = Vec2(420, 44);
  Text* tt = title.AddComponent<Text>();
  tt->text = "WEAPONS RANGE";
  tt->fontSize = 30;
  tt->bold = true;
  tt->alignment = TextAnchor::MiddleCenter;
  tt->color = Color{0.95f, 0.72f, 0.2f, 1};
}

void BuildTargets(World& world) {
  // The respawner sits on an object of its own, so it is still there when a target is gone; all
  // the targets share it.
  GameObject& keeper = world.CreateObject("TargetRespawner");
  Respawner* respawner = keeper.AddComponent<Respawner>();
  respawner->delay = 3;
  const Template debris{"TargetDebris", [](GameObject& g) {
                          ImpactEffect* e = g.AddComponent<ImpactEffect>();
                          e->kind = "debris";
                          e->lifetime = 2;
                        }};
  const Vec3 spots[] = {{-3, 0, 8}, {0, 0, 12}, {3, 0, 8}, {6, 0, 18}};
  int n = 0;
  for (const Vec3& at : spots) {
    GameObject& t = world.CreateObject("Target" + std::to_string(++n));
    t.layer = kEnemyLayer;
    t.transform().SetPosition(at);
    // The models face +z, so this turns each target towards the origin, where the player stands.
    t.transform().SetRotation(LookRotation(Vec3(0, 0, 0) - at));
    GameObject& body = world.CreateObject("Body", &t.transform());
    body.layer = kEnemyLayer;
    // A box 1.8 high centred at 0.9 stands on the ground. The head box starts at 1.825, just above
    // it, so the two do not overlap.
    body.transform().SetLocalPosition(Vec3(0, 0.9f, 0));
    AddBox(body, Vec3(0.6f, 1.8f, 0.3f));
    AddDrawn(world, body, TargetBodyModel());
    GameObject& head = world.CreateObject("Head", &t.transform());
    head.layer = kEnemyLayer;
    head.tag = "ZombieHead";
    head.transform().SetLocalPosition(Vec3(0, 2.0f, 0));
    AddBox(head, Vec3(0.35f));
    AddDrawn(world, head, TargetHeadModel());
    t.AddComponent<SurfaceIdentifier>()->surface = "Metal";
    // One handler on the root serves both parts: a bullet that strikes the body or head finds it
    // by searching upwards, and a blast that touches both damages it once.
    DamageHandler* h = t.AddComponent<DamageHandler>();
    // At base damage this takes three pistol bullets of 20 or five rifle bullets of 12.
    h->maxHealth = h->health = 60;
    h->deathDelay = Vec2(0.3f, 0.8f);
    h->deathTemplates = {debris};
    h->respawner = respawner->self<Respawner>();
  }
}

}  // namespace

void BuildKitSandbox(World& world, Scene& /*scene*/) {
  // Asked for before the first collider is added, so the physics system is in place when the boxes
  // are made.
  world.GetOrAddSystem<PhysicsWorld>();
  Kit& kit = Kit::Of(world);
  // Play starts running at normal speed, whatever pause or time scale the kit held before.
  kit.SetPaused(false);
  kit.SetTimeScale(1);

  GameObject& ground = world.CreateObject("Ground");
  ground.layer = kGroundLayer;
  // The box is 1 m thick, so centring it at -0.5 puts its top at height 0, where the player and
  // the targets are placed.
  ground.transform().SetPosition(Vec3(0, -0.5f, 0));
  AddBox(ground, Vec3(60, 1, 60));
  BuildRange(world, ground);

  BuildPlayer(world);
  BuildTargets(world);
}

// Hands over the builder under a name; nothing is created by this call itself.
void RegisterKitSandbox(SceneManager& scenes) { scenes.Register("KitSandbox", BuildKitSandbox); }

}  // namespace ash::fps
