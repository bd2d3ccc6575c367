/*
 * Builds the main menu in code: its music, camera and light, a canvas with the pages, the bar
 * across the top, and the burnt street behind it all. Page builders create the widgets, connect
 * clicks to UIManager or to a page's own controller, and hand over references to the texts that
 * change. UIManager is the shared state: it holds a list of objects for each page, so it has to
 * exist before the builders that write into it run. The backdrop is a template, built when
 * something instantiates it and not while the pages are laid out.
 */
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/content/Clips.h"
#include "game/content/WeaponTemplates.h"
#include "game/content/ZombieTemplates.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "engine/render/snapshot.h"
#include "game/flow/SceneManagement.h"
#include "game/levelplay/InstantiateEnv.h"
#include "engine/ui/animator.h"
#include "game/menu/MenuSettings.h"
#include "game/menu/ModelPicture.h"
#include "game/menu/ReadableText.h"
#include "game/menu/ScrollingTextManager.h"
#include "game/menu/ShaderValueInterpolator.h"
#include "game/menu/UIManager.h"
#include "game/menu/UIleantranslateCustom.h"
#include "game/scenes/EconomyPages.h"
#include "game/scenes/SocialPanels.h"
#include "game/scenes/OnlineScene.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameManager.h"
#include "game/state/Level.h"
#include "game/state/Level_map_controller.h"
#include "game/state/MissionController.h"
#include "game/state/MissionMApController.h"
#include "game/state/Utility.h"

using namespace ash;
using MC = MissionController;

