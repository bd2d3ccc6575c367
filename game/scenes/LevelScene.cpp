// The five mission scenes "ZombieBg1".."ZombieBg5": an environment with its entrances, the
// first-person player, the level manager and its HUD.
#include <string>
#include <vector>

#include "engine/nav/nav_system.h"
#include "engine/platform/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "game/content/Clips.h"
#include "game/content/WeaponTemplates.h"
#include "game/content/ZombieTemplates.h"
#include "game/economy/GunManager.h"
#include "game/flow/SceneManagement.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/BgSoundController.h"
#include "game/levelplay/Gameplay.h"
#include "game/scenes/EconomyPages.h"
#include "game/scenes/LevelHudBuild.h"
#include "game/scenes/LevelParts.h"
#include "game/scenes/LevelProps.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuild.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/damage.h"
#include "kits/fps/inventory.h"
#include "kits/fps/kit.h"
#include "kits/fps/platform_bridge.h"
#include "kits/fps/player.h"
#include "kits/fps/weapons.h"

using namespace ash;
using MC = MissionController;
using level_parts::kGroundLayer;

namespace {

// Keyboard and gamepad shortcuts for the HUD's own buttons (the kit takes fire, reload, zoom).
class HudKeys : public Component {
 public:
  // Pause is read before the paused test, so its button still reaches Gameplay while the level is
  // stopped; the health kit and weapon buttons are ignored then. PrepareLevelWorld turns off the
  // platform bridge's own weapon switching, which leaves "Weapon1" to "Weapon3" to this loop.
  void Update() override {
    Gameplay* gp = Gameplay::instance.get();
    if (!gp) return;
    if (Input::GetButtonDown("Pause")) gp->PauseButtonClicked();
    if (gp->paused || time().timeScale <= 0) return;
    if (Input::GetButtonDown("HealthKit")) gp->UseHealthKit();
    for (int n = 1; n <= 3; ++n)
      if (Input::GetButtonDown("Weapon" + std::to_string(n))) gp->SetWeapon(n);
  }
};

// The ground, wall and accent colours paint the solids and are passed on as the props' palette;
// the fog and sky values go to the render settings, and sun to AddSun.
struct Look {
  const char* name;
  Color ground, wall, accent, fog, skyTop, skyHorizon, sun;
  float fogDensity;
};

// One look per mission: station, walled yard, rooftops, stairs, burial ground.
const Look kLooks[5] = {
    {"Station", {0.25f, 0.24f, 0.23f, 1}, {0.42f, 0.38f, 0.34f, 1}, {0.55f, 0.12f, 0.08f, 1}, {0.36f, 0.33f, 0.32f, 1},
     {0.22f, 0.24f, 0.30f, 1}, {0.60f, 0.52f, 0.45f, 1}, {1.0f, 0.85f, 0.7f, 1}, 0.025f},
    {"Yard", {0.30f, 0.27f, 0.20f, 1}, {0.50f, 0.45f, 0.38f, 1}, {0.25f, 0.35f, 0.20f, 1}, {0.40f, 0.38f, 0.30f, 1},
     {0.30f, 0.32f, 0.26f, 1}, {0.70f, 0.62f, 0.45f, 1}, {1.0f, 0.9f, 0.7f, 1}, 0.02f},
    {"Rooftops", {0.20f, 0.20f, 0.24f, 1}, {0.32f, 0.32f, 0.38f, 1}, {0.20f, 0.30f, 0.55f, 1}, {0.20f, 0.22f, 0.30f, 1},
     {0.08f, 0.10f, 0.18f, 1}, {0.30f, 0.30f, 0.42f, 1}, {0.6f, 0.7f, 1.0f, 1}, 0.03f},
    {"Stairs", {0.28f, 0.22f, 0.20f, 1}, {0.46f, 0.34f, 0.30f, 1}, {0.60f, 0.45f, 0.15f, 1}, {0.42f, 0.30f, 0.26f, 1},
     {0.30f, 0.18f, 0.16f, 1}, {0.75f, 0.45f, 0.30f, 1}, {1.0f, 0.7f, 0.5f, 1}, 0.028f},
    {"Graves", {0.18f, 0.20f, 0.16f, 1}, {0.34f, 0.34f, 0.32f, 1}, {0.35f, 0.10f, 0.30f, 1}, {0.22f, 0.26f, 0.22f, 1},
     {0.06f, 0.08f, 0.08f, 1}, {0.25f, 0.32f, 0.28f, 1}, {0.7f, 0.9f, 0.7f, 1}, 0.04f},
};

// What each piece of scenery is made of (the renderer's procedural surface detail).
Surface SurfaceOf(const std::string& name) {
  // The match is exact and case sensitive, so renaming a solid in BuildEnvironment silently turns
  // its surface to concrete unless the name is changed here too.
  if (name == "Road") return Surface::Asphalt;
  if (name == "Building" || name == "BackWall" || name == "YardWall") return Surface::Brick;
  if (name == "Crate") return Surface::Wood;
  if (name == "TrainDeck" || name == "Container") return Surface::RustedMetal;
  return Surface::Concrete;  // ground, roofs, steps, graves
}

// The name also selects the surface through SurfaceOf. The box is centred on pos, so a solid that
// stands on the street needs y at half its height. The collider takes the mesh's size, so what is
// seen is what is hit; pass false for scenery that must not block movement.
GameObject& Solid(World& w, GameObject* parent, const std::string& name, const Vec3& size, const Vec3& pos,
                  const Color& color, int layer = 0, bool collider = true) {
  GameObject& o = w.CreateObject(name, parent ? &parent->transform() : nullptr);
  o.layer = layer;
  o.transform().SetPosition(pos);
  auto* r = o.AddComponent<MeshRenderer>();
  r->mesh = Mesh::Box(size);
  r->material().color = color;
  r->material().surface = SurfaceOf(name);
  if (collider) o.AddComponent<BoxCollider>()->size = size;
  return o;
}

// The marker faces the street's origin, where BuildPlayer puts the player. The target takes the
// marker's own height, so an entrance 4.4 m up still looks level instead of down. A point straight
// above the origin would have no direction to face.
GameObject& Point(World& w, GameObject& parent, const std::string& name, const Vec3& pos) {
  GameObject& p = w.CreateObject(name, &parent.transform());
  p.transform().SetPosition(pos);
  p.transform().LookAt(Vec3(0, pos.y, 0));
  return p;
}

}  // namespace

