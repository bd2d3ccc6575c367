// The mission scenes' player and HUD: the level manager's widgets, laid out on the 1280x720
// reference canvas, and the LevelHud that fills them in.
#include "game/scenes/LevelHudBuild.h"

#include <string>

#include "game/levelplay/HudIcons.h"
#include "game/levelplay/LevelHud.h"
#include "game/scenes/EconomyPages.h"
#include "game/scenes/LevelParts.h"
#include "game/scenes/UiBuild.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/player.h"

using namespace ash;
using MC = MissionController;
using level_parts::HudButton;

namespace {

const Color kBtn{0.12f, 0.12f, 0.14f, 0.75f};
const Color kHighlight{0.95f, 0.72f, 0.20f, 1};

// The looks of the pause menu's MUSIC and SOUND buttons (Gameplay::imagebuttons): [0] off, a
// dark button with an unlit lamp under a red strike; [1] on, the same button with a lit green
// lamp. The pictures carry their colours (the buttons' tint is white), 120x56 like the buttons.
std::vector<TexturePtr> SoundButtonLooks() {
  // Draws one look pixel by pixel. Nothing is read from disk, so both pictures share one size and
  // layout and differ in lamp colour and strike.
  auto look = [](bool on) {
    auto tex = std::make_shared<Texture2D>();
    tex->name = on ? "sound_button_on" : "sound_button_off";
    const int W = 120, H = 56;
    tex->Resize(W, H);
    auto put = [&](int x, int y, Color c) {
      // Rows follow one another with four bytes a pixel, so x 10, y 48 starts at byte (48 * 120 +
      // 10) * 4 = 23080. There is no bounds check here: callers must keep x in 0..119 and y in
      // 0..55.
      uint8_t* p = &tex->rgba[(size_t(y) * W + size_t(x)) * 4];
      p[0] = uint8_t(c.r * 255);
      p[1] = uint8_t(c.g * 255);
      p[2] = uint8_t(c.b * 255);
      p[3] = uint8_t(c.a * 255);
    };
    // The same values as kBtn, so these picture buttons match the plain dark ones beside them.
    const Color body{0.12f, 0.12f, 0.14f, 0.75f};
    const Color lamp = on ? Color{0.25f, 0.85f, 0.3f, 1} : Color{0.3f, 0.3f, 0.32f, 1};
    // The lamp is a bar in the last eight rows, y 48 to 55, inset ten pixels at each side (x 10 to
    // 109); the other pixels get the body colour.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) put(x, y, y >= H - 8 && x >= 10 && x < W - 10 ? lamp : body);
    if (!on)
      for (int x = 8; x < W - 8; ++x) {  // the strike, corner to corner
        // Integer interpolation over x 8 to 111. Dividing by W - 17 = 103, the number of steps
        // between those ends, makes the line reach both corners exactly: x 8 gives y 55, x 60
        // gives 55 - 27 = 28, and x 111 gives 0.
        const int y = (H - 1) - (x - 8) * (H - 1) / (W - 17);
        // Three pixels thick vertically. At the ends y + t would be 56 or -1, outside the picture,
        // so those pixels are skipped. The strike replaces what was drawn, lamp included, and does
        // not blend with it.
        for (int t = -1; t <= 1; ++t)
          if (y + t >= 0 && y + t < H) put(x, y + t, Color{0.8f, 0.15f, 0.12f, 0.9f});
      }
    return tex;
  };
  // The order is the contract: index 0 is off and index 1 is on, and BuildPauseMenu picks index 1
  // by number.
  return {look(false), look(true)};
}

Image& Picture(World& w, GameObject& parent, const std::string& name, const ui::Place& place, const TexturePtr& tex,
               Color color = Color::white()) {
  // The colour is a tint over the picture; the default white leaves the picture's own colours as
  // they are. A null texture is accepted and gives an empty sprite name.
  Image& img = ui::Panel(w, parent, name, place, color);
  img.sprite = tex;
  img.spriteName = tex ? tex->name : "";
  // Decoration must not take presses meant for the buttons or the look pad around it.
  img.raycastTarget = false;
  return img;
}

Text& HudLabel(World& w, GameObject& parent, const std::string& name, const ui::Place& place, const std::string& text,
            int size, TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::white(), bool bold = false) {
  Text& t = ui::Label(w, parent, name, place, text, size, align, color);
  t.bold = bold;
  return t;
}

// A slot face with its name band on top and a readout along the bottom (the face image is the
// button's own, so the level's weapon pictures land on it).
Button& Slot(World& w, GameObject& parent, const std::string& name, float x, float width, const TexturePtr& face,
             const std::string& title, LevelHud::Slot* slot, Text** readout) {
  // The button gets no text of its own and a white tint, so the face shows in its own colours. The
  // position counts from the bottom left corner, with x as the slot's centre.
  Button& b = HudButton(w, parent, name, {0, 0}, {x, 56}, {width, 80}, "", Color::white());
  Image* image = b.gameObject().GetComponent<Image>();
  // Unlike Picture, this needs a real texture, since the name is read from it without a check.
  image->sprite = face;
  image->spriteName = face->name;
  // Stretched across the top of the slot and 8 pixels narrower than it, so the band follows the
  // slot's width: 120 in a 128 wide slot, 96 in a 104 wide one.
  Text& caption = HudLabel(w, b.gameObject(), "Name", ui::Place{{0, 1}, {1, 1}, {0, -10}, {-8, 18}}, title, 13,
                        TextAnchor::MiddleCenter, Color{0.92f, 0.92f, 0.94f, 1}, true);
  Text& value = HudLabel(w, b.gameObject(), "Count", ui::Place{{0, 0}, {1, 0}, {0, 12}, {-8, 22}}, "", 17,
                      TextAnchor::MiddleCenter, kHighlight, true);
  // Both outputs are optional. The medkit passes no slot record and takes only the readout, while
  // the weapon and grenade slots take both.
  if (slot) {
    slot->face = image->self<Image>();
    slot->name = caption.self<Text>();
    slot->ammo = value.self<Text>();
  }
  if (readout) *readout = &value;
  return b;
}

// The top band: health, the kill counters (a head, "killed / to kill" per kind) and the boss.
void BuildTopBand(World& w, GameObject& canvas, Gameplay& gp, LevelHud& hud) {
  // The node spans the canvas's full width and its top 96 pixels. It is given no picture or
  // children here; only its rectangle is used, as an entry in barKeepOut.
  GameObject& band = ui::Node(w, canvas, "TopBand", ui::Place{{0, 1}, {1, 1}, {0, -48}, {0, 96}});
  hud.barKeepOut.push_back(band.GetComponent<RectTransform>()->self<RectTransform>());

  // Built before the bar's backing and so drawn beneath it, 4 pixels wider at each side and 3
  // higher at top and bottom. Its alpha starts at 0, so nothing shows until that is raised.
  Image& flash = ui::Panel(w, canvas, "HealthFlash", ui::Place::At({0, 1}, {170, -31}, {308, 32}), Color{1, 0.85f, 0.8f, 0});
  flash.raycastTarget = false;
  hud.healthFlash = flash.self<Image>();
  ui::Panel(w, canvas, "HealthBack", ui::Place::At({0, 1}, {170, -31}, {300, 26}), Color{0, 0, 0, 0.6f}).raycastTarget = false;
  Image& bar = ui::Panel(w, canvas, "HealthBar", ui::Place::At({0, 1}, {170, -31}, {296, 22}), Color{0.85f, 0.1f, 0.1f, 1});
  // Filled lets the bar be shortened by its fill amount, without resizing the rectangle. At 296 by
  // 22 it leaves a 2 pixel border of the backing all round.
  bar.type = Image::Type::Filled;
  bar.raycastTarget = false;
  gp.healthBar = bar.self<Image>();
  hud.healthText = HudLabel(w, canvas, "HealthText", ui::Place::At({0, 1}, {282, -31}, {64, 22}), "100", 16,
                         TextAnchor::MiddleRight, Color::white(), true).self<Text>();

  // Between the health bar (ends at 320) and the pause button (starts 100 from the right).
  GameObject& strip = ui::Node(w, canvas, "Objective", ui::Place{{0, 1}, {1, 1}, {(340.0f - 116.0f) / 2, -34}, {-456, 44}});
  hud.killStrip = strip.GetComponent<RectTransform>()->self<RectTransform>();
  // Must equal the cell width and the step used in the loop below, which write 92 out again.
  hud.killCellWidth = 92;
  // One cell for each zombie kind, added in kind order, so index k means the same kind in
  // zombieNOlistDead, zombieNoList and zombieIMage. Skipping a kind here would shift the later
  // ones.
  for (int k = 0; k < MC::kZombieTypeCount; ++k) {
    // The cell's centre is half a width plus k widths from the strip's left end: kind 2 sits at 46
    // + 184 = 230 and covers 184 to 276. At 1280 wide the strip is 1280 - 456 = 824, room for
    // eight whole cells.
    GameObject& cell = ui::Node(w, strip, "Kind" + std::to_string(k), ui::Place::At({0, 0.5f}, {46.0f + 92.0f * float(k), 0}, {92, 40}));
    Picture(w, cell, "Face", ui::Place::At({0, 0.5f}, {17, 0}, {30, 30}), hud_icons::ZombieHead(k));
    // The three texts abut inside the cell: killed covers 34 to 58 and is right aligned, the slash
    // 58 to 66, the total 66 to 90 and is left aligned. The numbers therefore stay close to the
    // slash whether they have one digit or two.
    gp.zombieNOlistDead.push_back(
        HudLabel(w, cell, "Dead", ui::Place::At({0, 0.5f}, {46, 0}, {24, 26}), "0", 18, TextAnchor::MiddleRight, Color::white(), true)
            .self<Text>());
    HudLabel(w, cell, "Of", ui::Place::At({0, 0.5f}, {62, 0}, {8, 26}), "/", 18, TextAnchor::MiddleCenter, Color{0.7f, 0.7f, 0.72f, 1});
    gp.zombieNoList.push_back(
        HudLabel(w, cell, "Total", ui::Place::At({0, 0.5f}, {78, 0}, {24, 26}), "0", 18, TextAnchor::MiddleLeft, Color{0.75f, 0.75f, 0.78f, 1})
            .self<Text>());
    // Cells start hidden; the reference kept in zombieIMage is what allows one to be shown later.
    cell.SetActive(false);
    gp.zombieIMage.push_back(cell.self());
  }

  // Covers 63 to 89 pixels below the top edge, under the kill strip, which ends at 56, and still
  // inside the 96 pixel band.
  GameObject& boss = ui::Node(w, canvas, "BossRow", ui::Place::At({0.5f, 1}, {0, -76}, {460, 26}));
  hud.bossHead = Picture(w, boss, "Face", ui::Place::At({0, 0.5f}, {12, 0}, {24, 24}), hud_icons::ZombieHead(MC::Boss_Zombie2)).self<Image>();
  HudLabel(w, boss, "Caption", ui::Place::At({0, 0.5f}, {60, 0}, {64, 24}), "BOSS", 18, TextAnchor::MiddleLeft,
        Color{0.95f, 0.25f, 0.18f, 1}, true);
  ui::Panel(w, boss, "Back", ui::Place::At({0, 0.5f}, {278, 0}, {364, 16}), Color{0, 0, 0, 0.65f}).raycastTarget = false;
  // Shares its centre with the backing and is 4 pixels smaller each way, which leaves a 2 pixel
  // rim. Like the health bar it is shortened by its fill amount.
  Image& bossBar = ui::Panel(w, boss, "Bar", ui::Place::At({0, 0.5f}, {278, 0}, {360, 12}), Color{0.75f, 0.12f, 0.55f, 1});
  bossBar.type = Image::Type::Filled;
  bossBar.raycastTarget = false;
  hud.bossBar = bossBar.self<Image>();
  boss.SetActive(false);
  hud.bossRow = boss.self();
}

// Transient feedback over the view: hit marker, damage arcs, announcements.
void BuildFeedback(World& w, GameObject& canvas, LevelHud& hud) {
  // This marker, the arcs and the announcement are all built hidden, and LevelHud holds the
  // references needed to show them.
  hud.hitMarker = Picture(w, canvas, "HitMarker", ui::Place::At({0.5f, 0.5f}, {0, 0}, {44, 44}), hud_icons::HitMarker()).self<Image>();
  hud.hitMarker->gameObject().SetActive(false);
  // Top, right, bottom, left; the bottom one stops where the weapon's area begins.
  const ui::Place places[4] = {
      ui::Place{{0.28f, 1}, {0.72f, 1}, {0, -36}, {0, 72}},
      ui::Place{{1, 0.62f}, {1, 0.95f}, {-36, 0}, {72, 0}},
      ui::Place{{0.25f, 0}, {0.55f, 0}, {0, 32}, {0, 64}},
      ui::Place{{0, 0.2f}, {0, 0.95f}, {36, 0}, {72, 0}},
  };
  const char* names[4] = {"DamageArcTop", "DamageArcRight", "DamageArcBottom", "DamageArcLeft"};
  // One index picks the place, the name, the picture and the damageArcs entry, so the order top,
  // right, bottom, left must stay the same in all of them.
  for (int i = 0; i < 4; ++i) {
    Image& arc = Picture(w, canvas, names[i], places[i], hud_icons::DamageArc(i));
    arc.gameObject().SetActive(false);
    hud.damageArcs[size_t(i)] = arc.self<Image>();
  }
  Text& say = HudLabel(w, canvas, "Announcement", ui::Place::At({0.5f, 1}, {0, -190}, {700, 96}), "", 72,
                    TextAnchor::MiddleCenter, Color::white(), true);
  say.gameObject().SetActive(false);
  hud.announcement = say.self<Text>();
}

// Slots and the health kit bottom left; fire, ammunition, reload and zoom on the right edge;
// pause top right. All under one node the result screens hide.
void BuildControls(World& w, GameObject& canvas, Gameplay& gp, LevelHud& hud, fps::PlayerInput& input) {
  // Hiding this one node hides everything built under it, the crosshair added later by
  // BuildPlayerAndHud included.
  GameObject& controls = ui::Node(w, canvas, "Controls", ui::Place::Fill());
  hud.controls = controls.self();
  // The press handlers keep this plain pointer, so the Gameplay must still exist whenever a button
  // can be pressed.
  Gameplay* g = &gp;

  const char* names[3] = {"Weapon1", "Weapon2", "GrenadeButton"};
  for (int i = 0; i < 3; ++i) {
    // Centres fall at 78, 216 and 354. With slots 128 wide that leaves gaps of 10 pixels: the
    // first covers 14 to 142 and the second starts at 152.
    const float x = 78.0f + 138.0f * float(i);
    // Built before its slot, so the slot is drawn over the frame.
    Image& hl = Picture(w, controls, std::string(names[i]) + "Highlight",
                        ui::Place::At({0, 0}, {x, 56}, {hud_icons::kFrameWidth, hud_icons::kFrameHeight}),
                        hud_icons::SlotFrame(), kHighlight);
    hl.gameObject().SetActive(i == 0);  // the level starts on weapon 1
    gp.weaponSelectedList.push_back(hl.self<Image>());
    Text* readout = nullptr;
    Button& b = Slot(w, controls, names[i], x, 128, i == 2 ? hud_icons::GrenadeFace() : hud_icons::WeaponFace(-1),
                     i == 2 ? "GRENADE" : "", &hud.slots[size_t(i)], &readout);
    // SetWeapon is given numbers from 1, so the grenade is 3. The handler copies this constant; a
    // reference to the loop variable would dangle once the loop is over.
    const int slot = i + 1;
    b.onClick.Add(g, [g, slot] { g->SetWeapon(slot); });
    hud.barKeepOut.push_back(b.rect()->self<RectTransform>());
    // Gameplay keeps the two weapon buttons, but for the grenade only the count text. That text is
    // also slots[2].ammo in LevelHud, so both objects hold the same label.
    if (i == 0) gp.weapon1 = b.self<Button>();
    if (i == 1) gp.weapon2 = b.self<Button>();
    if (i == 2) gp.granadeNO = readout->self<Text>();
  }
  Text* kitCount = nullptr;
  // Centred at 480 and 104 wide, it starts at 428, which is 10 pixels after the grenade slot and
  // so continues the row's spacing.
  Button& kit = Slot(w, controls, "HealthKit", 480, 104, hud_icons::MedkitFace(), "MEDKIT", nullptr, &kitCount);
  gp.healthKItText = kitCount->self<Text>();
  kit.onClick.Add(g, [g] { g->UseHealthKit(); });
  hud.barKeepOut.push_back(kit.rect()->self<RectTransform>());

  // Fire, reload and zoom get no press handler here. The buttons themselves are handed to
  // PlayerInput, unlike the slots and pause, which call Gameplay.
  Button& fire = HudButton(w, controls, "Fire", {1, 0}, {-85, 95}, {150, 150}, "FIRE", Color{0.6f, 0.1f, 0.08f, 0.8f}, 30);
  input.fireButton = fire.self<Button>();
  // The right column is stacked upwards from the bottom edge: fire covers 20 to 170, ammunition
  // 176 to 216, reload 224 to 280 and zoom 288 to 344. Making one taller means moving those above
  // it.
  Image& ammoBack = ui::Panel(w, controls, "Ammo", ui::Place::At({1, 0}, {-85, 196}, {150, 40}), Color{0, 0, 0, 0.55f});
  ammoBack.raycastTarget = false;
  hud.ammoText = HudLabel(w, ammoBack.gameObject(), "Text", ui::Place::Fill(), "", 26, TextAnchor::MiddleCenter, Color::white(), true)
                     .self<Text>();
  Button& reload = HudButton(w, controls, "Reload", {1, 0}, {-85, 252}, {150, 56}, "RELOAD", kBtn);
  input.reloadButton = reload.self<Button>();
  Button& zoom = HudButton(w, controls, "Zoom", {1, 0}, {-85, 316}, {150, 56}, "ZOOM", kBtn);
  input.zoomButton = zoom.self<Button>();
  Button& pause = HudButton(w, controls, "Pause", {1, 1}, {-60, -45}, {80, 60}, "II", kBtn, 28);
  pause.onClick.Add(g, [g] { g->PauseButtonClicked(); });
  // Pause is not listed because it lies 15 to 75 pixels below the top edge, inside the TopBand
  // rectangle that BuildTopBand has already added.
  for (Button* b : {&fire, &reload, &zoom}) hud.barKeepOut.push_back(b->rect()->self<RectTransform>());
  hud.barKeepOut.push_back(ammoBack.rect()->self<RectTransform>());
}

// Builds the panel hidden and wires its buttons to Gameplay. Resume calls the same
// PauseButtonClicked as the pause button in the HUD.
void BuildPauseMenu(World& w, GameObject& canvas, Gameplay& gp) {
  Gameplay* g = &gp;
  Image& pauseMenu = ui::Panel(w, canvas, "PauseMenu", ui::Place::At({0.5f, 0.5f}, {0, 0}, {520, 420}), Color{0.05f, 0.05f, 0.06f, 0.92f});
  GameObject& pm = pauseMenu.gameObject();
  HudLabel(w, pm, "Title", ui::Place::At({0.5f, 1}, {0, -40}, {400, 50}), "PAUSED", 40, TextAnchor::MiddleCenter, Color::white(), true);
  HudButton(w, pm, "Resume", {0.5f, 1}, {0, -110}, {260, 60}, "RESUME", Color{0.15f, 0.4f, 0.15f, 1}).onClick.Add(g, [g] { g->PauseButtonClicked(); });
  HudButton(w, pm, "Menu", {0.5f, 1}, {-70, -190}, {130, 56}, "MENU", kBtn).onClick.Add(g, [g] { g->LoadMenu(); });
  HudButton(w, pm, "Restart", {0.5f, 1}, {70, -190}, {130, 56}, "RESTART", kBtn).onClick.Add(g, [g] { g->RestartMission(); });
  ui::Label(w, pm, "SensitivityCaption", ui::Place::At({0.5f, 0}, {0, 150}, {400, 30}), "LOOK SENSITIVITY", 22);
  GameObject& sliderObj = ui::Node(w, pm, "Sensitivity", ui::Place::At({0.5f, 0}, {0, 115}, {360, 30}));
  sliderObj.AddComponent<Image>()->color = Color{0.3f, 0.3f, 0.34f, 1};
  auto* slider = sliderObj.AddComponent<Slider>();
  // The range is set before the handler is added, so setting it cannot trigger a sensitivity
  // change. The lowest value is above zero, so the slider cannot be dragged to no sensitivity at
  // all.
  slider->minValue = 0.02f;
  slider->maxValue = 1.0f;
  // The new value is dropped and Setsensityvity gets no argument; the slider itself is handed to
  // Gameplay just below.
  slider->onValueChanged.Add(g, [g](float) { g->Setsensityvity(); });
  gp.sensitivitySlider = slider->self<Slider>();
  // The sound buttons show on / off through their pictures (white tint, so the look keeps its
  // colours); the level sets the picture when it is enabled and at every press.
  gp.imagebuttons = SoundButtonLooks();
  Button& music = HudButton(w, pm, "Music", {0.5f, 0}, {-70, 50}, {120, 56}, "MUSIC", Color::white());
  music.onClick.Add(g, [g] { g->ChangeMusicState(); });
  gp.musicbutton = music.self<Button>();
  Button& sfx = HudButton(w, pm, "Sound", {0.5f, 0}, {70, 50}, {120, 56}, "SOUND", Color::white());
  sfx.onClick.Add(g, [g] { g->ChangeSfxState(); });
  gp.sfxButton = sfx.self<Button>();
  // Both buttons begin with the on look. This relies on imagebuttons having been filled above,
  // since index 1 is read without a size check.
  for (Button* b : {&music, &sfx})
    if (auto* image = b->gameObject().GetComponent<Image>()) image->sprite = gp.imagebuttons[1];
  pm.SetActive(false);
  gp.pauseMenu = pm.self();
}

// The shop page is built after the two popups, so when it opens it is drawn over the one that led
// to it.
void BuildPopupsAndShop(World& w, GameObject& canvas, Gameplay& gp) {
  Gameplay* g = &gp;
  // Makes one hidden popup and returns a reference to it. Both popups use the same OpenShop and
  // ClosePopup calls, which are not told which popup was pressed. The handlers copy g, because
  // they outlive this function and its locals.
  auto popup = [&](const std::string& name, const std::string& text) {
    Image& p = ui::Panel(w, canvas, name, ui::Place::At({0.5f, 0.5f}, {0, 0}, {520, 260}), Color{0.06f, 0.06f, 0.08f, 0.94f});
    ui::Label(w, p.gameObject(), "Text", ui::Place::At({0.5f, 1}, {0, -70}, {480, 90}), text, 28);
    HudButton(w, p.gameObject(), "Shop", {0.5f, 0}, {-90, 55}, {150, 56}, "SHOP", Color{0.2f, 0.2f, 0.45f, 1}).onClick.Add(g, [g] { g->OpenShop(); });
    HudButton(w, p.gameObject(), "Close", {0.5f, 0}, {90, 55}, {150, 56}, "CLOSE", kBtn).onClick.Add(g, [g] { g->ClosePopup(); });
    p.gameObject().SetActive(false);
    return p.gameObject().self();
  };
  gp.granadePopup = popup("GrenadePopup", "No grenades left");
  gp.medikitPopup = popup("MedikitPopup", "No health kits left");
  Image& shop = ui::Panel(w, canvas, "ShopPage", ui::Place::Fill(), Color{0.04f, 0.04f, 0.05f, 0.96f});
  ui::Label(w, shop.gameObject(), "Title", ui::Place::At({0.5f, 1}, {0, -60}, {600, 60}), "SHOP", 44);
  HudButton(w, shop.gameObject(), "Back", {0, 1}, {100, -60}, {150, 60}, "BACK", kBtn).onClick.Add(g, [g] { g->BackShopGameplay(); });
  BuildLevelShopContents(w, shop.gameObject());
  shop.gameObject().SetActive(false);
  gp.shopPage = shop.gameObject().self();
}

// One result row: the caption ends 12 reference pixels left of the centre line, the value starts
// 12 right of it, so neither can run into the other whatever their lengths (each box is 216 wide).
Text& ResultRow(World& w, GameObject& panel, const std::string& name, float y, const std::string& caption, Color valueColor) {
  HudLabel(w, panel, name + "Caption", ui::Place::At({0.5f, 0.5f}, {-120, y}, {216, 44}), caption, 30, TextAnchor::MiddleRight,
        Color{0.85f, 0.85f, 0.88f, 1});
  // Only the value text is returned, since the caption never changes; it reads 0 until someone
  // writes the result.
  return HudLabel(w, panel, name, ui::Place::At({0.5f, 0.5f}, {120, y}, {216, 44}), "0", 34, TextAnchor::MiddleLeft, valueColor, true);
}

// Both screens fill the canvas and start hidden. Kills and head shots are handed to LevelHud, gold
// and cash to Gameplay, so two objects fill in the win screen.
void BuildResultScreens(World& w, GameObject& canvas, Gameplay& gp, LevelHud& hud) {
  Gameplay* g = &gp;
  Image& win = ui::Panel(w, canvas, "WinText", ui::Place::Fill(), Color{0.02f, 0.05f, 0.02f, 0.88f});
  GameObject& wp = win.gameObject();
  HudLabel(w, wp, "Title", ui::Place::At({0.5f, 0.5f}, {0, 190}, {900, 90}), "LEVEL CLEARED", 64, TextAnchor::MiddleCenter,
        ui::kAccent, true);
  // Rows are 50 apart and 44 high, which leaves 6 pixels between them; another row needs the same
  // step and must stay above the buttons, whose top is at -115.
  hud.winKills = ResultRow(w, wp, "Kills", 95, "KILLS", Color::white()).self<Text>();
  hud.winHeadShots = ResultRow(w, wp, "HeadShots", 45, "HEAD SHOTS", Color::white()).self<Text>();
  gp.goldText = ResultRow(w, wp, "Gold", -5, "GOLD", ui::kGold).self<Text>();
  gp.cashText = ResultRow(w, wp, "Cash", -55, "CASH", ui::kCash).self<Text>();
  HudButton(w, wp, "MenuButton", {0.5f, 0.5f}, {-120, -150}, {200, 70}, "MENU", kBtn, 30).onClick.Add(g, [g] { g->LoadMenu(); });
  HudButton(w, wp, "RestartButton", {0.5f, 0.5f}, {120, -150}, {200, 70}, "REPLAY", Color{0.15f, 0.4f, 0.15f, 1}, 30)
      .onClick.Add(g, [g] { g->RestartMission(); });
  wp.SetActive(false);
  gp.wintext = wp.self();

  Image& lose = ui::Panel(w, canvas, "LooseText", ui::Place::Fill(), Color{0.12f, 0.0f, 0.0f, 0.88f});
  GameObject& lp = lose.gameObject();
  HudLabel(w, lp, "Title", ui::Place::At({0.5f, 0.5f}, {0, 130}, {900, 90}), "YOU ARE DEAD", 64, TextAnchor::MiddleCenter,
        Color{0.95f, 0.2f, 0.12f, 1}, true);
  // Losing shows the kills alone, with no row for gold or cash. Retry calls the same
  // RestartMission as Replay on the win screen.
  hud.loseKills = ResultRow(w, lp, "Kills", 30, "KILLS", Color::white()).self<Text>();
  HudButton(w, lp, "MenuButton", {0.5f, 0.5f}, {-120, -70}, {200, 70}, "MENU", kBtn, 30).onClick.Add(g, [g] { g->LoadMenu(); });
  HudButton(w, lp, "RestartButton", {0.5f, 0.5f}, {120, -70}, {200, 70}, "RETRY", Color{0.4f, 0.15f, 0.1f, 1}, 30)
      .onClick.Add(g, [g] { g->RestartMission(); });
  lp.SetActive(false);
  gp.looseText = lp.self();
}

}  // namespace