namespace {

// The alpha below 1 on kPanel and kBar lets the street behind show through, while cards and
// mission buttons are opaque.
const Color kPanel{0.07f, 0.07f, 0.09f, 0.88f};
const Color kCard{0.12f, 0.12f, 0.15f, 1};
const Color kMissionButton{0.45f, 0.10f, 0.08f, 1};
const Color kBar{0.04f, 0.04f, 0.05f, 0.82f};

// Runs parallel to ZombieModels(): entry k is the name for model k, and the objective page uses
// the same k for its count group and its card. Reordering one list without the other puts the
// wrong name under a portrait.
const char* kZombieNames[] = {"WALKER", "LADY", "SKELETON", "BRUTE BOSS", "BUTCHER BOSS",
                              "WIDOW", "DOCTOR", "HOUND", "TITAN BOSS", "KING BOSS"};

// What the heading shows for each page name (UIManager::PageName).
const std::vector<std::pair<std::string, std::string>> kPageTitles = {
    {"HOME", "HOME"},           {"MAP", "MISSION MAP"},   {"MISSIONOBJECTIVE", "MISSION OBJECTIVE"},
    {"EQUIPMENTS", "EQUIPMENT"}, {"WEAPON", "WEAPONS"},    {"SETTINGS", "SETTINGS"},
    {"SHOP", "SHOP"},           {"QUEST", "QUESTS"}};

GameObject& BuildMissionMap(World& w, GameObject& canvas) {
  // Fully transparent, so the panel only groups the map's widgets and lets them be shown, hidden
  // and faded as one object.
  Image& map = ui::Panel(w, canvas, "MissionMap", ui::Place::Fill(), Color{0, 0, 0, 0});
  ui::Label(w, map.gameObject(), "Title", ui::Place::At({0.5f, 1}, {0, -120}, {800, 70}), "CHOOSE A MISSION", 44,
            TextAnchor::MiddleCenter, ui::kAccent);
  for (int m = 1; m <= 5; ++m) {
    // Centres the five buttons on the canvas: mission 1 is at -480, mission 3 at 0 and mission 5
    // at 480. At 200 units wide they keep 40 units between them; a sixth would need a new starting
    // offset.
    const float x = -480.0f + float(m - 1) * 240.0f;
    Button& b = ui::MakeButton(w, map.gameObject(), std::to_string(m), ui::Place::At({0.5f, 0.5f}, {x, 40}, {200, 200}),
                               "", kMissionButton);
    ui::Label(w, b.gameObject(), "Name", ui::Place::At({0.5f, 1}, {0, -40}, {190, 50}), "MISSION " + std::to_string(m),
              26);
    Text& count = ui::Label(w, b.gameObject(), "LevelText", ui::Place::At({0.5f, 0}, {0, 40}, {190, 50}), "", 30,
                            TextAnchor::MiddleCenter, ui::kAccent);
    // The component lives on the button's own object, so the raw pointer captured by the click
    // handler below goes away together with the button that uses it.
    auto* level = b.gameObject().AddComponent<Level>();
    level->MissionNo = m;
    // The text is created empty; Level gets the reference so that it can write the line itself.
    level->levelText = count.self<Text>();
    b.onClick.Add(level, [level] { level->ClickButton(); });
  }
  Button& quick = ui::MakeButton(w, map.gameObject(), "QuickPlay", ui::Place::At({0.5f, 0}, {0, 110}, {320, 80}),
                                 "QUICK PLAY", Color{0.12f, 0.40f, 0.15f, 1}, 32);
  auto* qp = quick.gameObject().AddComponent<Level_map_controller>();
  quick.onClick.Add(qp, [qp] { qp->QuickPLayButtonClick(); });
  return map.gameObject();
}

// The gold coin or the cash note, as an image named "Coin".
void CoinMark(World& w, GameObject& parent, const ui::Place& place, bool gold) {
  Image& img = ui::Panel(w, parent, "Coin", place, Color::white());
  img.sprite = CurrencyPicture(gold);
  // The name is read through the sprite, so CurrencyPicture must return one for both kinds.
  img.spriteName = img.sprite->name;
  // The mark is decoration: with raycasts off, a click on it goes to whatever lies beneath instead
  // of being swallowed.
  img.raycastTarget = false;
}

// A picture of a model, taken when it is first shown (RawImage + ModelPicture).
RawImage& ModelShot(World& w, GameObject& parent, const std::string& name, const ui::Place& place,
                    const Template& model, const SnapshotFraming& framing) {
  GameObject& o = ui::Node(w, parent, name, place);
  auto* raw = o.AddComponent<RawImage>();
  raw->color = Color::white();
  raw->raycastTarget = false;
  // Storing the model and its framing is all that happens here, which matters because the
  // objective page alone makes 25 of these: ten icons, ten portraits and five weapons.
  auto* pic = o.AddComponent<ModelPicture>();
  pic->model = model;
  pic->framing = framing;
  return *raw;
}

// The callers pass 128 for the 70-unit icons and 256 for the 236-unit portraits, so the picture is
// larger than its box in reference units. Angles and background are shared, which keeps the small
// and large views of a zombie alike.
SnapshotFraming ZombieFraming(int size) {
  SnapshotFraming f;
  f.size = size;
  f.yaw = 25;  // three quarters from the front
  f.pitch = 8;
  f.fieldOfView = 28;
  f.background = Color{0.16f, 0.12f, 0.11f, 1};
  return f;
}

// The objective page (MissionMApController): the level's header, the enemies with their
// counts, the suggested zombie, the reward and the suggested weapon. Panel 1100x600 reference px.
GameObject& BuildObjectivePage(World& w, GameObject& canvas, UIManager* menu) {
  Image& page = ui::Panel(w, canvas, "MissionObjective", ui::Place::At({0.5f, 0.5f}, {0, -30}, {1100, 600}), kPanel);
  GameObject& p = page.gameObject();
  auto* ctl = p.AddComponent<MissionMApController>();
  // Fetched once and indexed by both zombie loops below, so at least ten models are needed, in the
  // order of kZombieNames.
  const std::vector<Template> zombies = ZombieModels();
  // Upgrade level 1 is enough, because the page takes just the first model of each list for its
  // picture. Five lists are needed, none of them empty.
  const std::vector<std::vector<Template>> weapons = WeaponGameplayLists(1);

  // Header: "MISSION 1   LEVEL 1" on the left, back on the right.
  ctl->missionNo = ui::RecordText(w, p, "MissionNo", ui::Place::At({0, 1}, {150, -45}, {240, 50}), 32,
                              TextAnchor::MiddleLeft, ui::kAccent);
  ctl->levelNo = ui::RecordText(w, p, "LevelNo", ui::Place::At({0, 1}, {390, -45}, {200, 50}), 32, TextAnchor::MiddleLeft,
                            Color::white());
  Button& back = ui::MakeButton(w, p, "ObjectiveBackButton", ui::Place::At({1, 1}, {-90, -45}, {150, 52}), "BACK",
                                ui::kBack, 24);
  // Runs the same UIManager action as PLAY on the home page, so both buttons lead to the same
  // place.
  back.onClick.Add(menu, [menu] { menu->LocalPLyerbuttonclicked(); });
  ui::Panel(w, p, "HeaderRule", ui::Place{{0, 1}, {1, 1}, {0, -82}, {-60, 2}, {0.5f, 0.5f}}, ui::kBack)
      .raycastTarget = false;

  // Enemies: a small portrait and the count of each kind the level sends, in a strip.
  ui::Label(w, p, "EnemiesCaption", ui::Place::At({0, 1}, {110, -112}, {180, 28}), "ENEMIES", 18,
            TextAnchor::MiddleLeft, Color{0.70f, 0.70f, 0.72f, 1});
  GameObject& groups = ui::Node(w, p, "ZombieGroups", ui::Place::At({0.5f, 1}, {0, -180}, {1050, 100}));
  for (int k = 0; k < 10; ++k) {
    // The ten groups fill the 1050-unit strip: centres run from 55 to 1000 in steps of 105, and
    // the last group ends at 1047.5. An eleventh kind would not fit without narrower groups.
    GameObject& g = ui::Node(w, groups, "Group" + std::to_string(k),
                             ui::Place::At({0, 0.5f}, {55.0f + float(k) * 105.0f, 0}, {95, 100}));
    // The icon has to be created before the count, since the controller finds the count by its
    // position among the children.
    ModelShot(w, g, "Icon", ui::Place::At({0.5f, 1}, {0, -35}, {70, 70}), zombies[size_t(k)], ZombieFraming(128));
    // The controller writes the count into the group's second child.
    ui::Label(w, g, "Count", ui::Place::At({0.5f, 0}, {0, 14}, {90, 28}), "0", 22, TextAnchor::MiddleCenter,
              ui::kAccent);
    ctl->objectiveGroup.push_back(g.self());
  }

  // The suggested zombie, left: its portrait over its name.
  for (int k = 0; k < 10; ++k) {
    // The ten cards lie on the same spot, so the page reads correctly only while one of them is
    // active. They go into the controller's list in kZombieNames order, which lets an index select
    // the card.
    Image& card = ui::Panel(w, p, std::string("Zombie_") + kZombieNames[k],
                            ui::Place::At({0, 0}, {200, 175}, {300, 300}), kCard);
    ModelShot(w, card.gameObject(), "Portrait", ui::Place::At({0.5f, 1}, {0, -125}, {236, 236}), zombies[size_t(k)],
              ZombieFraming(256));
    ui::Label(w, card.gameObject(), "Name", ui::Place::At({0.5f, 0}, {0, 26}, {280, 36}), kZombieNames[k], 24)
        .bold = true;
    ctl->zombieCHaracterlist.push_back(card.gameObject().self());
  }

  // The reward, centre: gold and cash each with its coin and caption, the value apart.
  auto reward = [&](const std::string& name, float y, const std::string& caption, Color coin) -> Ref<Text> {
    // The colour does two jobs: it tints the caption, and the exact comparison with kGold below
    // chooses the coin, with any other colour giving the cash note. A new shade for the gold row
    // would therefore also change its picture.
    Image& row = ui::Panel(w, p, name + "Row", ui::Place::At({0.5f, 0}, {0, y}, {280, 44}), kCard);
    CoinMark(w, row.gameObject(), ui::Place::At({0, 0.5f}, {26, 0}, {30, 30}), coin == ui::kGold);
    ui::Label(w, row.gameObject(), name + "Caption", ui::Place::At({0, 0.5f}, {100, 0}, {100, 36}), caption, 22,
              TextAnchor::MiddleLeft, coin);
    return ui::Label(w, row.gameObject(), name, ui::Place::At({1, 0.5f}, {-70, 0}, {110, 36}), "", 26,
                     TextAnchor::MiddleRight, Color::white())
        .self<Text>();
  };
  ui::Label(w, p, "RewardCaption", ui::Place::At({0.5f, 0}, {0, 262}, {280, 28}), "REWARD", 18,
            TextAnchor::MiddleCenter, Color{0.70f, 0.70f, 0.72f, 1});
  ctl->goldText = reward("Gold", 220, "GOLD", ui::kGold);
  ctl->cashText = reward("Cash", 168, "CASH", ui::kCash);
  Button& accept = ui::MakeButton(w, p, "AcceptButton", ui::Place::At({0.5f, 0}, {0, 70}, {280, 66}), "ACCEPT",
                                  ui::kGo, 30);
  accept.onClick.Add(menu, [menu] { menu->AcceptButtonClicked(); });

  // The suggested weapon, right: its picture, name and status, the weapon page button.
  Image& weaponCard = ui::Panel(w, p, "WeaponCard", ui::Place::At({1, 0}, {-200, 175}, {300, 300}), kCard);
  GameObject& wc = weaponCard.gameObject();
  // As with the zombie cards, the five pictures share one place and are told apart by their index.
  // That index must mean the same weapon in WeaponGameplayLists and in Utility::NAMEGUN, or a
  // picture gets another weapon's name.
  for (int wpn = 0; wpn < 5; ++wpn) {
    SnapshotFraming side;
    side.size = 256;
    side.yaw = 90;  // from the right: the barrel points right
    side.pitch = 12;
    side.fieldOfView = 24;
    side.margin = 1.0f;
    side.background = Color{0.12f, 0.13f, 0.15f, 1};
    RawImage& pic = ModelShot(w, wc, "Weapon_" + Utility::NAMEGUN[size_t(wpn)],
                              ui::Place::At({0.5f, 1}, {0, -95}, {170, 170}), weapons[size_t(wpn)][0], side);
    ctl->recomendedweapon.push_back(pic.gameObject().self());
  }
  ctl->gunNAmeText = ui::Label(w, wc, "GunName", ui::Place::At({0.5f, 0}, {0, 100}, {280, 36}), "", 28,
                               TextAnchor::MiddleCenter, ui::kAccent).self<Text>();
  ctl->gunNAmeText->bold = true;
  ctl->statWeapon = ui::Label(w, wc, "WeaponStatus", ui::Place::At({0.5f, 0}, {0, 68}, {280, 28}), "", 20,
                              TextAnchor::MiddleCenter, Color{0.70f, 0.70f, 0.72f, 1}).self<Text>();
  Button& weaponButton = ui::MakeButton(w, wc, "WeaponButton", ui::Place::At({0.5f, 0}, {0, 30}, {200, 44}), "WEAPON",
                                        Color{0.20f, 0.20f, 0.45f, 1}, 22);
  // Unlike BACK and ACCEPT, this click goes to the page's controller and not straight to the menu.
  weaponButton.onClick.Add(ctl, [ctl] { ctl->Buy(); });
  // Built active so its controller is enabled once with the scene; the menu hides it at start.
  return p;
}


// Gives a page element its appear and disappear animation.
void Animate(GameObject& o, InterfaceAnimator::Effect effect = InterfaceAnimator::Effect::ScaleAndFade,
             float hiddenScale = 0.85f) {
  // Adds a new animator without looking for an existing one, so call it once per object. Animated
  // makes that check for pages that come from other builders.
  auto* anim = o.AddComponent<InterfaceAnimator>();
  anim->effect = effect;
  anim->hiddenScale = hiddenScale;
  anim->appearDuration = 0.3f;
  anim->disappearDuration = 0.25f;
}

// Takes a pointer to a UIManager method with no arguments. Buttons whose action needs one, such as
// HOME and SETTINGS with their page number, use ui::MakeButton with their own lambda. The menu
// pointer is captured raw, so it has to outlive the button.
Button& MenuButton(World& w, GameObject& parent, const std::string& name, const ui::Place& place,
                   const std::string& caption, Color color, UIManager* menu, void (UIManager::*action)(),
                   int fontSize = 26) {
  Button& b = ui::MakeButton(w, parent, name, place, caption, color, fontSize);
  b.onClick.Add(menu, [menu, action] { (menu->*action)(); });
  return b;
}

// The bar across the top of every page: heading, home, currencies and consumables.
void BuildTopBar(World& w, GameObject& canvas, UIManager* ui) {
  // Stretched over the canvas width and hung from its top edge, 64 units high. The radio strip on
  // the home page starts at -64 to sit right below, so the two numbers change together.
  Image& bar = ui::Panel(w, canvas, "TopBar", ui::Place{{0, 1}, {1, 1}, {0, 0}, {0, 64}, {0.5f, 1}}, kBar);
  GameObject& b = bar.gameObject();
  ui::Panel(w, b, "Rule", ui::Place{{0, 0}, {1, 0}, {0, 0}, {0, 3}, {0.5f, 0}}, ui::kBack);
  Button& home = ui::MakeButton(w, b, "HomeButton", ui::Place::At({0, 0.5f}, {50, 0}, {76, 48}), "HOME",
                                ui::kNav, 18);
  home.onClick.Add(ui, [ui] { ui->OpenSpecificUiAfterClosingOne(int(UIManager::PageState::HOME)); });
  // The heading holds the page's name; what shows is its title.
  ui->pageHeading = ui::RecordText(w, b, "PageHeading", ui::Place::At({0, 0.5f}, {290, 0}, {360, 50}), 30,
                               TextAnchor::MiddleLeft, ui::kAccent, kPageTitles);
  // This is the page's key in kPageTitles and not the title itself. The two happen to be equal for
  // HOME, but the map page, for example, is "MAP" here and "MISSION MAP" on screen.
  ui->pageHeading->text = "HOME";
  // RecordText puts the visible text in a second object under the same parent, named after the
  // first with "Shown" added. The result of Find is used without a test, so renaming the heading
  // means changing this string as well.
  b.transform().Find("PageHeadingShown")->gameObject().GetComponent<Text>()->bold = true;

  // Consumables: the counters open the shop's items tab.
  auto counter = [&](const std::string& name, float x, const std::string& caption, bool grenade) -> Ref<Text> {
    Button& btn = MenuButton(w, b, name, ui::Place::At({1, 0.5f}, {x, 0}, {110, 46}), "", Color{0.12f, 0.12f, 0.15f, 1},
                             ui, &UIManager::ItemButtonClicked);
    Image& icon = ui::Panel(w, btn.gameObject(), "Icon", ui::Place::At({0, 0.5f}, {20, 0}, {30, 30}), Color::white());
    icon.sprite = ConsumablePicture(grenade);
    icon.spriteName = icon.sprite->name;
    icon.raycastTarget = false;
    ui::Label(w, btn.gameObject(), "Caption", ui::Place::At({0, 0.5f}, {72, 11}, {70, 20}), caption, 13);
    return ui::Label(w, btn.gameObject(), "Count", ui::Place::At({0, 0.5f}, {72, -8}, {60, 26}), "0", 22,
                     TextAnchor::MiddleCenter, Color::white()).self<Text>();
  };
  // Offsets count from the right edge of the bar and have to be changed together. Grenades cover
  // -700 to -590, medkits -580 to -470, gold -460 to -290, cash -280 to -110, and ITEMS starts at
  // -110, so widening one box pushes into its neighbour.
  ui->granadeText = counter("GranadeItemButton", -645, "GRENADE", true);
  ui->healthKitText = counter("HealthKitItemButton", -525, "MEDKIT", false);

  // Currencies: each with its own shop tab; a plus button beside each.
  auto currency = [&](const std::string& name, float x, const std::string& caption, Color c,
                      void (UIManager::*action)()) -> Ref<Text> {
    Image& box = ui::Panel(w, b, name + "Box", ui::Place::At({1, 0.5f}, {x, 0}, {170, 46}), Color{0.12f, 0.12f, 0.15f, 1});
    // As in the reward rows, the caption colour also decides between the coin and the note.
    CoinMark(w, box.gameObject(), ui::Place::At({0, 0.5f}, {22, 0}, {32, 32}), c == ui::kGold);
    ui::Label(w, box.gameObject(), "Caption", ui::Place::At({0, 0.5f}, {85, 12}, {70, 18}), caption, 12,
              TextAnchor::MiddleLeft, c);
    Text& value = ui::Label(w, box.gameObject(), "Value", ui::Place::At({0, 0.5f}, {95, -7}, {94, 28}), "0", 22,
                            TextAnchor::MiddleLeft);
    MenuButton(w, box.gameObject(), name + "Button", ui::Place::At({1, 0.5f}, {-20, 0}, {34, 34}), "+", ui::kGo, ui,
               action, 26);
    return value.self<Text>();
  };
  ui->goldText = currency("Gold", -375, "GOLD", ui::kGold, &UIManager::GoldButtonClicked);
  ui->cashText = currency("Cash", -195, "CASH", ui::kCash, &UIManager::CashButtonClocked);
  // This calls ItemsButtonClicked, while the two counters call ItemButtonClicked. They are
  // separate methods whose names differ by one letter.
  MenuButton(w, b, "ItemsButton", ui::Place::At({1, 0.5f}, {-60, 0}, {100, 46}), "ITEMS", Color{0.35f, 0.22f, 0.08f, 1},
             ui, &UIManager::ItemsButtonClicked, 20);
}

// HOME: the title with a shine, play, the menu buttons, a radio ticker and a drag box.
void BuildHomePage(World& w, GameObject& canvas, UIManager* ui) {
  // Centre: title and play.
  GameObject& centre = ui::Node(w, canvas, "HomeCentre", ui::Place::At({0.5f, 0.5f}, {-170, 20}, {640, 360}));
  Image& plate = ui::Panel(w, centre, "TitlePlate", ui::Place::At({0.5f, 1}, {0, -70}, {600, 120}), Color{0.10f, 0.05f, 0.05f, 0.85f});
  Text& title = ui::Label(w, plate.gameObject(), "Title", ui::Place::Fill(), "ASHGRAVE", 84, TextAnchor::MiddleCenter,
                          Color{0.92f, 0.30f, 0.18f, 1});
  title.bold = true;
  ui::Label(w, centre, "Tagline", ui::Place::At({0.5f, 1}, {0, -150}, {600, 30}), "THE DEAD WALK THE ASH", 22,
            TextAnchor::MiddleCenter, Color{0.85f, 0.80f, 0.72f, 1});
  Button& play = MenuButton(w, centre, "PlayButton", ui::Place::At({0.5f, 0}, {0, 96}, {360, 110}), "PLAY",
                            Color{0.62f, 0.12f, 0.08f, 1}, ui, &UIManager::LocalPLyerbuttonclicked, 56);
  MenuButton(w, centre, "OnlineButton", ui::Place::At({0.5f, 0}, {0, 0}, {300, 56}), "ONLINE",
             Color{0.14f, 0.30f, 0.40f, 1}, ui, &UIManager::OpenMultiplayerPanel, 28);
  Animate(centre);
  // What is pushed into home is what belongs to this page. A new element placed straight on the
  // canvas needs the same push, or it is not shown and hidden with the others.
  ui->home.push_back(centre.self());

  // Right column: the other pages.
  Image& column = ui::Panel(w, canvas, "HomeMenu", ui::Place::At({1, 0.5f}, {-170, 40}, {280, 380}), kPanel);
  GameObject& col = column.gameObject();
  // One row of the table makes one button, from the top down, so a page whose action takes no
  // argument can be added as a single line. The panel's height has to grow with it.
  struct Entry {
    const char* name;
    const char* caption;
    Color color;
    void (UIManager::*action)();
  };
  const Entry entries[] = {
      {"ShopButton", "SHOP", Color{0.45f, 0.30f, 0.08f, 1}, &UIManager::ShopButtonClicked},
      {"WeaponsButton", "WEAPONS", Color{0.18f, 0.22f, 0.45f, 1}, &UIManager::WeaopnButtonClicked},
      {"QuestButton", "QUESTS", Color{0.30f, 0.16f, 0.40f, 1}, &UIManager::QuestOpen},
  };
  // PLAY comes first and the column's buttons follow from top to bottom. The position in this
  // vector sets when the shine reaches a button, so keep the order as seen on screen.
  std::vector<Image*> shiny{play.gameObject().GetComponent<Image>()};
  // Measured from the panel's top to a button's centre. The table's buttons land at -60, -146 and
  // -232, and SETTINGS takes the next step at -318; with a height of 68 it ends at 352 of the
  // panel's 380 units.
  float y = -60;
  for (const Entry& e : entries) {
    Button& btn = MenuButton(w, col, e.name, ui::Place::At({0.5f, 1}, {0, y}, {230, 68}), e.caption, e.color, ui, e.action, 28);
    shiny.push_back(btn.gameObject().GetComponent<Image>());
    y -= 86;
  }
  // Kept out of the table because its action passes a page number, which the table's method
  // pointer type cannot carry.
  Button& settings = ui::MakeButton(w, col, "SettingsButton", ui::Place::At({0.5f, 1}, {0, y}, {230, 68}), "SETTINGS",
                                    ui::kNav, 28);
  settings.onClick.Add(ui, [ui] { ui->OpenSpecificUiAfterClosingOne(int(UIManager::PageState::SETTINGS)); });
  shiny.push_back(settings.gameObject().GetComponent<Image>());
  Animate(col);
  ui->home.push_back(col.self());

  // A shine that runs down the buttons every few seconds.
  auto* shine = col.AddComponent<ShaderValueInterpolator>();
  shine->shaderValue = "_EmissionScaleUI";
  shine->material = std::make_shared<Material>();
  shine->material->name = "UIShine";
  shine->createMaterialCopy = true;
  shine->repeatInterval = 3.0f;
  // The offset grows by 0.12 per button: PLAY 0, SHOP 0.12, WEAPONS 0.24, QUESTS 0.36 and SETTINGS
  // 0.48. These steps make the shine travel from one to the next instead of lighting them
  // together.
  for (size_t i = 0; i < shiny.size(); ++i)
    shine->graphics.push_back({shiny[i]->self<Graphic>(), 0.12f * float(i), 0.7f});

  // Bottom row, kept above the banner.
  GameObject& row = ui::Node(w, canvas, "HomeBottomRow", ui::Place{{0.5f, 0}, {0.5f, 0}, {0, 10}, {760, 60}, {0.5f, 0}});
  MenuButton(w, row, "RateButton", ui::Place::At({0.5f, 0.5f}, {-260, 0}, {220, 56}), "RATE US", ui::kNav, ui,
             &UIManager::RateUSButtonClick, 24);
  MenuButton(w, row, "MoreGamesButton", ui::Place::At({0.5f, 0.5f}, {0, 0}, {220, 56}), "MORE GAMES", ui::kNav, ui,
             &UIManager::MoreGames, 24);
  BuildShareButton(w, row, ui::Place::At({0.5f, 0.5f}, {260, 0}, {220, 56}));
  Animate(row, InterfaceAnimator::Effect::Fade);
  ui->home.push_back(row.self());
  // The row is registered twice: in home, so that it comes and goes with the page, and here as an
  // element whose position may change.
  ui->dynamicPosButton.push_back(row.self());

  // The survivors' radio, running under the top bar.
  Image& strip = ui::Panel(w, canvas, "RadioStrip", ui::Place{{0, 1}, {1, 1}, {0, -64}, {0, 34}, {0.5f, 1}},
                           Color{0.10f, 0.03f, 0.02f, 0.75f});
  // Anchor and pivot are both on the left edge, so the label's x is where its text begins, which
  // suits text that is moved sideways.
  Text& news = ui::Label(w, strip.gameObject(), "RadioText", ui::Place{{0, 0.5f}, {0, 0.5f}, {0, 0}, {1400, 30}, {0, 0.5f}},
                         "SURVIVOR RADIO  +++  ash storm over the old quarter, stay off the rail yard after dark  +++  "
                         "the butcher was seen near the market  +++  supply drops resume at dawn  +++  ",
                         20, TextAnchor::MiddleLeft, Color{0.95f, 0.82f, 0.55f, 1});
  auto* marquee = strip.gameObject().AddComponent<ScrollingTextManager>();
  marquee->label = news.self<Text>();
  marquee->scrollSpeed = 4;
  Animate(strip.gameObject(), InterfaceAnimator::Effect::Fade);
  ui->home.push_back(strip.gameObject().self());

  // A survivor card that can be nudged around its frame; the markers flush red when pushed.
  Image& frame = ui::Panel(w, canvas, "SurvivorFrame", ui::Place::At({0, 0.5f}, {150, -170}, {250, 120}), kPanel);
  GameObject& f = frame.gameObject();
  Image& left = ui::Panel(w, f, "LeftMarker", ui::Place::At({0, 0.5f}, {6, 0}, {8, 100}), Color::white());
  Image& right = ui::Panel(w, f, "RightMarker", ui::Place::At({1, 0.5f}, {-6, 0}, {8, 100}), Color::white());
  Image& card = ui::Panel(w, f, "SurvivorCard", ui::Place::At({0.5f, 0.5f}, {0, 0}, {40, 96}), Color{0.55f, 0.45f, 0.30f, 1});
  ui::Label(w, f, "Caption", ui::Place::At({0.5f, 0}, {0, -14}, {240, 24}), "DRAG THE SURVIVOR", 14);
  // The component sits on the card, the part that moves, and is given the two markers. The 40-unit
  // card starts in the middle of the 250-unit frame, which leaves 95 units between it and the
  // marker on either side.
  auto* drag = card.gameObject().AddComponent<UIleantranslateCustom>();
  drag->leftimage = left.self<Image>();
  drag->rightImage = right.self<Image>();
  Animate(f);
  ui->home.push_back(f.self());
}

// Makes just the caption on the left. The caller places the control on the right and must pass it
// the same y, as the settings page does with -120, -195, -270 and -345.
void Row(World& w, GameObject& page, const std::string& caption, float y) {
  ui::Label(w, page, caption + "Caption", ui::Place::At({0, 1}, {190, y}, {300, 40}), caption, 26, TextAnchor::MiddleLeft);
}

// The toggle's object carries the dark box, and the checkmark is a child handed over as the
// graphic that shows the state. No initial state is set here; MenuSettings gets the reference.
Toggle& MakeToggle(World& w, GameObject& page, const std::string& name, float y) {
  GameObject& o = ui::Node(w, page, name, ui::Place::At({1, 1}, {-150, y}, {56, 56}));
  o.AddComponent<Image>()->color = Color{0.22f, 0.22f, 0.26f, 1};
  auto* t = o.AddComponent<Toggle>();
  Image& check = ui::Panel(w, o, "Checkmark", ui::Place::At({0.5f, 0.5f}, {0, 0}, {36, 36}), ui::kGo);
  // The mark covers most of the box, so it must let clicks through to the toggle below.
  check.raycastTarget = false;
  t->graphic = check.self<Graphic>();
  return *t;
}

// SETTINGS: music, sound, look sensitivity, graphics quality.
void BuildSettingsPage(World& w, GameObject& canvas, UIManager* ui) {
  Image& page = ui::Panel(w, canvas, "SettingsPage", ui::Place::At({0.5f, 0.5f}, {0, -30}, {760, 520}), kPanel);
  GameObject& p = page.gameObject();
  ui::Label(w, p, "Title", ui::Place::At({0.5f, 1}, {0, -45}, {600, 60}), "SETTINGS", 44, TextAnchor::MiddleCenter, ui::kAccent);
  // Added before its controls exist and then filled in one by one below. A control added to this
  // page has to be assigned to its field here too, or the component has no way to reach it.
  auto* settings = p.AddComponent<MenuSettings>();

  Row(w, p, "MUSIC", -120);
  settings->musicToggle = MakeToggle(w, p, "MusicToggle", -120).self<Toggle>();
  Row(w, p, "SOUND EFFECTS", -195);
  settings->soundToggle = MakeToggle(w, p, "SoundToggle", -195).self<Toggle>();

  Row(w, p, "LOOK SENSITIVITY", -270);
  GameObject& sliderObj = ui::Node(w, p, "SensitivitySlider", ui::Place::At({1, 1}, {-250, -270}, {260, 26}));
  sliderObj.AddComponent<Image>()->color = Color{0.22f, 0.22f, 0.26f, 1};
  auto* slider = sliderObj.AddComponent<Slider>();
  // The right anchor at 0.5 with zero size makes the fill cover half the track, and the handle is
  // centred to match, so the two agree before the slider places them.
  Image& fill = ui::Panel(w, sliderObj, "Fill", ui::Place{{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0.5f}}, ui::kAccent);
  fill.raycastTarget = false;
  Image& handle = ui::Panel(w, sliderObj, "Handle", ui::Place::At({0.5f, 0.5f}, {0, 0}, {22, 44}), Color::white());
  handle.raycastTarget = false;
  // The slider is given the rectangles and not the images, since it is their anchors and positions
  // that follow the value.
  slider->fillRect = fill.gameObject().GetComponent<RectTransform>()->self<RectTransform>();
  slider->handleRect = handle.gameObject().GetComponent<RectTransform>()->self<RectTransform>();
  settings->sensitivitySlider = slider->self<Slider>();
  settings->sensitivityText = ui::Label(w, p, "SensitivityValue", ui::Place::At({1, 1}, {-70, -270}, {80, 40}), "", 24,
                                        TextAnchor::MiddleCenter, ui::kAccent).self<Text>();

  Row(w, p, "GRAPHICS", -345);
  // No click handler is added to LOW and HIGH here; MenuSettings receives the buttons themselves,
  // unlike BACK below, which is connected directly to the menu.
  settings->lowQualityButton = ui::MakeButton(w, p, "LowQualityButton", ui::Place::At({1, 1}, {-330, -345}, {120, 52}),
                                              "LOW", ui::kNav, 22).self<Button>();
  settings->highQualityButton = ui::MakeButton(w, p, "HighQualityButton", ui::Place::At({1, 1}, {-200, -345}, {120, 52}),
                                               "HIGH", ui::kNav, 22).self<Button>();
  settings->qualityText = ui::Label(w, p, "QualityValue", ui::Place::At({1, 1}, {-70, -345}, {100, 40}), "", 24,
                                    TextAnchor::MiddleCenter, ui::kAccent).self<Text>();

  Button& back = ui::MakeButton(w, p, "SettingsBackButton", ui::Place::At({0.5f, 0}, {0, 50}, {220, 60}), "BACK", ui::kBack, 26);
  back.onClick.Add(ui, [ui] { ui->OpenSpecificUiAfterClosingOne(int(UIManager::PageState::HOME)); });
  Animate(p);
  ui->settingUi.push_back(p.self());
}

// A page whose builder gave nothing: a plain panel so the page is not empty.
PageObjects Placeholder(World& w, GameObject& canvas, const std::string& name, const std::string& caption) {
  Image& page = ui::Panel(w, canvas, name, ui::Place::At({0.5f, 0.5f}, {0, -30}, {760, 400}), kPanel);
  ui::Label(w, page.gameObject(), "Text", ui::Place::Fill(), caption, 36, TextAnchor::MiddleCenter, ui::kAccent);
  log::warn("menu: the {} page was built empty; showing a placeholder", name);
  // Returns a list of one object, the same shape a real page builder gives, so the caller can
  // treat both alike.
  return {page.gameObject().self()};
}

// Takes the list by value and returns it, so a caller can pass a temporary straight through.
// References that no longer resolve are skipped, and an object that already has an animator keeps
// its own settings.
PageObjects Animated(PageObjects objects) {
  for (const Ref<GameObject>& o : objects)
    if (GameObject* g = o.get())
      if (!g->GetComponent<InterfaceAnimator>()) Animate(*g);
  return objects;
}

}  // namespace

