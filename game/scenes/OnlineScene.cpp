// "DemoRoom", the online match: a walled arena on the ground layer with its navigation mesh,
// the three players' spawn points on the south side, the AI teammates' spot beside them, three
// zombie gates on the north side and `lastdestination` in the middle; plus the networked
// templates and the lobby's panels.
#include "game/scenes/OnlineScene.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "game/levelplay/DamageSplat.h"
#include "game/menu/ButtonSetPosition.h"
#include "game/menu/UIManager.h"
#include "game/online/AIPlayerSpawner.h"
#include "game/online/CharacterFigure.h"
#include "game/online/CharacterInitializer.h"
#include "game/online/DummyFire.h"
#include "game/online/GetCanvasType.h"
#include "game/online/MenuManager.h"
#include "game/online/MovementZombie.h"
#include "game/online/OnlineService.h"
#include "game/online/SpawnZombieManager.h"
#include "game/online/ZombieHealthNew.h"
#include "game/remoteconfig/FireBaseController.h"
#include "game/scenes/LevelParts.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuild.h"
#include "kits/character/controls.h"
#include "kits/character/health.h"
#include "kits/character/locomotion.h"
#include "kits/character/spawn.h"

using namespace ash;

namespace {

// All four body boxes that Zombie builds go on this layer, while the scenery made by Block stays
// on layer 0 or the ground layer, so a query can tell zombie parts from walls by layer alone.
constexpr int kZombieHitLayer = 25;

// Makes one coloured box under `parent`. Mesh and collider take the same `size`, so what is seen
// and what is hit agree, and `localPos` is the middle of the box: a box of height 1 that should
// rest on y 0 needs y 0.5. The returned reference lets the caller add a tag.
GameObject& Block(World& w, Transform* parent, const std::string& name, const Vec3& size, const Vec3& localPos,
                  const Color& color, int layer = 0, bool collider = true) {
  GameObject& o = w.CreateObject(name, parent);
  o.layer = layer;
  o.transform().SetLocalPosition(localPos);
  auto* r = o.AddComponent<MeshRenderer>();
  r->mesh = Mesh::Box(size);
  r->material().color = color;
  if (collider) o.AddComponent<BoxCollider>()->size = size;
  return o;
}

// A player character's on-screen controls, laid out like the level HUD's: the move stick bottom
// left, the look pad over the right part of the screen, FIRE and RELOAD bottom right. Under the
// lobby's panels (the score board covers them).
GameObject& VirtualControlsCanvas(World& w) {
  // Order 6 lies between the match HUD's 5 and the lobby canvas's 20; keep it between them if any
  // of the three changes.
  GameObject& canvas = ui::Canvas(w, "VirtualControls", 6);
  auto* set = canvas.AddComponent<character::VirtualControls>();
  // The anchors span 35% to 100% of the width at full height, so on a screen 1000 wide the pad
  // starts at 350. FIRE and RELOAD lie inside that area, and the pad is created before them, which
  // puts it earlier among the canvas's children.
  GameObject& pad = ui::Node(w, canvas, "LookPad", ui::Place{{0.35f, 0}, {1, 1}, {0, 0}, {0, 0}});
  // Alpha 0 draws nothing, but the image still gives the pad a surface for touches to land on.
  pad.AddComponent<Image>()->color = Color{0, 0, 0, 0};
  set->lookPad = pad.AddComponent<character::VirtualLookPad>()->self<character::VirtualLookPad>();
  Image& base = ui::Panel(w, canvas, "MoveStick", ui::Place::At({0, 0}, {170, 170}, {220, 220}), Color{0.1f, 0.1f, 0.12f, 0.45f});
  auto* stick = base.gameObject().AddComponent<character::VirtualStick>();
  stick->radius = 90;
  Image& knob = ui::Panel(w, base.gameObject(), "Knob", ui::Place::At({0.5f, 0.5f}, {0, 0}, {96, 96}), Color{0.85f, 0.85f, 0.9f, 0.6f});
  // The knob sits on top of the base, which carries the VirtualStick; with its raycast off, a
  // press on the knob reaches the base.
  knob.raycastTarget = false;
  stick->knob = knob.gameObject().GetComponent<RectTransform>()->self<RectTransform>();
  set->moveStick = stick->self<character::VirtualStick>();
  auto& fire = ui::MakeButton(w, canvas, "Fire", ui::Place::At({1, 0}, {-120, 150}, {160, 160}), "FIRE",
                              Color{0.6f, 0.1f, 0.08f, 0.8f}, 30);
  set->fireButton = fire.self<Button>();
  auto& reload = ui::MakeButton(w, canvas, "Reload", ui::Place::At({1, 0}, {-280, 80}, {110, 70}), "RELOAD",
                                Color{0.12f, 0.12f, 0.14f, 0.75f}, 24);
  set->reloadButton = reload.self<Button>();
  return canvas;
}

// A player character or AI teammate: the human figure of `look` (0 or 1), no colliders.
void Character(GameObject& root, int look, bool teammate) {
  World& w = root.world();
  CharacterFigure::Build(root, look);
  auto* h = root.AddComponent<character::CharacterHealth>();
  h->raisePlayerDeath = true;
  h->deathLayer = 2;
  auto* loco = root.AddComponent<character::CharacterLocomotion>();
  loco->AddAbility<character::AimAbility>();
  loco->AddAbility<character::UseAbility>()->rate = 3;
  root.AddComponent<character::LocalLookSource>();
  // Teammate and player share the figure, health, locomotion and look source above; the branch
  // decides what drives them. A teammate gets no input component and no canvas.
  if (teammate) {
    root.AddComponent<DummyFire>();  // an AI: no controls
  } else {
    root.AddComponent<CharacterInitializer>();
    auto* local = root.AddComponent<CheckLocalPlayer>();
    root.AddComponent<OnlinePlayerWeapon>();
    auto* input = root.AddComponent<OnlinePlayerInput>();
    // The canvas is made in the world and not under `root`, so the two handles stored below are
    // what tie it to this character. Each player character built from a template makes its own
    // canvas.
    GameObject& controls = VirtualControlsCanvas(w);
    local->canvasForVirtualControl = controls.self();
    input->controls = controls.GetComponent<character::VirtualControls>()->self<character::VirtualControls>();
  }
}

// Builds a zombie from boxes measured from a root at foot level: the leg spans y 0 to 0.7, the
// torso 0.7 to 1.5 and the head 1.54 to 1.86. Changing one height means moving its neighbours too.
void Zombie(GameObject& root, Color skin) {
  World& w = root.world();
  Block(w, &root.transform(), "Torso", Vec3(0.6f, 0.8f, 0.35f), Vec3(0, 1.1f, 0), skin, kZombieHitLayer);
  GameObject& head = Block(w, &root.transform(), "Head", Vec3(0.32f, 0.32f, 0.32f), Vec3(0, 1.7f, 0), skin, kZombieHitLayer);
  // Tags tell the hit parts apart, since they share one layer. The torso is given none and keeps
  // the default tag.
  head.tag = "ZombieHead";
  GameObject& hand = Block(w, &root.transform(), "Hand", Vec3(0.15f, 0.6f, 0.15f), Vec3(0.4f, 1.1f, 0.2f), skin, kZombieHitLayer);
  hand.tag = "ZombieHand";
  GameObject& leg = Block(w, &root.transform(), "Leg", Vec3(0.2f, 0.7f, 0.2f), Vec3(0.15f, 0.35f, 0), skin, kZombieHitLayer);
  leg.tag = "ZombieLeg";
  auto* agent = root.AddComponent<NavMeshAgent>();
  agent->speed = 2;
  agent->stoppingDistance = 1;
  auto* h = root.AddComponent<ZombieHealthNew>();
  h->deathLayer = 2;
  // The dead zombie is switched off after the delay below, not at once, so the body stays in view
  // for a moment.
  h->deactivateOnDeath = true;
  h->deactivateOnDeathDelay = 2;
  root.AddComponent<MovementZombie>();
}

}  // namespace