// The environment: ground, a walled arena open towards the player, and the mission's set piece.
static void BuildEnvironment(World& w, int mission, const Look& look) {
  GameObject& env = w.CreateObject("Environment");
  // One metre thick and centred at -0.5, so the walking surface is y = 0, the height the player
  // and the street-level spawn points use.
  Solid(w, &env, "Ground", Vec3(90, 1, 90), Vec3(0, -0.5f, 20), look.ground, kGroundLayer);
  // Lies from y = 0 to 0.04, just above the ground so the two faces do not coincide. It has no
  // collider, so the ground beneath carries whatever walks here.
  Solid(w, &env, "Road", Vec3(10, 0.04f, 60), Vec3(0, 0.02f, 25),
        Color{look.ground.r * 0.6f, look.ground.g * 0.6f, look.ground.b * 0.6f, 1}, kGroundLayer, false);
  // Side walls and a back wall, with gaps the zombies walk through.
  for (int side : {-1, 1}) {
    // The buildings are 9 m deep at 11 m steps, which leaves gaps of 2 m: the first ends at z =
    // 10.5 and the second starts at 12.5. Their inner faces stand at x = -13 and 13.
    for (int i = 0; i < 4; ++i) {
      // Because 3 and 4 share no factor, the four buildings of a side get four different heights
      // from 5 to 8 m, and the mission shifts their order. Mission 1 gives 6, 5, 8, 7; mission 2
      // gives 7, 6, 5, 8.
      const float h = 5.0f + float((i * 3 + mission) % 4);
      Solid(w, &env, "Building", Vec3(8, h, 9), Vec3(float(side) * 17.0f, h * 0.5f, 6.0f + float(i) * 11.0f),
            (i % 2) ? look.wall : Color{look.wall.r * 0.8f, look.wall.g * 0.8f, look.wall.b * 0.8f, 1});
    }
  }
  Solid(w, &env, "BackWall", Vec3(24, 4, 1), Vec3(0, 2, 52), look.wall);
  // Cover in front of the player.
  for (int i = 0; i < 4; ++i)
    level_props::DressCrate(Solid(w, &env, "Crate", Vec3(1.2f, 1.2f, 1.2f), Vec3(-5.0f + float(i) * 3.3f, 0.6f, 6.5f + float(i % 2)),
                                  Color{0.45f, 0.32f, 0.18f, 1}),
                            i);
  switch (mission) {
    case 1: {  // the station: a flatcar train across the far end; the dead jump off its deck
      // The deck's top is at y = 1.926, the height BuildSpawnPoints uses for the jumptrain points.
      // The containers leave open deck from 2.5 to 5.5 m on either side of the centre, and those
      // points stand there at x = -5 and 5, so move the two sets together.
      GameObject& deck = Solid(w, &env, "TrainDeck", Vec3(26, 1.926f, 3.4f), Vec3(0, 0.963f, 40), look.accent);
      std::vector<GameObject*> containers;
      for (int c = 0; c < 3; ++c)
        containers.push_back(&Solid(w, &env, "Container", Vec3(5, 2.4f, 2.4f), Vec3(-8.0f + 8.0f * float(c), 1.926f + 1.2f, 40.6f), look.wall));
      level_props::DressTrain(deck, containers, look.accent);
      break;
    }
    case 2:  // the yard: a long wall the dead climb over
      // Centred at half its height, so the top is at 4.4, where the jumpwall points stand. Keep
      // the height and z = 33 in step with BuildSpawnPoints.
      Solid(w, &env, "YardWall", Vec3(18, 4.4f, 0.8f), Vec3(0, 2.2f, 33), look.wall);
      break;
    case 3:  // rooftops: low roofs on both sides
      // The roofs have no collider, and the JumpFromRoof points sit on the ground right below
      // them, at the same x and z.
      Solid(w, &env, "RoofLeft", Vec3(7, 0.5f, 8), Vec3(-9, 4.5f, 22), look.accent, 0, false);
      Solid(w, &env, "RoofRight", Vec3(7, 0.5f, 8), Vec3(9, 4.5f, 22), look.accent, 0, false);
      break;
    case 4:  // stairs coming down on the left
      // Each step rises 0.4 m and moves 1 m back, from z = 18 to 23, so the sixth tops out at 2.4
      // m. Stair1 waits at z = 17, just before the first step's front edge at 17.5.
      for (int s = 0; s < 6; ++s)
        Solid(w, &env, "Step", Vec3(3, 0.4f, 1), Vec3(-10, 0.2f + 0.4f * float(s), 18.0f + float(s)), look.accent, 0, false);
      break;
    default:  // graves: mounds the dead crawl out of
      // x runs from -7.5 to 7.5 in steps of 3 while z alternates between 26 and 29, giving two
      // staggered rows of three mounds.
      for (int g = 0; g < 6; ++g)
        Solid(w, &env, "Grave", Vec3(1.2f, 0.3f, 2.2f), Vec3(-7.5f + float(g) * 3.0f, 0.15f, 26.0f + float(g % 2) * 3.0f),
              look.accent, 0, false);
      break;
  }
  level_props::AddProps(w, env, mission, {look.ground, look.wall, look.accent});  // drawn only: no colliders
  w.CreateObject("NavMesh").AddComponent<NavMeshSurface>();
}