void BuildMenuScene(World& w, const GameData& data) {
  AddCampaignManagers(w, data);
  GameObject& music = w.CreateObject("Music");
  auto* bg = music.AddComponent<AudioSource>();
  bg->clip = content::Clip("music_menu");
  bg->loop = true;
  bg->outputGroup = "Music";
  bg->volume = 0.5f;
  bg->playOnAwake = true;

  GameObject& cam = AddMainCamera(w);
  // The camera stands just above head height, 6 units before the origin, and looks along the
  // street, whose ruins run from z = 6 towards the train car at 44.
  cam.transform().SetPosition(Vec3(0, 2.2f, -6));
  cam.transform().SetEulerAngles(Vec3(4, 0, 0));
  AddSun(w, Color{1.0f, 0.78f, 0.62f, 1}, 0.9f);
  auto& rs = RenderScene::Of(w).settings;
  rs.fog = true;
  rs.fogColor = Color{0.32f, 0.27f, 0.26f, 1};
  rs.fogDensity = 0.035f;
  rs.skyTopColor = Color{0.18f, 0.14f, 0.16f, 1};
  rs.skyHorizonColor = Color{0.55f, 0.36f, 0.26f, 1};
  rs.ambientLight = Color{0.30f, 0.26f, 0.26f, 1};
  w.CreateObject("Environment").AddComponent<InstantiateEnv>();

  GameObject& canvas = ui::Canvas(w, "MenuCanvas");
  // Landscape only: the pages are laid out against the height (720 reference px under the top
  // bar at any aspect); a wider screen gives them room at the sides.
  canvas.GetComponent<ash::Canvas>()->matchWidthOrHeight = 1;
  // From here on ui is a variable as well as a namespace, as it is in the builders with a
  // parameter of that name. Writing ui:: still finds the namespace, because the lookup before ::
  // ignores variables.
  auto* ui = w.CreateObject("UIManager").AddComponent<UIManager>();
  ui->offLinecanvas = canvas.self();
  AddOnlineLobby(w, canvas);

  // Pages in PageState order; each list is what the menu shows and hides for that page.
  BuildHomePage(w, canvas, ui);
  GameObject& map = BuildMissionMap(w, canvas);
  Animate(map, InterfaceAnimator::Effect::Fade);
  ui->mapScreenUi.push_back(map.self());
  GameObject& objective = BuildObjectivePage(w, canvas, ui);
  Animate(objective);
  ui->missionObjectiveScreenUi.push_back(objective.self());

  // Wraps the pages built elsewhere. If BuildShopPage returned an empty list, for example, the
  // menu would get one panel named "ShopPage" with the text "SHOP" and a warning in the log.
  // Otherwise the list is moved on unchanged, and both results leave through Animated.
  auto economyPage = [&](PageObjects objects, const std::string& name, const std::string& caption) {
    return Animated(objects.empty() ? Placeholder(w, canvas, name, caption) : std::move(objects));
  };
  ui->equipmentScreenUi = economyPage(BuildEquipmentPage(w, canvas), "EquipmentPage", "EQUIPMENT");
  ui->weaponselectionUi = economyPage(BuildWeaponPage(w, canvas), "WeaponPage", "WEAPONS");
  BuildSettingsPage(w, canvas, ui);
  ui->shopSelectionBtnUI = economyPage(BuildShopPage(w, canvas), "ShopPage", "SHOP");
  ui->questUi = economyPage(BuildQuestPage(w, canvas), "QuestPage", "QUESTS");

  // The bar goes into none of the page lists, so changing page does not take it away with the
  // page's own objects.
  BuildTopBar(w, canvas, ui);
  GameObject& rate = BuildRatePanel(w, canvas);
  ui->ratePanel = rate.self();
}

