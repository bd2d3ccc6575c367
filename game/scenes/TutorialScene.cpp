// The tutorial scene "ZombieBg1Tutorial": the first mission's street, the player with an authored
// pistol and grenades, the tutorial HUD (attack, reload, zoom, weapon base with the grenade,
// health kit, minimap, map lesson, instruction panel, intro / final panel, drag hint), the level
// manager (its set-up stands aside for the tutorial; its HUD side raises selectBomb and
// Usehealthboost), the zombies of the lessons and the TutorialController that wires them.
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/animator.h"
#include "game/levelplay/Gameplay.h"
#include "game/scenes/EconomyPages.h"
#include "game/scenes/LevelParts.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuild.h"
#include "game/tutorial/TutorialButtonPulse.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialHint.h"
#include "game/tutorial/TutorialKeys.h"
#include "game/weapons/CrosshairCustom.h"
#include "game/content/WeaponTemplates.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/content/ZombieTemplates.h"
#include "game/zombies/zombiepathfind.h"
#include "kits/fps/crosshair.h"

using namespace ash;
using level_parts::HudButton;
using MC = MissionController;

namespace {

const Color kBtn{0.12f, 0.12f, 0.14f, 0.8f};
const Color kPanel{0.05f, 0.05f, 0.07f, 0.88f};

// Where the lesson stands: the player 18 m in front of the train. From step 5 on the look stays
// frozen on zombie 2 (a few metres off the train), so a grenade thrown along that view lands
// among the lesson zombies that jump down around it.
constexpr float kPlayerZ = 22.0f;
constexpr int kAuthoredGrenades = 3;  // grenade units in the inventory (the stored count gates the button)
constexpr float kLessonZombieHealth = 1.0f;  // one shot of the pistol drops zombie 1 and zombie 2

// A HUD button the tutorial highlights: the Animator with the tutorial controller (unscaled
// time: it pulses while the game is paused) and a glow drawn over it while it pulses.
Button& PulsingButton(World& w, GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size, const std::string& caption, Color color, int font = 24) {
  Button& b = HudButton(w, parent, name, anchor, pos, size, caption, color, font);
  auto* anim = b.gameObject().AddComponent<Animator>();
  anim->unscaledTime = true;
  anim->SetController(TutorialButtonController());
  Image& glow = ui::Panel(w, b.gameObject(), "Glow", ui::Place::Fill(), Color{1.0f, 0.85f, 0.3f, 0.5f});
  glow.raycastTarget = false;
  glow.gameObject().SetActive(false);
  b.gameObject().AddComponent<TutorialButtonPulse>()->ring = glow.self<Image>();
  return b;
}

GameObject& Point(World& w, GameObject& parent, const std::string& name, const Vec3& pos) {
  GameObject& p = w.CreateObject(name, &parent.transform());
  p.transform().SetPosition(pos);
  p.transform().LookAt(Vec3(0, pos.y, kPlayerZ));
  return p;
}

// A zombie of the lesson: created from the level template at its point, pursuit aimed at the
// player's spot, entrance picked by the point's name, inactive unless `active`.
GameObject* LessonZombie(World& w, GameObject& point, GameObject& destination, bool active, float health) {
  GameObject* z = w.Instantiate(ZombieTemplate(MC::MaleZombie), point.transform().position(), point.transform().rotation());
  if (!z) return nullptr;
  if (auto* path = z->GetComponent<zombiepathfind>()) path->destination = destination.self();
  if (auto* h = z->GetComponent<DamageHandler_Zombie>()) {
    h->spawnPos = point.self();
    if (health > 0) h->maxHealth = h->health = health;
  }
  z->SetActive(active);
  return z;
}

}  // namespace