// Ties each template name to the function that builds its object. Registering builds nothing: the
// function runs on the root it is handed when the template is used, so this must be called before
// anything spawns by these names.
void RegisterOnlineTemplates(World& w) {
  w.templates.Register({"Male1Multiplayer", [](GameObject& r) { Character(r, 0, false); }});
  w.templates.Register({"Male2Multiplayer", [](GameObject& r) { Character(r, 1, false); }});
  // The key comes from the spawner's own constant, so the two cannot drift apart. The teammate
  // wears look 1, the same as Male2Multiplayer.
  w.templates.Register({AIPlayerSpawner::kTemplate, [](GameObject& r) { Character(r, 1, true); }});
  // The two zombie templates differ in skin colour alone; speed, health set-up and hit boxes are
  // shared.
  w.templates.Register({"LadyNormalombie", [](GameObject& r) { Zombie(r, Color{0.45f, 0.55f, 0.4f, 1}); }});
  w.templates.Register({"MaleNormalZombie", [](GameObject& r) { Zombie(r, Color{0.4f, 0.5f, 0.35f, 1}); }});
}

void BuildOnlineMatchScene(World& w) {
  w.GetOrAddSystem<PhysicsWorld>();
  AddSceneManagement(w);
  AddAudioController(w);
  AddSun(w, Color{1, 0.9f, 0.8f, 1}, 1);
  GameObject& cam = AddMainCamera(w);
  // Eye height above the middle spawn point, which is also at x 0, z -14.
  cam.transform().SetPosition(Vec3(0, 1.6f, -14));
  GameObject& arena = w.CreateObject("Arena");
  // One unit thick and centred at -0.5, so its top is exactly y 0, the height that the spawn
  // points, gates and `lastdestination` use.
  Block(w, &arena.transform(), "Ground", Vec3(40, 1, 40), Vec3(0, -0.5f, 0), Color{0.24f, 0.23f, 0.22f, 1}, level_parts::kGroundLayer);
  // Each wall is 1 thick and centred at 20.5, so its inner face is at 20, flush with the ground's
  // edge. The Z walls are 42 long, from -21 to 21, which closes the corners the 40-long X walls
  // leave.
  for (int side : {-1, 1}) {
    Block(w, &arena.transform(), "WallX", Vec3(1, 3, 40), Vec3(float(side) * 20.5f, 1.5f, 0), Color{0.4f, 0.36f, 0.32f, 1});
    Block(w, &arena.transform(), "WallZ", Vec3(42, 3, 1), Vec3(0, 1.5f, float(side) * 20.5f), Color{0.4f, 0.36f, 0.32f, 1});
  }
  // Crates at x -8, 0 and 8, covering z 2 to 4: cover between the gates at z 17 and the players at
  // z -14, and clear of `lastdestination` at the origin.
  for (int i = -1; i <= 1; ++i)
    Block(w, &arena.transform(), "Crate", Vec3(2, 1.2f, 2), Vec3(float(i) * 8, 0.6f, 3), Color{0.45f, 0.3f, 0.15f, 1});
  // Added after the ground, walls and crates, so they already exist whenever the surface gathers
  // its geometry. Add new obstacles above this line.
  w.CreateObject("NavMesh").AddComponent<NavMeshSurface>();
  // The local player's hit and death feedback; the death camera looks down on where it fell.
  auto* splat = w.CreateObject("DamageSplat").AddComponent<DamageSplat>();
  splat->newcam = Template{"DeathCamera", [](GameObject& root) {
    // The camera sits on a child, so placing or turning the template's root carries the raised,
    // tilted view along with it.
    GameObject& lens = root.world().CreateObject("Lens", &root.transform());
    lens.transform().SetLocalPosition(Vec3(0, 1.3f, -3.2f));
    lens.transform().SetLocalEulerAngles(Vec3(38, 0, 0));
    lens.AddComponent<Camera>()->depth = 1;  // over the first-person view it replaces
  }};

  auto* spawn = w.CreateObject("SpawnManager").AddComponent<character::SpawnManager>();
  // These strings must match the names given in RegisterOnlineTemplates; their order follows looks
  // 0 and 1.
  spawn->characterTemplates = {"Male1Multiplayer", "Male2Multiplayer"};
  for (int i = 0; i < 3; ++i) {
    GameObject& p = w.CreateObject("PlayerSpawn" + std::to_string(i + 1));
    // Gives x -3, 0 and 3, three units apart on one line.
    p.transform().SetPosition(Vec3(float(i - 1) * 3, 0, -14));
    spawn->spawnPoints.push_back(p.self());
  }
  GameObject& aiPos = w.CreateObject("AiSpawnPos");
  aiPos.transform().SetPosition(Vec3(-6, 0, -12));
  auto* ai = w.CreateObject("AIPlayerSpawner").AddComponent<AIPlayerSpawner>();
  ai->aispawnPos = aiPos.self();
  // Twice the distance of AiSpawnPos from the centre line: from x -6, a step of 12 leads to x 6,
  // the mirrored spot on the other side of the players.
  ai->offset = Vec3(12, 0, 0);
  GameObject& last = w.CreateObject("lastdestination");
  last.transform().SetPosition(Vec3(0, 0, 0));
  auto* zombies = w.CreateObject("SpawnZombieManager").AddComponent<SpawnZombieManager>();
  zombies->lastdestination = last.self();
  for (int i = -1; i <= 1; ++i) {
    GameObject& g = w.CreateObject("ZombieGate");
    // Gates at x -12, 0 and 12, three units in front of the north wall's inner face at z 20, so
    // zombies appear on the walkable ground.
    g.transform().SetPosition(Vec3(float(i) * 12, 0, 17));
    zombies->spawnZombie.push_back(g.self());
  }
  // The match HUD: child 0 the aiming group (the crosshair), child 1 the weapon pictures, the
  // clock in its frame. The touch controls are each player character's own.
  GameObject& hud = ui::Canvas(w, "MatchHud", 5);
  auto* hudc = hud.AddComponent<GetCanvasType>();
  // Creation order sets the child index, so a node added to the HUD before this one or before
  // Weapons would shift both.
  GameObject& controls = ui::Node(w, hud, "Controls", ui::Place::Fill());
  Image& cross = ui::Panel(w, controls, "Crosshair", ui::Place::At({0.5f, 0.5f}, {0, 0}, {8, 8}), Color::white());
  cross.raycastTarget = false;
  hudc->controlsimage.push_back(cross.gameObject().self());
  GameObject& weapons = ui::Node(w, hud, "Weapons", ui::Place::Fill());
  hudc->primaryWeaponimage = ui::Panel(w, weapons, "PrimaryWeapon", ui::Place::At({0, 1}, {100, -40}, {140, 56}), Color{0.2f, 0.2f, 0.25f, 0.8f}).self<Image>();
  hudc->secondaryWeaponImage = ui::Panel(w, weapons, "SecondaryWeapon", ui::Place::At({0, 1}, {250, -40}, {140, 56}), Color{0.2f, 0.2f, 0.25f, 0.8f}).self<Image>();
  // Hiding the group hides both pictures at once; the handles stored above stay valid for showing
  // them later.
  weapons.SetActive(false);
  GameObject& frame = ui::Panel(w, hud, "TimerFrame", ui::Place::At({0.5f, 1}, {0, -40}, {220, 56}), Color{0, 0, 0, 0.6f}).gameObject();
  // `textTimer` holds the whole frame, `timertext` the label inside it: one to show or hide the
  // clock, the other to write the time.
  hudc->textTimer = frame.self();
  hudc->timertext = ui::Label(w, frame, "Timer", ui::Place::Fill(), "", 32).self<Text>();

  // The lobby's manager outlives the menu scene and is configured here for the match. With no
  // lobby present the arena is still built and this step is skipped.
  if (MenuManager::instance) {
    // A negative option means "not set" and falls back to the default; 0 counts as a real value.
    // So -1 gives kOnlineMatchSeconds, while 90 gives 90.
    MenuManager::instance->mAxtimer = OnlineOptions::matchSeconds >= 0 ? OnlineOptions::matchSeconds : kOnlineMatchSeconds;
    MenuManager::instance->m_MaxPlayerCount = 3;
  }
}