// Calling this builds nothing: it returns a name and a function that fills a given root. The
// function captures nothing, so it stays valid after the return, and every instance gets its own
// set of objects.
Template EnvironmentTemplate() {
  return Template{"Environment_MAinBg", [](GameObject& root) {
                    // The menu's backdrop: a burnt-out street under ash.
                    World& w = root.world();
                    // Positions and angles are local to the root, so moving the root moves the
                    // whole street. Unlike the level's Solid it adds no collider, as these pieces
                    // are just looked at, and it returns the object so that a caller can adjust it
                    // further.
                    auto solid = [&](const std::string& name, MeshPtr mesh, Vec3 pos, Vec3 euler, Color c) {
                      GameObject& o = w.CreateObject(name, &root.transform());
                      o.transform().SetLocalPosition(pos);
                      o.transform().SetLocalEulerAngles(euler);
                      auto* r = o.AddComponent<MeshRenderer>();
                      r->mesh = std::move(mesh);
                      r->material().color = c;
                      return &o;
                    };
                    solid("Ground", Mesh::Plane(120, 120, 4), Vec3(0, 0, 20), Vec3(0), Color{0.22f, 0.20f, 0.19f, 1});
                    // Its top is at 0.045, slightly above the ground plane at 0, which keeps the
                    // two surfaces from flickering through each other.
                    solid("Road", Mesh::Box(Vec3(8, 0.05f, 120)), Vec3(0, 0.02f, 20), Vec3(0), Color{0.12f, 0.12f, 0.13f, 1});
                    const Color walls[] = {{0.35f, 0.30f, 0.28f, 1}, {0.28f, 0.25f, 0.25f, 1}, {0.40f, 0.33f, 0.27f, 1}};
                    // The ruins get their variety from remainders and not from random numbers, so
                    // the street is the same each time. Ruin 3, for example, stands on the right
                    // at x = 8.5 and z = 25.5, is 10 high, and has yaw and roll of -1 degree each.
                    for (int i = 0; i < 8; ++i) {
                      // Even numbers go left and odd ones right. The nearest centres are 8.5 from
                      // the middle and the boxes are 6 wide, so before the small rotation the
                      // walls stay 1.5 units clear of the road's edge at 4.
                      const float side = (i % 2 == 0) ? -1.0f : 1.0f;
                      // Heights fall between 4 and 10. The box is then centred at h * 0.5 so that
                      // its foot meets the ground whatever the height.
                      const float h = 4.0f + float((i * 37) % 7);
                      solid("Ruin" + std::to_string(i), Mesh::Box(Vec3(6, h, 7)),
                            Vec3(side * (8.5f + float(i % 3)), h * 0.5f, 6.0f + float(i) * 6.5f),
                            Vec3(0, float((i * 13) % 9) - 4.0f, float((i * 7) % 5) - 2.0f), walls[i % 3]);
                    }
                    // A wrecked train car across the far end of the street, and barrels.
                    solid("TrainCar", Mesh::Box(Vec3(14, 3.5f, 3.2f)), Vec3(1, 1.75f, 44), Vec3(0, 12, 0),
                          Color{0.45f, 0.12f, 0.09f, 1});
                    // The centre at 0.55 is half the barrel's height of 1.1, so it stands on the
                    // ground. Every second barrel is set 1.5 further back to break up the line,
                    // and the red share rises from 0.30 to 0.50 along the row.
                    for (int i = 0; i < 5; ++i)
                      solid("Barrel" + std::to_string(i), Mesh::Cylinder(0.45f, 1.1f), Vec3(-2.5f + float(i) * 1.3f, 0.55f, 9.0f + float(i % 2) * 1.5f),
                            Vec3(0), Color{0.30f + 0.05f * float(i), 0.22f, 0.10f, 1});
                    GameObject* fire = solid("Fire", Mesh::Sphere(0.6f), Vec3(3.0f, 0.6f, 12), Vec3(0), Color{1.0f, 0.45f, 0.1f, 1});
                    // The helper sets just the base colour, so the glow is added through the
                    // returned object. The emission lets the ball look lit by itself; no light
                    // source is created, so it does not brighten the barrels.
                    fire->GetComponent<MeshRenderer>()->material().emissionColor = Color{1.0f, 0.5f, 0.15f, 1};
                  }};
}