void BuildTutorialScene(World& w, const GameData& data) {
  level_parts::PrepareLevelWorld(w);
  level_parts::BuildStreet(w, 1);
  BgSoundController& bgs = level_parts::BuildMusic(w);

  // --- player: authored pistol and grenades (the level set-up does not run here) ---
  auto grenadeUnit = std::make_shared<fps::UnitType>(fps::UnitType{"Grenade", 20});
  std::vector<GameObject*> guns;
  const level_parts::PlayerParts parts = level_parts::BuildPlayer(w, grenadeUnit, false);
  parts.player->transform().SetPosition(Vec3(0, 0, kPlayerZ));
  // The first-start loadout: the pistol as weapon 1, the machine gun as weapon 2, so that the
  // grenade in hand stays weapon 3 (the kit numbers weapons by name order).
  const auto lists = WeaponGameplayLists(1);
  for (auto [kind, name] : {std::pair{MC::Pistol, "1Pistol"}, std::pair{MC::MachineGun, "2Machinegun"}}) {
    GameObject* g = w.Instantiate(lists[size_t(kind)][0], parts.weapons->transform().position(),
                                  parts.weapons->transform().rotation(), &parts.weapons->transform());
    if (!g) continue;
    g->name = name;
    guns.push_back(g);
    if (auto* weapon = g->GetComponentInChildren<fps::Weapon>(true); weapon && weapon->itemType) {
      parts.inventory->AddItem(weapon->itemType, 1);
      if (weapon->itemType->isUnitBank())
        parts.inventory->AddUnits(weapon->itemType->unitType, Gameplay::kSpareMagazines * weapon->itemType->bankCapacity);
    }
  }
  parts.inventory->AddUnits(grenadeUnit, kAuthoredGrenades);

  // --- level manager (HUD side only) ---
  GameObject& manager = w.CreateObject("Gameplay");
  auto* gp = manager.AddComponent<Gameplay>();
  gp->bgSoundController = bgs.self<BgSoundController>();
  gp->player = parts.player->self();
  gp->m_Inventory = parts.inventory->self<fps::Inventory>();
  gp->m_weaponhandler = parts.handler->self<fps::WeaponHandler>();
  gp->granadeUnit = grenadeUnit;

  // --- zombies and their points ---
  GameObject& points = w.CreateObject("TutorialPoints");
  GameObject& destination = Point(w, points, "PlayerDestination", Vec3(0, 0, kPlayerZ + 1.5f));
  gp->navigationDestination = destination.self();
  GameObject* zombie1 = LessonZombie(w, Point(w, points, "TutorialStand1", Vec3(5, 0, kPlayerZ + 9)), destination,
                                     true, kLessonZombieHealth);
  GameObject* zombie2 = LessonZombie(w, Point(w, points, "jumptrainTutorial", Vec3(-6, 1.926f, 39.5f)), destination,
                                     false, kLessonZombieHealth);
  std::vector<Ref<GameObject>> bombZombies;
  for (int i = 0; i < TutorialController::kLessonCount; ++i) {
    const Vec3 at(-2.0f + 2.0f * float(i), 1.926f, 39.5f);
    if (GameObject* z = LessonZombie(w, Point(w, points, "jumptrainBomb" + std::to_string(i + 1), at), destination,
                                     false, 0))
      bombZombies.push_back(z->self());
  }

  // --- HUD ---
  GameObject& canvas = ui::Canvas(w, "HUD", 10);
  gp->rootui = canvas.self();
  GameObject& lookPad = ui::Node(w, canvas, "LookPad", ui::Place{{0.35f, 0}, {1, 1}, {0, 0}, {0, 0}});
  lookPad.AddComponent<Image>()->color = Color{0, 0, 0, 0};
  auto* touchLook = lookPad.AddComponent<fps::TouchLook>();
  gp->uITouchController = touchLook->self<fps::TouchLook>();

  Image& cross = ui::Panel(w, canvas, "Crosshair", ui::Place::At({0.5f, 0.5f}, {0, 0}, {18, 18}), Color::white());
  cross.raycastTarget = false;
  auto* crosshair = cross.gameObject().AddComponent<fps::Crosshair>();
  for (GameObject* g : guns)
    if (auto* holder = g->GetComponentInChildren<CrosshairCustom>(true)) holder->crosshair = crosshair->self<fps::Crosshair>();

  ui::Panel(w, canvas, "HealthBack", ui::Place::At({0, 1}, {170, -30}, {300, 22}), Color{0, 0, 0, 0.6f}).raycastTarget = false;
  Image& bar = ui::Panel(w, canvas, "HealthBar", ui::Place::At({0, 1}, {170, -30}, {296, 18}), Color{0.85f, 0.1f, 0.1f, 1});
  bar.type = Image::Type::Filled;
  bar.raycastTarget = false;
  gp->healthBar = bar.self<Image>();

  GameObject& tutorialObj = w.CreateObject("TutorialController");
  auto* tc = tutorialObj.AddComponent<TutorialController>();
  TutorialController* t = tc;

  Button& attack = PulsingButton(w, canvas, "AttackButton", {1, 0}, {-120, 150}, {160, 160}, "FIRE",
                                 Color{0.6f, 0.1f, 0.08f, 0.85f}, 30);
  attack.onClick.Add(t, [t] { t->FireFromTutorial(); });
  Button& reload = PulsingButton(w, canvas, "ReloadButton", {1, 0}, {-290, 80}, {120, 70}, "RELOAD", kBtn);
  reload.onClick.Add(t, [t] { t->ReloadFromTutorial(); });
  Button& zoom = PulsingButton(w, canvas, "ZoomButton", {1, 0}, {-120, 320}, {120, 70}, "ZOOM", kBtn);
  zoom.onClick.Add(t, [t] { t->ZoomFromTutorial(); });
  for (Button* b : {&attack, &reload, &zoom}) b->gameObject().SetActive(false);

  // Weapon base: the two guns and the grenade, with their highlights.
  GameObject& weaponBase = ui::Node(w, canvas, "WeaponBase", ui::Place::At({0, 0}, {250, 60}, {440, 80}));
  const char* names[3] = {"Weapon1Button", "Weapon2Button", "GrenadeButton"};
  const char* captions[3] = {"PISTOL", "MACHINE GUN", "GRENADE"};
  Button* weaponButtons[3] = {};
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 at{70.0f + 150.0f * float(i), 0};
    Image& hl = ui::Panel(w, weaponBase, std::string(names[i]) + "Highlight", ui::Place::At({0, 0.5f}, at, {136, 76}), ui::kAccent);
    hl.gameObject().SetActive(i == 0);
    gp->weaponSelectedList.push_back(hl.self<Image>());
    weaponButtons[i] = i == 2 ? &PulsingButton(w, weaponBase, names[i], {0, 0.5f}, at, {128, 68}, captions[i], kBtn, 18)
                              : &HudButton(w, weaponBase, names[i], {0, 0.5f}, at, {128, 68}, captions[i], kBtn, 18);
  }
  Button& grenadeButton = *weaponButtons[2];
  gp->granadeNO = ui::Label(w, grenadeButton.gameObject(), "Count", ui::Place::At({1, 1}, {-14, -12}, {30, 24}), "0", 20,
                            TextAnchor::MiddleCenter, ui::kAccent).self<Text>();
  Gameplay* g = gp;
  for (int i = 0; i < 3; ++i) weaponButtons[i]->onClick.Add(g, [g, i] { g->SetWeapon(i + 1); });
  weaponBase.SetActive(false);

  Button& kit = PulsingButton(w, canvas, "HealthKitButton", {0, 0}, {620, 60}, {120, 68}, "+HP",
                              Color{0.1f, 0.45f, 0.15f, 0.85f}, 24);
  gp->healthKItText = ui::Label(w, kit.gameObject(), "Count", ui::Place::At({1, 1}, {-14, -12}, {30, 24}), "0", 20,
                                TextAnchor::MiddleCenter, ui::kAccent).self<Text>();
  kit.onClick.Add(g, [g] { g->UseHealthKit(); });
  kit.gameObject().SetActive(false);

  // Minimap (top right) and the map lesson panel that points at it.
  Image& minimap = ui::Panel(w, canvas, "Minimap", ui::Place::At({1, 1}, {-110, -110}, {170, 170}), Color{0.1f, 0.14f, 0.1f, 0.8f});
  minimap.raycastTarget = false;
  ui::Label(w, minimap.gameObject(), "Caption", ui::Place::At({0.5f, 1}, {0, -16}, {160, 24}), "MAP", 18);
  ui::Panel(w, minimap.gameObject(), "Train", ui::Place::At({0.5f, 1}, {0, -40}, {140, 10}), Color{0.55f, 0.12f, 0.08f, 1}).raycastTarget = false;
  ui::Panel(w, minimap.gameObject(), "You", ui::Place::At({0.5f, 0}, {0, 40}, {12, 12}), Color{0.3f, 0.6f, 1.0f, 1}).raycastTarget = false;
  auto* minimapAnim = minimap.gameObject().AddComponent<Animator>();
  minimapAnim->unscaledTime = true;
  minimapAnim->SetController(TutorialButtonController());
  Image& minimapGlow = ui::Panel(w, minimap.gameObject(), "Glow", ui::Place::Fill(), Color{1.0f, 0.85f, 0.3f, 0.4f});
  minimapGlow.raycastTarget = false;
  minimapGlow.gameObject().SetActive(false);
  minimap.gameObject().AddComponent<TutorialButtonPulse>()->ring = minimapGlow.self<Image>();
  // Under the minimap, clear of the instruction panel (which reaches 165 reference px down).
  Image& mapLesson = ui::Panel(w, canvas, "TutorialMap", ui::Place::At({1, 1}, {-115, -275}, {220, 130}), kPanel);
  mapLesson.raycastTarget = false;
  ui::Label(w, mapLesson.gameObject(), "Text", ui::Place::At({0.5f, 0.5f}, {0, 0}, {200, 116}),
            "\u25B2\nTHE MAP SHOWS WHERE THE DEAD COME FROM", 20)
      .raycastTarget = false;
  mapLesson.gameObject().SetActive(false);

  // Instruction panel (top centre).
  Image& textPanel = ui::Panel(w, canvas, "TutorialText", ui::Place::At({0.5f, 1}, {0, -120}, {760, 90}), kPanel);
  textPanel.raycastTarget = false;
  Text& instruction = ui::Label(w, textPanel.gameObject(), "Text", ui::Place::Fill(), "", 26, TextAnchor::MiddleCenter, ui::kAccent);
  instruction.raycastTarget = false;
  textPanel.gameObject().AddComponent<InterfaceAnimator>()->hideOnDisappear = false;
  textPanel.gameObject().SetActive(false);

  // Drag hint (points at the zombie to find), below the intro panel's continue button (the panel
  // spans 180 reference px either side of the centre) and above the health-kit button.
  GameObject& hint = ui::Node(w, canvas, "DragHint", ui::Place::At({0.5f, 0.5f}, {0, -228}, {300, 48}));
  Text& hintLabel = ui::Label(w, hint, "Arrow", ui::Place::Fill(), "DRAG  >>", 34, TextAnchor::MiddleCenter, Color::white());
  hintLabel.raycastTarget = false;
  hint.AddComponent<TutorialHint>()->label = hintLabel.self<Text>();

  // Popups and the in-level shop (the grenade and health-kit buttons may open them).
  auto popup = [&](const std::string& name, const std::string& text) {
    Image& p = ui::Panel(w, canvas, name, ui::Place::At({0.5f, 0.5f}, {0, 0}, {520, 260}), Color{0.06f, 0.06f, 0.08f, 0.94f});
    ui::Label(w, p.gameObject(), "Text", ui::Place::At({0.5f, 1}, {0, -70}, {480, 90}), text, 28);
    HudButton(w, p.gameObject(), "ShopButton", {0.5f, 0}, {-90, 55}, {150, 56}, "SHOP", Color{0.2f, 0.2f, 0.45f, 1})
        .onClick.Add(g, [g] { g->OpenShop(); });
    HudButton(w, p.gameObject(), "CloseButton", {0.5f, 0}, {90, 55}, {150, 56}, "CLOSE", kBtn).onClick.Add(g, [g] { g->ClosePopup(); });
    p.gameObject().SetActive(false);
    return p.gameObject().self();
  };
  gp->granadePopup = popup("GrenadePopup", "No grenades left");
  gp->medikitPopup = popup("MedikitPopup", "No health kits left");
  Image& shop = ui::Panel(w, canvas, "ShopPage", ui::Place::Fill(), Color{0.04f, 0.04f, 0.05f, 0.96f});
  ui::Label(w, shop.gameObject(), "Title", ui::Place::At({0.5f, 1}, {0, -60}, {600, 60}), "SHOP", 44);
  HudButton(w, shop.gameObject(), "BackButton", {0, 1}, {100, -60}, {150, 60}, "BACK", kBtn).onClick.Add(g, [g] { g->BackShopGameplay(); });
  BuildLevelShopContents(w, shop.gameObject());
  shop.gameObject().SetActive(false);
  gp->shopPage = shop.gameObject().self();

  // Intro and final panel (drawn last, over everything).
  GameObject& introCanvas = ui::Canvas(w, "TutorialIntro", 20);
  Image& intro = ui::Panel(w, introCanvas, "IntroPanel", ui::Place::At({0.5f, 0.5f}, {0, 0}, {720, 360}), kPanel);
  ui::Label(w, intro.gameObject(), "Title", ui::Place::At({0.5f, 1}, {0, -60}, {680, 60}), "TRAINING", 44,
            TextAnchor::MiddleCenter, ui::kAccent);
  Text& introText = ui::Label(w, intro.gameObject(), "IntroText", ui::Place::At({0.5f, 0.5f}, {0, 10}, {680, 120}),
                              "THE DEAD ARE COMING. LEARN TO STAY ALIVE.", 28);
  HudButton(w, intro.gameObject(), "ContinueButton", {0.5f, 0}, {0, 60}, {260, 70}, "CONTINUE", Color{0.15f, 0.4f, 0.15f, 1}, 30)
      .onClick.Add(t, [t] { t->ContinueButtonClicekd(); });
  intro.gameObject().AddComponent<InterfaceAnimator>();
  intro.gameObject().SetActive(false);  // the controller shows it when it first runs

  // Keys, mouse and gamepad go through the tutorial's own buttons.
  auto* keys = tutorialObj.AddComponent<TutorialKeys>();
  keys->bindings = {{"Fire", attack.self<Button>()},          {"Reload", reload.self<Button>()},
                    {"Zoom", zoom.self<Button>()},            {"Weapon1", weaponButtons[0]->self<Button>()},
                    {"Weapon2", weaponButtons[1]->self<Button>()}, {"Weapon3", grenadeButton.self<Button>()}, {"HealthKit", kit.self<Button>()}};

  // --- the controller's wiring ---
  tc->TutorialString = data.tutorialTexts;
  tc->tutorialtextAndindicator = instruction.self<Text>();
  tc->textTutorial = textPanel.gameObject().self();
  tc->introObject = intro.gameObject().self();
  tc->introText = introText.self<Text>();
  tc->kitTouchLook = touchLook->self<fps::TouchLook>();
  tc->lookPad = lookPad.self();
  tc->fpplayer = parts.events->self<fps::PlayerEventHandler>();
  tc->crosshair = crosshair->self<fps::Crosshair>();
  tc->draagImage = hint.self();
  if (zombie1) tc->zombie1 = zombie1->self();
  if (zombie2) tc->zombie2 = zombie2->self();
  tc->listZombieForBomb = bombZombies;
  tc->attackButton = attack.gameObject().self();
  tc->reloadButton = reload.gameObject().self();
  tc->zoombutton = zoom.gameObject().self();
  tc->weaponBase = weaponBase.self();
  tc->granade = grenadeButton.gameObject().self();
  tc->healthBosster = kit.gameObject().self();
  tc->tutorailMAp = mapLesson.gameObject().self();
  tc->minimap = minimap.gameObject().self();
}
