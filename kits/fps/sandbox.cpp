#include "kits/fps/sandbox.h"

#include <cmath>

#include "engine/physics/physics_world.h"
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
    s = s * 1664525u + 1013904223u;
    const float noise = float(s >> 8) / float(1u << 24) * 2 - 1;
    low += (noise - low) * pitch;  // one-pole filter: lower pitch, duller sound
    const float env = std::exp(-6.0f * float(i) / float(n));
    clip->samples[size_t(i)] = low * env * 0.8f;
  }
  return clip;
}

void AddBox(GameObject& g, const Vec3& size) {
  g.AddComponent<BoxCollider>()->size = size;
}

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
  return Template{"KitBullet", [damage, force](GameObject& g) {
                    HitscanBullet* b = g.AddComponent<HitscanBullet>();
                    b->damage = damage;
                    b->force = force;
                  }};
}

void BuildPlayer(World& world) {
  auto nineMil = std::make_shared<UnitType>(UnitType{"9mm", 200});
  auto rifleRounds = std::make_shared<UnitType>(UnitType{"7.62mm", 400});
  auto grenades = std::make_shared<UnitType>(UnitType{"Grenade", 10});
  auto pistolMag = std::make_shared<ItemType>(ItemType{"Pistol", nineMil, 12, true});
  auto rifleMag = std::make_shared<ItemType>(ItemType{"Machinegun", rifleRounds, 30, true});

  GameObject& player = world.CreateObject("Player");
  player.layer = kIgnoreRaycastLayer;  // its own shots pass through it
  player.transform().SetPosition(Vec3(0, 0, 0));
  GameObject& weapons = world.CreateObject("Weapons", &player.transform());  // first child: the weapon root
  weapons.transform().SetLocalPosition(Vec3(0, 1.6f, 0));
  GameObject& cam = world.CreateObject("FirstPersonCamera", &player.transform());
  cam.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
  cam.AddComponent<PlayerCamera>();
  cam.AddComponent<AudioListener>();

  PlayerEventHandler* events = player.AddComponent<PlayerEventHandler>();
  (void)events;
  player.AddComponent<AudioSource>();
  Inventory* inv = player.AddComponent<Inventory>();
  PlayerDamageHandler* health = player.AddComponent<PlayerDamageHandler>();
  health->maxHealth = health->health = 100;
  PlayerLook* look = player.AddComponent<PlayerLook>();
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
  pistol->muzzleFlash = AddMuzzle(world, pistolObj, Vec3(0, 0.05f, 0.25f)).self();
  pistol->fireSound = Burst("pistol", 0.15f, 0.6f, 11);
  pistol->dryFireSound = Burst("click", 0.02f, 0.9f, 12);

  GameObject& rifleObj = world.CreateObject("2Machinegun", &weapons.transform());
  rifleObj.transform().SetLocalPosition(Vec3(0.25f, -0.2f, 0.5f));
  WeaponShooter* rifle = rifleObj.AddComponent<WeaponShooter>();
  rifle->itemType = rifleMag;
  rifle->fireRate = 10;
  rifle->spread = 1.5f;
  rifle->recoil = Vec2(0.6f, 0.3f);
  rifle->reloadDuration = 2.0f;
  rifle->projectileTemplate = BulletTemplate(12, 4);
  rifle->muzzleFlash = AddMuzzle(world, rifleObj, Vec3(0, 0.05f, 0.45f)).self();
  rifle->fireSound = Burst("machinegun", 0.1f, 0.4f, 21);

  GameObject& grenadeObj = world.CreateObject("3Granade", &weapons.transform());
  GrenadeThrower* thrower = grenadeObj.AddComponent<GrenadeThrower>();
  thrower->grenadeUnit = grenades;
  thrower->grenadeTemplate = Template{"KitGrenade", [](GameObject& g) { g.AddComponent<Grenade>(); }};

  WeaponHandler* handler = player.AddComponent<WeaponHandler>();
  handler->startWeapon = 1;

  inv->AddItem(pistolMag);
  inv->AddItem(rifleMag);
  inv->AddUnits(nineMil, 4 * pistolMag->bankCapacity);
  inv->AddUnits(rifleRounds, 4 * rifleMag->bankCapacity);
  inv->AddUnits(grenades, 3);

  // The screen-space controls.
  GameObject& canvas = world.CreateObject("HUD");
  canvas.AddComponent<Canvas>();
  GameObject& lookPad = world.CreateObject("LookPad", &canvas.transform());
  RectTransform* padRect = lookPad.AddComponent<RectTransform>();
  padRect->anchorMin = Vec2(0.5f, 0);
  padRect->anchorMax = Vec2(1, 1);
  padRect->sizeDelta = Vec2(0);
  lookPad.AddComponent<TouchLook>();
  GameObject& crosshair = world.CreateObject("Crosshair", &canvas.transform());
  crosshair.AddComponent<RectTransform>()->sizeDelta = Vec2(24, 24);
  crosshair.AddComponent<Image>();
  crosshair.AddComponent<Crosshair>();

  // Buttons along the right edge (fire, reload, zoom) and the weapon row at the bottom left.
  auto button = [&](const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& b = world.CreateObject(name, &canvas.transform());
    RectTransform* rt = b.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    b.AddComponent<Image>();
    GameObject& label = world.CreateObject("Label", &b.transform());
    RectTransform* lr = label.AddComponent<RectTransform>();
    lr->anchorMin = Vec2(0);
    lr->anchorMax = Vec2(1);
    lr->sizeDelta = Vec2(0);
    Text* t = label.AddComponent<Text>();
    t->text = name;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::black();
    return b.AddComponent<Button>()->self<Button>();
  };
  input->fireButton = button("Fire", Vec2(1, 0), Vec2(-120, 140), Vec2(150, 150));
  input->reloadButton = button("Reload", Vec2(1, 0), Vec2(-270, 80), Vec2(100, 70));
  input->zoomButton = button("Zoom", Vec2(1, 0), Vec2(-120, 300), Vec2(100, 70));
  input->weaponButtons = {button("Pistol", Vec2(0, 0), Vec2(90, 60), Vec2(120, 60)),
                          button("Machinegun", Vec2(0, 0), Vec2(220, 60), Vec2(120, 60)),
                          button("Grenade", Vec2(0, 0), Vec2(350, 60), Vec2(120, 60))};
}