void level_parts::BuildStreet(World& w, int mission) {
  // Missions count from 1 and the table from 0: mission 1 takes entry 0 and mission 5 entry 4. The
  // number must be at least 1, since the remainder of a negative value is not positive in C++ and
  // could index before the table.
  const Look& look = kLooks[(mission - 1) % 5];
  // A reference to the world's own settings; without the & the lines below would change a copy and
  // leave the scene's fog and sky as they were.
  auto& rs = RenderScene::Of(w).settings;
  rs.fog = true;
  rs.fogColor = look.fog;
  rs.fogDensity = look.fogDensity;
  rs.skyTopColor = look.skyTop;
  rs.skyHorizonColor = look.skyHorizon;
  rs.cloudColor = Color{look.fog.r * 0.85f, look.fog.g * 0.85f, look.fog.b * 0.85f, 1};
  rs.fogMaxOpacity = 0.7f;  // the far end of the street and the boss stay readable
  AddSun(w, look.sun, 1.0f);
  // Two failing street lamps on the building fronts, warm against the ash light.
  for (int side : {-1, 1}) {
    GameObject& lamp = w.CreateObject("StreetLamp");
    // Side -1 gives z = 12 and side 1 gives z = 28. AddProps draws the lamp posts at these same
    // places, so a lamp moved here must be moved there too.
    lamp.transform().SetPosition(Vec3(float(side) * 12.5f, 4.0f, 12.0f + 8.0f * float(side + 1)));
    auto* light = lamp.AddComponent<Light>();
    light->type = Light::Type::Point;
    light->color = Color{1.0f, 0.72f, 0.42f, 1};
    light->intensity = 1.4f;
    light->range = 11;
    light->flicker = 0.45f;
  }
  BuildEnvironment(w, mission, look);
}