void AddOnlineLobby(World& w, GameObject& menuCanvas) {
  // A lobby kept from before (the one-instance rule keeps it) hides this menu's canvas now.
  if (MenuManager::instance) MenuManager::instance->offlIneCanvas = menuCanvas.self();
  // Order 20 keeps the lobby above the match HUD and the touch controls, because the same canvas
  // also carries the leave button and score board used during play.
  GameObject& canvas = ui::Canvas(w, "OnlineCanvas", 20);
  auto* m = canvas.AddComponent<MenuManager>();
  m->offlIneCanvas = menuCanvas.self();
  m->m_MaxPlayerCount = 3;
  m->m_SceneName = kOnlineMatchScene;
  // Holds the pages used before the match. The log line, leave button, exit question and score
  // board hang on the canvas instead, so closing this panel leaves them usable.
  GameObject& panel = ui::Node(w, canvas, "MultiplayerPanel", ui::Place::Fill());
  ui::Panel(w, panel, "Backdrop", ui::Place::Fill(), Color{0.05f, 0.06f, 0.08f, 0.92f});
  m->multiplayerPanel = panel.self();
  m->upperPanelText = ui::Label(w, panel, "Heading", ui::Place::At({0.5f, 1}, {0, -50}, {800, 60}), "ONLINE", 40,
                                TextAnchor::MiddleCenter, ui::kAccent).self<Text>();
  // The character page: two previews, NEXT, CONNECT.
  GameObject& choose = ui::Node(w, panel, "CharacterChoose", ui::Place::Fill());
  m->characTerChooseBase = choose.self();
  // Both previews take the same place, so they overlap and one must be hidden for the other to be
  // seen. Their list order is the character number, and the colours match the seat avatars below.
  for (int i = 0; i < 2; ++i) {
    auto& preview = ui::Panel(w, choose, "Character" + std::to_string(i + 1), ui::Place::At({0.5f, 0.5f}, {0, 40}, {260, 320}),
                              i == 0 ? Color{0.2f, 0.35f, 0.6f, 1} : Color{0.55f, 0.3f, 0.15f, 1});
    ui::Label(w, preview.gameObject(), "Name", ui::Place::At({0.5f, 0}, {0, 30}, {240, 40}), "CHARACTER " + std::to_string(i + 1), 24);
    m->chosseCharLIst.push_back(preview.gameObject().self());
  }
  auto& next = ui::MakeButton(w, choose, "NextCharButton", ui::Place::At({0.5f, 0.5f}, {220, 40}, {120, 50}), "NEXT", ui::kNav);
  // The lambda keeps a raw pointer to the manager. The button lies under the manager's own canvas,
  // so the two go away together.
  next.onClick.Add(m, [m] { m->NextCharChoose(); });
  // Placed on the panel, not on the character page, so it can be shown or hidden separately from
  // the previews.
  auto& connect = ui::MakeButton(w, panel, "ConnectButton", ui::Place::At({0.5f, 0}, {0, 80}, {260, 70}), "CONNECT", ui::kGo);
  connect.onClick.Add(m, [m] { m->Connect(); });
  m->m_ConnectButton = connect.self<Button>();
  m->connectButton = connect.gameObject().self();
  connect.gameObject().AddComponent<ButtonSetPosition>();  // above the banner when the panel first opens
  // The matching page: the room countdown, the three seats, the status lines.
  GameObject& matching = ui::Node(w, panel, "MatchingPanel", ui::Place::Fill());
  m->matchingPanel = matching.self();
  GameObject& searching = ui::Node(w, matching, "SearchingPanel", ui::Place::Fill());
  searching.SetActive(false);
  m->searchingPanel = searching.self();
  m->timertextOfRoomclose = ui::Label(w, searching, "RoomCloseTimer", ui::Place::At({0.5f, 1}, {0, -120}, {400, 50}), "", 36).self<Text>();
  m->statText = ui::Label(w, searching, "StatText", ui::Place::At({0.5f, 0}, {0, 170}, {600, 40}), "SEARCHING OPPONENTS", 28,
                          TextAnchor::MiddleCenter, ui::kAccent).self<Text>();
  // Points at the manager's three separate avatar lists so that one loop can fill them; seat s
  // writes to list s.
  std::vector<Ref<GameObject>>* seats[3] = {&m->firstplayerCHar, &m->secondPlayerchar, &m->thirdplayerChar};
  // Seat centres at x -280, 0 and 280; with a width of 220 that leaves 60 between neighbours.
  for (int s = 0; s < 3; ++s) {
    GameObject& seat = ui::Panel(w, searching, "Seat" + std::to_string(s + 1), ui::Place::At({0.5f, 0.5f}, {float(s - 1) * 280, 20}, {220, 260}),
                                 Color{0.12f, 0.13f, 0.16f, 1}).gameObject();
    // Every seat holds an avatar for each character, both hidden. Index c is the character number,
    // so showing entry 1 of a seat's list shows the second character there.
    for (int c = 0; c < 2; ++c) {
      auto& avatar = ui::Panel(w, seat, "Avatar" + std::to_string(c + 1), ui::Place::At({0.5f, 0.5f}, {0, 10}, {160, 200}),
                               c == 0 ? Color{0.2f, 0.35f, 0.6f, 1} : Color{0.55f, 0.3f, 0.15f, 1});
      avatar.gameObject().SetActive(false);
      seats[s]->push_back(avatar.gameObject().self());
    }
  }
  m->logText = ui::Label(w, canvas, "LogText", ui::Place::At({0.5f, 0}, {0, 30}, {600, 30}), "", 22).self<Text>();
  m->m_Status = ui::Label(w, panel, "Status", ui::Place::At({0, 0}, {220, 20}, {420, 26}), "", 16, TextAnchor::MiddleLeft).self<Text>();
  // During the match: the leave button, its confirmation, the score board.
  auto& leave = ui::MakeButton(w, canvas, "LeaveButton", ui::Place::At({1, 1}, {-90, -40}, {150, 50}), "LEAVE", ui::kBack, 22);
  leave.onClick.Add(m, [m] { m->ExitBuutonClick(); });
  leave.gameObject().SetActive(false);
  m->disconnect = leave.gameObject().self();
  GameObject& exit = ui::Panel(w, canvas, "ExitPanel", ui::Place::At({0.5f, 0.5f}, {0, 0}, {520, 220}), Color{0.1f, 0.1f, 0.12f, 0.95f}).gameObject();
  ui::Label(w, exit, "Question", ui::Place::At({0.5f, 1}, {0, -50}, {480, 40}), "LEAVE THE MATCH?", 28);
  auto& yes = ui::MakeButton(w, exit, "ExitYesButton", ui::Place::At({0.5f, 0}, {-90, 50}, {150, 50}), "YES", ui::kBack);
  yes.onClick.Add(m, [m] { m->Disconnect(); });
  auto& no = ui::MakeButton(w, exit, "ExitNoButton", ui::Place::At({0.5f, 0}, {90, 50}, {150, 50}), "NO", ui::kNav);
  // Holds a handle to the panel and tests it, so a click does nothing if the panel is gone. Saying
  // NO just closes the question and leaves the match untouched.
  no.onClick.Add(m, [ex = exit.self()] { if (ex) ex->SetActive(false); });
  exit.SetActive(false);
  m->exitPanel = exit.self();
  GameObject& score = ui::Panel(w, canvas, "ScorePanel", ui::Place::At({0.5f, 0.5f}, {0, 0}, {640, 420}), Color{0.06f, 0.07f, 0.09f, 0.96f}).gameObject();
  m->winOrlooseText = ui::Label(w, score, "Result", ui::Place::At({0.5f, 1}, {0, -50}, {600, 60}), "MATCH OVER", 40,
                                TextAnchor::MiddleCenter, ui::kAccent).self<Text>();
  // Rows at y -130, -185 and -240. Name and kills are pushed in the same pass, so index r means
  // the same row in both lists and they must stay equally long.
  for (int r = 0; r < 3; ++r) {
    m->punuserIDText.push_back(ui::Label(w, score, "Name" + std::to_string(r), ui::Place::At({0.5f, 1}, {-120, -130 - 55.0f * r}, {260, 44}), "", 28, TextAnchor::MiddleLeft).self<Text>());
    m->punscoretext.push_back(ui::Label(w, score, "Kills" + std::to_string(r), ui::Place::At({0.5f, 1}, {160, -130 - 55.0f * r}, {120, 44}), "", 28, TextAnchor::MiddleRight).self<Text>());
  }
  GameObject& badge = ui::Label(w, score, "CashBadge", ui::Place::At({0.5f, 0}, {0, 100}, {400, 40}), "+100 CASH", 30,
                                TextAnchor::MiddleCenter, ui::kCash).gameObject();
  badge.SetActive(false);
  m->recievedCashObject = badge.self();
  auto& leaveBoard = ui::MakeButton(w, score, "BoardLeaveButton", ui::Place::At({0.5f, 0}, {0, 40}, {180, 50}), "LEAVE", ui::kBack, 22);
  // The same call as the LEAVE button in the corner, so both ways out go through one path.
  leaveBoard.onClick.Add(m, [m] { m->ExitBuutonClick(); });
  // Switched off once its children are built; the handles to the labels inside still work while it
  // is hidden.
  score.SetActive(false);
  m->scorePanel = score.self();
  panel.SetActive(false);
  // Looks the manager up at the time of the call and does not capture `m`, so it reaches whichever
  // lobby the one-instance rule has kept. Building the menu again just replaces the hook.
  UIManager::openOnlinePanel = [] {
    if (MenuManager::instance) MenuManager::instance->OpenMultiplayerPanel();
  };
  // The lobby sits below the remote-configuration area; the match start reaches it through here.
  MenuManager::MultiplayerGameStartLogEvent = [] {
    // Without a controller the event is dropped silently and the match start goes on.
    if (FireBaseController::instance) FireBaseController::instance->MultiplayerGameStartLogEvent();
  };
}