void BuildTargets(World& world) {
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
    t.transform().SetRotation(LookRotation(Vec3(0, 0, 0) - at));
    GameObject& body = world.CreateObject("Body", &t.transform());
    body.layer = kEnemyLayer;
    body.transform().SetLocalPosition(Vec3(0, 0.9f, 0));
    AddBox(body, Vec3(0.6f, 1.8f, 0.3f));
    GameObject& head = world.CreateObject("Head", &t.transform());
    head.layer = kEnemyLayer;
    head.tag = "ZombieHead";
    head.transform().SetLocalPosition(Vec3(0, 2.0f, 0));
    AddBox(head, Vec3(0.35f));
    t.AddComponent<SurfaceIdentifier>()->surface = "Metal";
    DamageHandler* h = t.AddComponent<DamageHandler>();
    h->maxHealth = h->health = 60;
    h->deathDelay = Vec2(0.3f, 0.8f);
    h->deathTemplates = {debris};
    h->respawner = respawner->self<Respawner>();
  }
}

}  // namespace

void BuildKitSandbox(World& world, Scene& /*scene*/) {
  world.GetOrAddSystem<PhysicsWorld>();
  Kit& kit = Kit::Of(world);
  kit.SetPaused(false);
  kit.SetTimeScale(1);

  GameObject& ground = world.CreateObject("Ground");
  ground.layer = kGroundLayer;
  ground.transform().SetPosition(Vec3(0, -0.5f, 0));
  AddBox(ground, Vec3(60, 1, 60));

  BuildPlayer(world);
  BuildTargets(world);
}

void RegisterKitSandbox(SceneManager& scenes) { scenes.Register("KitSandbox", BuildKitSandbox); }

}  // namespace ash::fps