void level_parts::PrepareLevelWorld(World& w) {
  w.GetOrAddSystem<PhysicsWorld>();
  fps::PlatformBridge::Of(w).switchWeaponsFromKeys = false;  // the HUD owns the weapon keys
  fps::Kit& kit = fps::Kit::Of(w);
  // Clears a pause or changed time scale the kit may still hold, so the level starts running at
  // normal speed.
  kit.SetPaused(false);
  kit.SetTimeScale(1);
  RegisterZombieTemplates(w);
  weapons::SetupWeaponImpacts(w);
  AddSceneManagement(w);
  AddAudioController(w);
}

// The controller gets the source that plays the level track and, beside it, the boss track. It is
// returned because BuildLevelScene stores it in Gameplay.
BgSoundController& level_parts::BuildMusic(World& w) {
  GameObject& music = w.CreateObject("Music");
  auto* bg = music.AddComponent<AudioSource>();
  bg->clip = content::Clip("music_level");
  bg->loop = true;
  bg->outputGroup = "Music";
  bg->volume = 0.5f;
  bg->playOnAwake = true;
  auto* bgs = music.AddComponent<BgSoundController>();
  bgs->bgaudiosource = bg;
  bgs->audioClip = content::Clip("music_boss");
  return *bgs;
}

Button& level_parts::HudButton(World& w, GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                               glm::vec2 size, const std::string& caption, Color color, int font) {
  return ui::MakeButton(w, parent, name, ui::Place::At(anchor, pos, size), caption, color, font);
}

// Returns plain pointers to parts the world owns, so they are good only while the player exists.
// Without withInput no PlayerInput is added and parts.input keeps its default, so callers that
// pass false must not count on it.
level_parts::PlayerParts level_parts::BuildPlayer(World& w, const fps::UnitTypePtr& grenadeUnit, bool withInput) {
  PlayerParts parts;
  GameObject& player = w.CreateObject("Player");
  player.layer = fps::kIgnoreRaycastLayer;
  player.transform().SetPosition(Vec3(0, 0, 0));
  GameObject& weapons = w.CreateObject("Weapons", &player.transform());  // first child: the weapon root
  weapons.transform().SetLocalPosition(Vec3(0, 1.6f, 0));
  GameObject& cam = w.CreateObject("FirstPersonCamera", &player.transform());
  cam.tag = "MainCamera";
  cam.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
  // A near plane of 5 cm keeps a weapon held close to the eye from being cut open by the camera.
  cam.AddComponent<Camera>()->nearClipPlane = 0.05f;
  cam.AddComponent<fps::PlayerCamera>();
  cam.AddComponent<AudioListener>();
  player.AddComponent<fps::PlayerEventHandler>();
  player.AddComponent<AudioSource>();
  auto* inventory = player.AddComponent<fps::Inventory>();
  auto* health = player.AddComponent<fps::PlayerDamageHandler>();
  health->maxHealth = health->health = 100;
  auto* look = player.AddComponent<fps::PlayerLook>();
  // The camera and the weapon root pitch together, so the weapon in hand follows the view up and
  // down.
  look->pitchPivots = {cam.self(), weapons.self()};
  if (withInput) parts.input = player.AddComponent<fps::PlayerInput>();
  w.Instantiate(GrenadeInHandTemplate(grenadeUnit), Vec3(0), Quat(1, 0, 0, 0), &weapons.transform())->name = "3Granade";
  auto* handler = player.AddComponent<fps::WeaponHandler>();
  handler->startWeapon = 1;
  parts.player = &player;
  parts.weapons = &weapons;
  parts.inventory = inventory;
  parts.health = health;
  parts.handler = handler;
  parts.events = player.GetComponent<fps::PlayerEventHandler>();
  return parts;
}