// Builds the player and the whole HUD and stores the references in gp and LevelHud. Both the
// player and the canvas are left inactive, so nothing appears until the level is started.
void level_hud::BuildPlayerAndHud(World& w, Gameplay& gp, const fps::UnitTypePtr& grenadeUnit) {
  const level_parts::PlayerParts parts = level_parts::BuildPlayer(w, grenadeUnit, true);
  GameObject& player = *parts.player;
  player.SetActive(false);  // level set-up activates it
  gp.player = player.self();
  gp.m_Inventory = parts.inventory->self<fps::Inventory>();
  gp.m_weaponhandler = parts.handler->self<fps::WeaponHandler>();
  gp.granadeUnit = grenadeUnit;

  // Drawing order is building order: the view's pads and feedback first, the controls over
  // them, then the menus and the result screens over everything.
  GameObject& canvas = ui::Canvas(w, "HUD", 10);
  gp.rootui = canvas.self();
  // Must exist before the Build functions run, as they write their widgets into it. The level and
  // levelHud references tie the two objects to each other.
  auto* hud = canvas.AddComponent<LevelHud>();
  hud->level = gp.self<Gameplay>();
  gp.levelHud = hud->self<LevelHud>();
  gp.weaponimage = hud_icons::WeaponFaces();

  // Covers the canvas from 35 percent of its width to the right edge, 448 to 1280, at full height.
  // Its picture is fully transparent. Being built first, it lies under the fire button and the
  // other controls in that area.
  GameObject& lookPad = ui::Node(w, canvas, "LookPad", ui::Place{{0.35f, 0}, {1, 1}, {0, 0}, {0, 0}});
  lookPad.AddComponent<Image>()->color = Color{0, 0, 0, 0};
  gp.uITouchController = lookPad.AddComponent<fps::TouchLook>()->self<fps::TouchLook>();

  BuildFeedback(w, canvas, *hud);
  BuildTopBand(w, canvas, gp, *hud);
  BuildControls(w, canvas, gp, *hud, *parts.input);
  // Has to follow BuildControls, which sets hud->controls; before that there is no node to attach
  // to. As a child of the controls the crosshair disappears with them on the result screens.
  Image& cross = ui::Panel(w, *hud->controls, "Crosshair", ui::Place::At({0.5f, 0.5f}, {0, 0}, {18, 18}), Color::white());
  cross.raycastTarget = false;
  gp.customuicrosshair = cross.gameObject().AddComponent<fps::Crosshair>()->self<fps::Crosshair>();
  BuildPauseMenu(w, canvas, gp);
  BuildPopupsAndShop(w, canvas, gp);
  BuildResultScreens(w, canvas, gp, *hud);
  canvas.SetActive(false);  // shown at level start
}