namespace {

// Appends to Gameplay's lists, so a second run would add duplicates. The set-piece entries go in
// before normal4: spawnpoint holds six entries in missions 1, 2 and 5 but four in 3 and 4, which
// puts normal4 at index 5 or 3. Do not rely on a fixed index.
void BuildSpawnPoints(World& w, Gameplay& gp, int mission) {
  GameObject& points = w.CreateObject("SpawnPoints");
  // Despite its name this takes points at any height; the train and wall entrances go through it
  // too.
  auto ground = [&](const std::string& name, Vec3 at) { gp.spawnpoint.push_back(Point(w, points, name, at).self()); };
  ground("normal1", Vec3(-4, 0, 28));
  ground("normal2", Vec3(4, 0, 30));
  ground("normal3", Vec3(0, 0, 31));
  // Entrances stand where their jump starts: on the train deck, on top of the yard wall.
  if (mission == 1) { ground("jumptrain1", Vec3(-5, 1.926f, 39.5f)); ground("jumptrain2", Vec3(5, 1.926f, 39.5f)); }
  if (mission == 2) { ground("jumpwall1", Vec3(-4, 4.4f, 33)); ground("jumpwall2", Vec3(4, 4.4f, 33)); }
  if (mission == 5) { ground("Crawl1", Vec3(-4, 0, 24)); ground("Crawl2", Vec3(5, 0, 26)); }
  ground("normal4", Vec3(-8, 0, 27));
  // Stair and roof arrivals start where the stairs and the buildings meet the street, on the
  // navigation mesh (the decks and roofs above are scenery the mesh does not reach).
  gp.spawnpointForStair.push_back(Point(w, points, "Stair1", Vec3(-10, 0, 17)).self());
  gp.spawnpointForStair.push_back(Point(w, points, "Stair2", Vec3(10, 0, 28)).self());
  gp.spawnpointForRoof.push_back(Point(w, points, "JumpFromRoof1", Vec3(-9, 0, 22)).self());
  gp.spawnpointForRoof.push_back(Point(w, points, "JumpFromRoof2", Vec3(9, 0, 22)).self());
  gp.spawnpointForDog.push_back(Point(w, points, "Dog1", Vec3(-6, 0, 32)).self());
  gp.spawnpointForDog.push_back(Point(w, points, "Dog2", Vec3(6, 0, 32)).self());
  gp.bossSpawnPoint = Point(w, points, "BossPoint", Vec3(0, 0, 34)).self();
  // Stands 1.5 m up the street from the player at the origin, so a walker that reaches it is in
  // front of the player and not inside.
  gp.navigationDestination = Point(w, points, "PlayerDestination", Vec3(0, 0, 1.5f)).self();
}

}  // namespace

// Gameplay is the hub here: it receives the music controller, the weapon lists and the zombie
// models before BuildPlayerAndHud is handed it, and the spawn points are added last.
void BuildLevelScene(World& w, int mission) {
  level_parts::PrepareLevelWorld(w);
  level_parts::BuildStreet(w, mission);
  BgSoundController& bgs = level_parts::BuildMusic(w);

  GameObject& manager = w.CreateObject("Gameplay");
  auto* gp = manager.AddComponent<Gameplay>();
  manager.AddComponent<HudKeys>();
  gp->bgSoundController = bgs.self<BgSoundController>();
  // The index is the weapon type: 0 pistol, 1 rifle, 2 machine gun, 3 rocket launcher, 4
  // flamethrower. At least these five lists must come back; the menu's objective page walks the
  // same order beside its weapon names.
  auto lists = WeaponGameplayLists(weapons::kDefaultUpgradeLevels);
  gp->pistolGameplayList = lists[0];
  gp->rifleGameplayList = lists[1];
  gp->machinegunlGameplayList = lists[2];
  gp->rocketLauncherGameplayList = lists[3];
  gp->flameThrownerGameplayList = lists[4];
  gp->zombiemodels = ZombieModels();
  auto grenadeUnit = std::make_shared<fps::UnitType>(fps::UnitType{"Grenade", 20});
  level_hud::BuildPlayerAndHud(w, *gp, grenadeUnit);
  BuildSpawnPoints(w, *gp, mission);
}
