// The economy pages of the main menu (equipment, weapons, shop, quests) and the contents of the
// shop panel a level opens. Layout in reference pixels of the 1280x720 canvas; the menu's top
// bar takes the upper 64 pixels, so the pages sit a little below the centre.
#include "game/scenes/EconomyPages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/prefs/prefs.h"
#include "game/economy/EquipmentController.h"
#include "game/economy/QuestController.h"
#include "game/economy/ShopController.h"
#include "game/economy/ShopItem.h"
#include "game/economy/WeaponSelectionController.h"
#include "game/economy/startequipment.h"
#include "game/menu/UIManager.h"
#include "game/scenes/UiBuild.h"
#include "game/state/MissionController.h"
#include "game/state/Utility.h"
#include "game/weapons/DisableAfterCustomTime.h"

using namespace ash;
using MC = MissionController;

namespace {

// An alpha of 0.92 lets a little of what lies behind a page show through; cards and tracks are
// opaque, so texts and bars keep an even background.
const Color kPanel{0.07f, 0.07f, 0.09f, 0.92f};
const Color kCard{0.12f, 0.12f, 0.15f, 1};
const Color kTrack{0.05f, 0.05f, 0.06f, 1};
const Color kDim{0.70f, 0.70f, 0.72f, 1};

// One tint per weapon (its pictures and list button accents), index = WeaponType.
const Color kWeaponTint[MC::kWeaponTypeCount] = {
    {0.55f, 0.58f, 0.62f, 1}, {0.35f, 0.45f, 0.55f, 1}, {0.50f, 0.40f, 0.30f, 1},
    {0.40f, 0.50f, 0.30f, 1}, {0.75f, 0.35f, 0.15f, 1}};
// Indexed like kWeaponTint, so both tables need the same order. A weapon type without an entry
// here would be a null pointer handed on as a label text.
const char* kWeaponKind[MC::kWeaponTypeCount] = {"PISTOL", "SUB-MACHINE GUN", "SHOTGUN", "ROCKET LAUNCHER",
                                                 "FLAMETHROWER"};

// ---- programmer art: small generated pictures ----

struct Canvas2D {
  // Shared with the caller: each drawing call writes straight into the pixels of this texture,
  // which must have its size before the first call.
  TexturePtr tex;
  // The right and bottom edges are excluded and the rectangle is clipped to the picture. Fill(40,
  // 14, 118, 28) paints 78 by 14 pixels, and a rectangle with x1 <= x0 or y1 <= y0 paints nothing.
  // Pixels are replaced, not blended, even when the colour is partly transparent.
  void Fill(int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(0, y0); y < std::min(tex->height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(tex->width, x1); ++x) Put(x, y, c);
  }
  // There is no bounds check here: Fill clips, and the other callers loop within the picture.
  // Pixels lie row by row with four bytes each, so on a picture 160 wide the pixel (2, 1) starts
  // at byte (160 + 2) * 4 = 648.
  void Put(int x, int y, Color c) {
    uint8_t* p = &tex->rgba[(size_t(y) * size_t(tex->width) + size_t(x)) * 4];
    // The clamp matters because Shade can push a channel above 1, and converting a float outside
    // the byte's range is undefined. The product is truncated, so 0.5 becomes 127.
    p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
    p[3] = uint8_t(std::clamp(c.a, 0.0f, 1.0f) * 255);
  }
};

// Scales the three colour channels and keeps the alpha. A factor above 1 lightens and may give
// channels above 1, which are only brought back into range when Put writes them.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A side view of weapon `type` on a 160x60 picture (transparent background).
TexturePtr WeaponPicture(int type) {
  // `type` indexes the name and tint tables unchecked, so it must lie between 0 and
  // kWeaponTypeCount - 1. A valid type without a case of its own in the switch is drawn as the
  // flamethrower.
  auto tex = std::make_shared<Texture2D>();
  tex->name = "weapon_" + Utility::NAMEGUN[size_t(type)];
  // The size has to be set before drawing, as Put writes into the pixels this provides. Pixels
  // that no fill touches keep what Resize gives them, and the transparent background rests on
  // that.
  tex->Resize(160, 60);
  Canvas2D c{tex};
  const Color body = kWeaponTint[type], dark = Shade(body, 0.55f), light = Shade(body, 1.3f);
  // Here y grows downwards: the pistol's grip starts at row 28, under the slide. Later fills
  // overwrite earlier ones, so the order within a case decides what lies in front; the dark strip
  // from row 26, for example, covers the last two rows of the slide.
  switch (type) {
    case MC::Pistol:
      c.Fill(40, 14, 118, 28, body);   // slide
      c.Fill(40, 26, 118, 30, dark);
      c.Fill(48, 28, 70, 54, dark);    // grip
      c.Fill(70, 28, 78, 36, dark);    // trigger guard
      c.Fill(112, 12, 116, 15, light); // sight
      break;
    case MC::Rifle:
      c.Fill(22, 18, 120, 32, body);   // receiver
      c.Fill(120, 22, 152, 27, dark);  // barrel
      c.Fill(6, 20, 24, 34, dark);     // stock
      c.Fill(62, 32, 74, 56, dark);    // magazine
      c.Fill(38, 32, 48, 48, dark);    // grip
      c.Fill(60, 12, 96, 18, light);   // rail
      break;
    case MC::MachineGun:
      c.Fill(40, 20, 100, 34, body);   // receiver
      c.Fill(100, 22, 156, 30, dark);  // long barrel
      c.Fill(100, 30, 140, 36, light); // pump
      c.Fill(4, 24, 42, 38, Shade(body, 0.8f));  // stock
      c.Fill(46, 34, 56, 50, dark);
      break;
    case MC::RocketLauncher:
      c.Fill(10, 16, 150, 34, body);   // tube
      c.Fill(4, 14, 12, 36, dark);     // rear flare
      c.Fill(146, 12, 156, 38, dark);  // muzzle
      c.Fill(58, 34, 68, 52, dark);    // grip
      c.Fill(84, 34, 92, 48, dark);
      c.Fill(60, 6, 80, 16, light);    // sight
      break;
    default:  // flamethrower
      c.Fill(30, 22, 120, 32, body);   // body
      c.Fill(120, 18, 150, 36, dark);  // nozzle
      c.Fill(150, 22, 156, 32, Color{1, 0.55f, 0.1f, 1});  // pilot flame
      c.Fill(40, 8, 96, 22, Color{0.65f, 0.15f, 0.10f, 1});  // fuel tank
      c.Fill(46, 32, 56, 50, dark);
      c.Fill(80, 32, 88, 48, dark);
      break;
  }
  return tex;
}

// A five-pointed star on a 32x32 picture.
TexturePtr StarPicture(bool golden) {
  auto tex = std::make_shared<Texture2D>();
  tex->name = golden ? "star_gold" : "star_white";
  tex->Resize(32, 32);
  Canvas2D c{tex};
  // The white star is partly transparent, so an empty slot looks fainter than a golden one.
  const Color col = golden ? ui::kGold : Color{0.85f, 0.85f, 0.88f, 0.55f};
  const float kPi = 3.14159265f;
  float px[10], py[10];
  // The ten corners alternate between the outer radius 15 and the inner radius 6.5, 36 degrees
  // apart, starting straight up. Corner 0 lies at (16, 1.5), the top tip, and corner 1 at about
  // (19.8, 11.2), the notch to its right.
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0) ? 15.0f : 6.5f;
    const float a = -kPi / 2 + float(i) * kPi / 5;
    px[i] = 16 + r * std::cos(a);
    py[i] = 16.5f + r * std::sin(a);
  }
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Counts the edges crossed by a ray going right from the pixel's centre; an odd count means
      // inside. On row 16 the right-hand crossing is near x = 24.6, so pixel 16 meets one edge and
      // is painted, while pixel 28 meets none.
      bool in = false;  // even-odd rule
      // j trails i by one corner and starts at 9, which closes the outline from the last corner to
      // the first. The division is reached only for edges whose ends lie on different sides of the
      // row, so its divisor is never zero.
      for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > float(y) + 0.5f) != (py[j] > float(y) + 0.5f) &&
            float(x) + 0.5f < (px[j] - px[i]) * (float(y) + 0.5f - py[i]) / (py[j] - py[i]) + px[i])
          in = !in;
      if (in) c.Put(x, y, col);
    }
  return tex;
}

// A grenade (green, with its lever and pin) or a health kit (white case, red cross), 48x48.
TexturePtr ItemPicture(bool grenade) {
  auto tex = std::make_shared<Texture2D>();
  tex->name = grenade ? "item_grenade" : "item_healthkit";
  tex->Resize(48, 48);
  Canvas2D c{tex};
  if (grenade) {
    const Color body{0.33f, 0.42f, 0.22f, 1}, dark{0.20f, 0.26f, 0.13f, 1};
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        // Maps the pixel's centre into an ellipse around (24, 29) with radii 15 and 17, where a
        // squared distance up to 1 is inside. In column 24, row 12 gives dy = -0.97 and is
        // painted, while row 11 gives -1.03 and is not. The remainder test darkens every eighth
        // diagonal.
        const float dx = (float(x) + 0.5f - 24) / 15, dy = (float(y) + 0.5f - 29) / 17;
        if (dx * dx + dy * dy <= 1) c.Put(x, y, (x + y) % 8 < 1 ? dark : body);
      }
    // Drawn after the body, because the head reaches down to row 12 and has to cover the top of
    // the ellipse there.
    c.Fill(19, 6, 29, 13, Color{0.55f, 0.55f, 0.58f, 1});  // fuse head
    c.Fill(28, 8, 40, 11, Color{0.70f, 0.70f, 0.72f, 1});  // lever
    c.Fill(14, 6, 19, 11, Color{0.85f, 0.75f, 0.30f, 1});  // pin ring
  } else {
    c.Fill(4, 12, 44, 42, Color{0.92f, 0.92f, 0.90f, 1});  // case
    c.Fill(18, 6, 30, 12, Color{0.60f, 0.60f, 0.62f, 1});  // handle
    // The cross is two overlapping bars, 8 by 20 and 20 by 8, both centred on (24, 27), which is
    // also the centre of the case.
    c.Fill(20, 17, 28, 37, Color{0.85f, 0.12f, 0.12f, 1});  // cross
    c.Fill(14, 23, 34, 31, Color{0.85f, 0.12f, 0.12f, 1});
  }
  return tex;
}

}  // namespace

// A gold coin (a rimmed disc with a light edge) or a cash note (a green bill with a border and
// its oval), 64x64, transparent around.
TexturePtr CurrencyPicture(bool gold) {
  // One finished picture per currency, kept for the rest of the run and shared by all callers.
  // Drawing on or resizing a returned texture would therefore change it wherever it is shown.
  static TexturePtr made[2];
  if (TexturePtr& t = made[gold ? 1 : 0]) return t;
  auto tex = std::make_shared<Texture2D>();
  tex->name = gold ? "coin_gold" : "note_cash";
  tex->Resize(64, 64);
  Canvas2D c{tex};
  if (gold) {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Distances run from the pixel's centre to the middle of the picture at (32, 32). Beyond
        // 29 the pixel stays untouched, 25 to 29 is the rim, 22 to 25 the light edge, and the rest
        // is the face.
        const float dx = float(x) + 0.5f - 32, dy = float(y) + 0.5f - 32, r = std::sqrt(dx * dx + dy * dy);
        if (r > 29) continue;
        // The factor falls along the diagonal: at dx = dy = -20 it is about 1.06, and at dx = dy =
        // 20 about 0.64. Values above 1 are caught by the clamp in Put.
        const float light = 0.85f + 0.3f * (-dx - dy) / 58.0f;  // lit from the upper left
        Color col = r > 25 ? Color{0.80f, 0.55f, 0.12f, 1} : r > 22 ? Color{1.0f, 0.82f, 0.30f, 1}
                                                                    : Color{0.95f, 0.70f, 0.18f, 1};
        if (r <= 22 && std::abs(dx) < 4 && std::abs(dy) < 13) col = Color{0.78f, 0.52f, 0.10f, 1};  // the mark
        c.Put(x, y, Shade(col, light));
      }
  } else {
    // Each of the three rectangles lies 3 pixels inside the one before, which leaves two frames of
    // 3 pixels around the middle field. The loops below visit just that field, and the oval with
    // radii 11 and 9 fits inside it.
    c.Fill(2, 14, 62, 50, Color{0.20f, 0.50f, 0.24f, 1});
    c.Fill(5, 17, 59, 47, Color{0.42f, 0.76f, 0.44f, 1});
    c.Fill(8, 20, 56, 44, Color{0.30f, 0.64f, 0.34f, 1});
    for (int y = 20; y < 44; ++y)
      for (int x = 8; x < 56; ++x) {
        const float dx = (float(x) + 0.5f - 32) / 11, dy = (float(y) + 0.5f - 32) / 9;
        if (dx * dx + dy * dy <= 1) c.Put(x, y, Color{0.55f, 0.85f, 0.55f, 1});
      }
  }
  tex->version++;
  // Stored only once the picture is complete, so a later call finds either an empty slot or a
  // finished texture.
  made[gold ? 1 : 0] = tex;
  return tex;
}

namespace {

}  // namespace

// Makes each of the two pictures on its first request and then returns the same shared texture,
// whereas ItemPicture builds a new one at each call. `t` refers to the static slot, so assigning
// to it fills the cache.
TexturePtr ConsumablePicture(bool grenade) {
  static TexturePtr made[2];
  TexturePtr& t = made[grenade ? 1 : 0];
  if (!t) t = ItemPicture(grenade);
  return t;
}

namespace {

// The position in the list is the weapon type, and the pages rely on that when they index it. Each
// call draws a fresh set, so the equipment and weapon pages do not share textures.
std::vector<TexturePtr> WeaponPictures() {
  std::vector<TexturePtr> out;
  for (int t = 0; t < MC::kWeaponTypeCount; ++t) out.push_back(WeaponPicture(t));
  return out;
}

// White leaves the texture's own colours unchanged. Pictures are taken out of hit testing so that
// a press on one reaches the button beneath it. A null `tex` is allowed and gives an image without
// a sprite, for slots whose picture is set later.
Image& Picture(World& w, GameObject& parent, const std::string& name, const ui::Place& place, const TexturePtr& tex) {
  Image& img = ui::Panel(w, parent, name, place, Color::white());
  img.sprite = tex;
  img.spriteName = tex ? tex->name : "";
  img.raycastTarget = false;
  return img;
}

// A button whose action runs on the menu controller found when it is pressed.
Button& MenuAction(World& w, GameObject& parent, const std::string& name, const ui::Place& place,
                   const std::string& caption, Color color, void (*action)(UIManager&), int fontSize = 26) {
  Button& b = ui::MakeButton(w, parent, name, place, caption, color, fontSize);
  // The controller is looked up at each press and not captured here, so a page can be built before
  // the controller exists; without one the press does nothing. `action` is a plain function
  // pointer, so the lambdas passed in cannot capture anything.
  b.onClick.Add(&b, [action] {
    if (UIManager* ui = UIManager::instance.get()) action(*ui);
  });
  return b;
}

// A button that calls a member of a component, as long as that component lives.
template <class C>
Button& Bind(Button& b, C& target, void (C::*method)()) {
  // The handler keeps a Ref and not the address of the target, since the button may outlive it.
  // The word `template` is needed because the type of `target` depends on C; without it the `<`
  // would be read as a comparison.
  Ref<C> ref = target.template self<C>();
  b.onClick.Add(&b, [ref, method] {
    if (C* c = ref.get()) (c->*method)();
  });
  return b;
}
// The same with one argument fixed when the button is built, which lets a row of buttons share a
// method: the third weapon button calls EnableSelectedItem(3).
template <class C>
Button& Bind(Button& b, C& target, void (C::*method)(int), int arg) {
  Ref<C> ref = target.template self<C>();
  b.onClick.Add(&b, [ref, method, arg] {
    if (C* c = ref.get()) (c->*method)(arg);
  });
  return b;
}

// A coin mark with a value beside it; returns the value text.
Text& CoinValue(World& w, GameObject& parent, const std::string& name, const ui::Place& place, Color coin,
                const std::string& caption) {
  GameObject& box = ui::Node(w, parent, name + "Box", place);
  // The picture follows from the colour: exactly ui::kGold gives the coin, and any other colour
  // gives the note. A slightly different gold passed in would therefore show a cash note.
  Picture(w, box, name + "Coin", ui::Place::At({0, 0.5f}, {16, 0}, {28, 28}), CurrencyPicture(coin == ui::kGold));
  ui::Label(w, box, name + "Caption", ui::Place::At({0, 0.5f}, {74, 0}, {70, 30}), caption, 16, TextAnchor::MiddleLeft,
            coin);
  return ui::Label(w, box, name, ui::Place::At({1, 0.5f}, {-60, 0}, {120, 34}), "0", 26, TextAnchor::MiddleRight);
}

// A panel over the whole page with a message and an OK button that closes it (inactive).
GameObject& MessagePanel(World& w, GameObject& parent, const std::string& name, const std::string& message,
                         const std::string& okName) {
  // The dim layer is the panel itself, and the box with its message and button are its children.
  // Switching this one object on or off shows or hides the whole dialog.
  Image& dim = ui::Panel(w, parent, name, ui::Place::Fill(), Color{0, 0, 0, 0.7f});
  Image& box = ui::Panel(w, dim.gameObject(), "Box", ui::Place::At({0.5f, 0.5f}, {0, 0}, {520, 240}), kCard);
  ui::Panel(w, box.gameObject(), "Rule", ui::Place{{0, 1}, {1, 1}, {0, 0}, {0, 4}, {0.5f, 1}}, ui::kBack);
  ui::Label(w, box.gameObject(), "Message", ui::Place::At({0.5f, 1}, {0, -80}, {480, 90}), message, 28);
  GameObject& panel = dim.gameObject();
  Button& ok = ui::MakeButton(w, box.gameObject(), okName, ui::Place::At({0.5f, 0}, {0, 50}, {180, 56}), "OK", ui::kNav);
  Ref<GameObject> ref = panel.self();
  ok.onClick.Add(&ok, [ref] {
    if (GameObject* g = ref.get()) g->SetActive(false);
  });
  // Starts hidden. The callers keep a Ref to the panel in a controller field, through which it can
  // be shown; the OK button hides it again and leaves it ready for the next use.
  panel.SetActive(false);
  return panel;
}

// Shows a stored int in a text every frame (the shop's counts and, during a level, the gold).
class StoredCountText : public Component {
 public:
  // The preference to show, read as an int. Until it is set, or when nothing is stored under it,
  // the text shows 0.
  std::string key;
  std::string prefix;
  // Reading the store every frame means that a purchase shows up without anyone notifying this
  // text. The component must sit on the same object as the Text; without one it does nothing.
  void Update() override {
    if (auto* t = gameObject().GetComponent<Text>()) t->text = prefix + std::to_string(PlayerPrefs::GetInt(key, 0));
  }
};

// The shop's card for one item bought for gold: picture, caption, the stored count ("OWNED: n")
// and the buy button "Buy<name>Button". The menu's and the level's shops differ only in measures
// (reference pixels; the texts are 40 px narrower than the card).
struct CardMeasures {
  // `y` is measured from the parent's centre, `captionY` and `ownedY` from the card's centre, and
  // `buttonY` from the card's bottom edge. Positive values go up.
  float width, height, y, captionY, ownedY, buttonY;
};
// The values follow the field order of CardMeasures. With a width of 400 the texts get 360; on the
// level's card, 380 wide, they get 340.
constexpr CardMeasures kMenuCard{400, 320, 0, -10, -48, 50};
constexpr CardMeasures kLevelCard{380, 340, -10, -4, -44, 52};

// What differs between the two items. `name` goes into the object names, so "Granade" gives a card
// of that name and the button "BuyGranadeButton"; `caption` is the text the player reads.
struct ItemOffer {
  const char* name;
  const char* caption;
  bool grenadeIcon;
  const std::string* key;  // the stored count shown
  void (ShopController::*buy)();
};
// Only the address of the key is stored here. These constants are set up before main, when a
// string defined in another source file may not be constructed yet; ItemCard reads the string
// later, when the page is built.
const ItemOffer kGrenadeCard{"Granade", "GRENADE", true, &Utility::GRANADE, &ShopController::BuyGranade};
const ItemOffer kHealthKitCard{"HealthKit", "HEALTH KIT", false, &Utility::HEALTHKIT, &ShopController::BuyHealthKit};

void ItemCard(World& w, GameObject& parent, ShopController& shop, const CardMeasures& m, float x,
              const ItemOffer& item) {
  const std::string name = item.name;
  const float textWidth = m.width - 40;
  Image& c = ui::Panel(w, parent, name, ui::Place::At({0.5f, 0.5f}, {x, m.y}, {m.width, m.height}), kCard);
  GameObject& g = c.gameObject();
  Picture(w, g, "Icon", ui::Place::At({0.5f, 1}, {0, -80}, {96, 96}), ItemPicture(item.grenadeIcon));
  ui::Label(w, g, "Caption", ui::Place::At({0.5f, 0.5f}, {0, m.captionY}, {textWidth, 40}), item.caption, 30).bold =
      true;
  // Left empty on purpose: the StoredCountText added next writes the text on its first update, for
  // example "OWNED: 3".
  Text& owned = ui::Label(w, g, "Owned", ui::Place::At({0.5f, 0.5f}, {0, m.ownedY}, {textWidth, 28}), "", 18,
                          TextAnchor::MiddleCenter, kDim);
  auto* count = owned.gameObject().AddComponent<StoredCountText>();
  count->key = *item.key;
  count->prefix = "OWNED: ";
  // The caption is made from the shop's own price constant, so the shown price follows a change
  // there. Both items carry the same price.
  Bind(ui::MakeButton(w, g, "Buy" + name + "Button", ui::Place::At({0.5f, 0}, {0, m.buttonY}, {280, 62}),
                      std::to_string(ShopController::kItemPrice) + " GOLD", ui::kGo, 24),
       shop, item.buy);
}

}  // namespace

// EQUIPMENTS: the loadout and the consumables before a fight.
PageObjects BuildEquipmentPage(World& w, GameObject& canvas) {
  // The controller lives on an object of its own and not on the page, so hiding the page does not
  // switch it off. The star pictures must be set before the cards are built, because each star
  // slot below takes eq->whiteStar as its first picture.
  auto* eq = w.CreateObject("EquipmentController").AddComponent<EquipmentController>();
  eq->weaponIMages = WeaponPictures();
  eq->goldenStar = StarPicture(true);
  eq->whiteStar = StarPicture(false);

  // The centre lies 32 pixels low, half the height of the top bar. At a height of 600 this leaves
  // 28 pixels between the bar and the page, and 28 below it.
  Image& page = ui::Panel(w, canvas, "EquipmentPage", ui::Place::At({0.5f, 0.5f}, {0, -32}, {1120, 600}), kPanel);
  GameObject& p = page.gameObject();
  p.AddComponent<startequipment>();
  ui::Label(w, p, "Title", ui::Place::At({0.5f, 1}, {0, -40}, {600, 56}), "LOADOUT", 40, TextAnchor::MiddleCenter,
            ui::kAccent).bold = true;

  // Builds one loadout slot and stores Refs to its picture, name and stars in the controller
  // fields passed by reference, so the same code serves both slots.
  auto card = [&](const std::string& slot, float x, Ref<Image>& picture, Ref<Text>& name,
                  std::vector<Ref<Image>>& stars) {
    Image& c = ui::Panel(w, p, slot + "Card", ui::Place::At({0.5f, 0.5f}, {x, 70}, {480, 300}), kCard);
    GameObject& g = c.gameObject();
    ui::Label(w, g, "Slot", ui::Place::At({0.5f, 1}, {0, -28}, {440, 36}), slot == "Primary" ? "PRIMARY" : "SECONDARY",
              22, TextAnchor::MiddleCenter, kDim);
    ui::Panel(w, g, "Stage", ui::Place::At({0.5f, 0.5f}, {0, 20}, {440, 150}), kTrack).raycastTarget = false;
    // Built without a sprite; the controller has the weapon pictures and this Ref to fill it with.
    picture = Picture(w, g, slot + "Picture", ui::Place::At({0.5f, 0.5f}, {0, 20}, {400, 150}), nullptr).self<Image>();
    name = ui::Label(w, g, slot + "Name", ui::Place::At({0.5f, 0}, {0, 70}, {440, 40}), "", 30).self<Text>();
    name->bold = true;
    // The offsets are -72, -36, 0, 36 and 72, which centres the five stars and leaves 6 pixels
    // between them. They are stored from left to right, so the index in the list is the star's
    // position.
    for (int s = 0; s < 5; ++s)
      stars.push_back(Picture(w, g, slot + "Star" + std::to_string(s + 1),
                              ui::Place::At({0.5f, 0}, {float(s - 2) * 36, 30}, {30, 30}), eq->whiteStar)
                          .self<Image>());
  };
  card("Primary", -270, eq->primaryweapon, eq->primaryweaponText, eq->starImageprimary);
  card("Secondary", 270, eq->secondaryweapon, eq->secondaryweaponText, eq->starImagessecondary);

  // Consumables.
  auto consumable = [&](const std::string& name, float x, const std::string& caption, bool icon) -> Ref<Text> {
    // `name` is given to the number itself and, with "Box" added, to its frame. The returned Ref
    // is how the controller reaches the number.
    Image& box = ui::Panel(w, p, name + "Box", ui::Place::At({0.5f, 0}, {x, 150}, {300, 64}), kCard);
    Picture(w, box.gameObject(), "Icon", ui::Place::At({0, 0.5f}, {34, 0}, {44, 44}), ItemPicture(icon));
    ui::Label(w, box.gameObject(), "Caption", ui::Place::At({0, 0.5f}, {140, 0}, {150, 40}), caption, 20,
              TextAnchor::MiddleLeft);
    return ui::Label(w, box.gameObject(), name, ui::Place::At({1, 0.5f}, {-40, 0}, {70, 44}), "0", 30).self<Text>();
  };
  eq->granadeno = consumable("GranadeCount", -170, "GRENADES", true);
  eq->healthkitno = consumable("HealthKitCount", 170, "HEALTH KITS", false);

  // Goes to one fixed page, whichever page was open before. The quest page's back button instead
  // uses the page remembered in globalPrevpageState.
  MenuAction(w, p, "EquipmentBackButton", ui::Place::At({0, 0}, {110, 50}, {170, 58}), "BACK", ui::kBack,
             [](UIManager& ui) { ui.OpenSpecificUiAfterClosingOne(int(UIManager::PageState::MISSIONOBJECTIVE)); });
  MenuAction(w, p, "WeaponsButton", ui::Place::At({0.5f, 0}, {-150, 50}, {240, 62}), "WEAPONS", ui::kNav,
             [](UIManager& ui) { ui.WeaopnButtonClicked(); });
  MenuAction(w, p, "BuyItemsButton", ui::Place::At({0.5f, 0}, {120, 50}, {240, 62}), "BUY ITEMS", ui::kNav,
             [](UIManager& ui) { ui.ItemsButtonClicked(); });
  MenuAction(w, p, "FightButton", ui::Place::At({1, 0}, {-140, 50}, {240, 70}), "FIGHT", ui::kGo,
             [](UIManager& ui) { ui.FightButtonClicked(); }, 34);
  // The page is returned without being hidden here; the caller decides when it is shown. The
  // controller's object is not part of the result.
  return {p.self()};
}

// WEAPON: the five weapons, the selected one's bars, price and actions.
PageObjects BuildWeaponPage(World& w, GameObject& canvas) {
  auto* ws = w.CreateObject("WeaponSelectionController").AddComponent<WeaponSelectionController>();
  // One set of textures serves the whole page: the list button, the large display and the
  // silhouette of a weapon all use the same entry.
  ws->weaponimageList = WeaponPictures();
  const TexturePtr golden = StarPicture(true), white = StarPicture(false);

  Image& page = ui::Panel(w, canvas, "WeaponPage", ui::Place::At({0.5f, 0.5f}, {0, -32}, {1220, 620}), kPanel);
  GameObject& p = page.gameObject();

  // The weapon list, left: picture, name and five star slots on each button.
  std::vector<Ref<GameObject>>* starLists[MC::kWeaponTypeCount] = {&ws->gun1star, &ws->gun2star, &ws->gun3star,
                                                                   &ws->gun4star, &ws->gun5star};
  // starLists lets the loop fill the controller's five separate star fields by index. Names and
  // the controller's argument count from 1 while the lists count from 0: i = 0 builds
  // "Weapon1Button", which passes 1. With a step of 116 and a height of 106 the buttons stand 10
  // pixels apart.
  for (int i = 0; i < MC::kWeaponTypeCount; ++i) {
    const int n = i + 1;
    Button& b = ui::MakeButton(w, p, "Weapon" + std::to_string(n) + "Button",
                               ui::Place::At({0, 1}, {135, -72 - float(i) * 116}, {240, 106}), "", Color::white());
    b.normalColor = ui::kNav;
    b.pressedColor = Shade(ui::kNav, 1.4f);
    b.disabledColor = Color{0.55f, 0.40f, 0.12f, 1};  // the selected weapon
    GameObject& g = b.gameObject();
    ui::Panel(w, g, "Accent", ui::Place{{0, 0}, {0, 1}, {0, 0}, {6, 0}, {0, 0.5f}}, kWeaponTint[i]).raycastTarget = false;
    Picture(w, g, "Picture", ui::Place::At({0.5f, 0.5f}, {0, 10}, {150, 56}), ws->weaponimageList[size_t(i)]);
    ui::Label(w, g, "Name", ui::Place::At({0, 1}, {70, -14}, {130, 22}), Utility::NAMEGUN[size_t(i)], 16,
              TextAnchor::MiddleLeft);
    // Each slot has a white star that stays and a golden one at the same place, added after it and
    // hidden at first. Only the golden one goes into the list, so showing a level means switching
    // those objects on and off while the white stars remain as the empty slots.
    for (int s = 0; s < 5; ++s) {
      const ui::Place at = ui::Place::At({0.5f, 0}, {float(s - 2) * 22, 14}, {18, 18});
      Picture(w, g, "StarSlot" + std::to_string(s + 1), at, white);
      Image& star = Picture(w, g, "Star" + std::to_string(s + 1), at, golden);
      star.gameObject().SetActive(false);
      starLists[i]->push_back(star.gameObject().self());
    }
    Bind(b, *ws, &WeaponSelectionController::EnableSelectedItem, n);
    // Appended in weapon order, so the index in gunListButton is the weapon type, one less than
    // the number the button passes.
    ws->gunListButton.push_back(b.self<Button>());
  }

  // The selected weapon: its name, a short reveal, then its picture.
  ws->nameWeaponNAmeText = ui::Label(w, p, "WeaponName", ui::Place::At({0.5f, 1}, {-40, -44}, {520, 56}), "", 40,
                                     TextAnchor::MiddleCenter, ui::kAccent).self<Text>();
  ws->nameWeaponNAmeText->bold = true;
  Image& stage = ui::Panel(w, p, "Stage", ui::Place::At({0.5f, 1}, {-40, -210}, {560, 250}), kTrack);
  // Each weapon gets two panels that fill the stage: a tinted reveal with a dark silhouette, and
  // the display with the real picture. Both start inactive, so the stage is empty until a weapon
  // is selected.
  for (int i = 0; i < MC::kWeaponTypeCount; ++i) {
    const std::string n = std::to_string(i + 1);
    GameObject& display = ui::Node(w, stage.gameObject(), "Weapon" + n + "Display", ui::Place::Fill());
    Picture(w, display, "Picture", ui::Place::At({0.5f, 0.5f}, {0, 14}, {480, 180}), ws->weaponimageList[size_t(i)]);
    ui::Label(w, display, "Kind", ui::Place::At({0.5f, 0}, {0, 22}, {480, 28}), kWeaponKind[i], 18,
              TextAnchor::MiddleCenter, kDim);
    display.SetActive(false);
    Image& reveal = ui::Panel(w, stage.gameObject(), "Weapon" + n + "Reveal", ui::Place::Fill(),
                              Shade(kWeaponTint[i], 0.6f));
    // Tinting the weapon's own texture nearly black gives its outline without a second picture.
    // Its 520 by 195 keeps the 8 to 3 shape of the 160 by 60 drawing and is slightly larger than
    // the 480 by 180 display.
    Picture(w, reveal.gameObject(), "Silhouette", ui::Place::At({0.5f, 0.5f}, {0, 14}, {520, 195}),
            ws->weaponimageList[size_t(i)])
        .color = Color{0, 0, 0, 0.8f};
    // Makes the change from reveal to picture: 0.2 seconds are set for the reveal, and the display
    // is the object to enable after it. The display has to exist first, as its Ref is stored here.
    auto* swap = reveal.gameObject().AddComponent<DisableAfterCustomTime>();
    swap->timeOfdisable = 0.2f;
    swap->gameobjetToEnable = display.self();
    reveal.gameObject().SetActive(false);
    // Only the reveal goes into the weapon's group; the display is reached through the swap
    // component. The nested braces make one group holding a single object.
    ws->weapongroups.push_back({{reveal.gameObject().self()}});
  }

  // Bars: the next level behind, the current level in front.
  const char* barNames[] = {"DAMAGE", "STABILITY", "CAPACITY", "FIRE RATE"};
  // Pointers to the controller's fields, the current bar first and the next level's bar second.
  // The rows must keep the order of barNames and barKeys, since the loop reads all three with the
  // same index.
  std::array<std::pair<Ref<Image>*, Ref<Image>*>, 4> bars = {{{&ws->damageobjcurrent, &ws->damageNextUpdate},
                                                             {&ws->stabilitycurrent, &ws->stabilityNextUpate},
                                                             {&ws->capacity, &ws->capacitynextupdate},
                                                             {&ws->firerateCurrent, &ws->fireRateUpdate}}};
  const char* barKeys[] = {"Damage", "Stability", "Capacity", "FireRate"};
  for (int r = 0; r < 4; ++r) {
    // The rows sit at -372, -418, -464 and -510 from the top of the page; at 36 pixels high they
    // leave gaps of 10.
    const float y = -372 - float(r) * 46;
    GameObject& row = ui::Node(w, p, std::string(barKeys[r]) + "Row", ui::Place::At({0.5f, 1}, {-40, y}, {560, 36}));
    ui::Label(w, row, "Caption", ui::Place::At({0, 0.5f}, {70, 0}, {140, 30}), barNames[r], 18, TextAnchor::MiddleLeft,
              kDim);
    Image& track = ui::Panel(w, row, "Track", ui::Place::At({1, 0.5f}, {-200, 0}, {400, 20}), kTrack);
    // Creates a bar as wide as the track, of which fillAmount shows a share. The next level's bar
    // is created first and the current one over it, so only the gain stays visible: with 0.4 now
    // and 0.6 next, green shows between 0.4 and 0.6 of the track.
    auto filled = [&](const std::string& name, Color c) {
      Image& img = ui::Panel(w, track.gameObject(), name, ui::Place::Fill(), c);
      img.type = Image::Type::Filled;
      img.fillMethod = Image::FillMethod::Horizontal;
      img.fillAmount = 0;
      img.raycastTarget = false;
      return img.self<Image>();
    };
    *bars[size_t(r)].second = filled(std::string(barKeys[r]) + "Next", Color{0.35f, 0.85f, 0.45f, 0.8f});
    *bars[size_t(r)].first = filled(std::string(barKeys[r]) + "Current", ui::kAccent);
  }
  ui::Label(w, p, "BarLegend", ui::Place::At({0.5f, 0}, {100, 22}, {400, 22}), "GREEN: NEXT UPGRADE", 14,
            TextAnchor::MiddleRight, Color{0.35f, 0.85f, 0.45f, 1});

  // Price and actions, right.
  Image& side = ui::Panel(w, p, "Actions", ui::Place::At({1, 0.5f}, {-170, 0}, {300, 560}), kCard);
  GameObject& s = side.gameObject();
  ui::Label(w, s, "PriceCaption", ui::Place::At({0.5f, 1}, {0, -34}, {260, 30}), "PRICE", 20, TextAnchor::MiddleCenter,
            kDim);
  ws->goldtext = CoinValue(w, s, "GoldPrice", ui::Place::At({0.5f, 1}, {0, -80}, {260, 44}), ui::kGold, "GOLD").self<Text>();
  ws->cash_text = CoinValue(w, s, "CashPrice", ui::Place::At({0.5f, 1}, {0, -130}, {260, 44}), ui::kCash, "CASH").self<Text>();
  ui::Label(w, s, "PriceNote", ui::Place::At({0.5f, 1}, {0, -168}, {260, 24}), "gold is charged first", 13,
            TextAnchor::MiddleCenter, kDim);
  // The buy / equip button shows the weapon's status as its caption.
  Button& equip = ui::MakeButton(w, s, "EquipButton", ui::Place::At({0.5f, 0.5f}, {0, -10}, {240, 70}), "BUY", ui::kGo, 30);
  // Relies on MakeButton putting the caption in as the first child. If another child came before
  // it, this would take the wrong object, and the result of GetComponent is used without a null
  // check.
  ws->weaponstatus = equip.gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>()->self<Text>();
  Bind(equip, *ws, &WeaponSelectionController::weaponEquipping);
  Button& upgrade =
      ui::MakeButton(w, s, "UpgradeButton", ui::Place::At({0.5f, 0.5f}, {0, -100}, {240, 64}), "UPGRADE", ui::kNav, 28);
  Bind(upgrade, *ws, &WeaponSelectionController::UpdateGunUI);
  // Hidden until the controller switches it on through updateButton, which refers to the whole
  // button object.
  upgrade.gameObject().SetActive(false);
  ws->updateButton = upgrade.gameObject().self();
  MenuAction(w, s, "WeaponBackButton", ui::Place::At({0.5f, 0}, {0, 50}, {240, 58}), "BACK", ui::kBack,
             [](UIManager& ui) { ui.BackWeapon(); });

  // Which loadout slot a newly equipped weapon takes.
  Image& dim = ui::Panel(w, p, "ReplacePanel", ui::Place::Fill(), Color{0, 0, 0, 0.75f});
  // Added after the list, the bars and the actions, so the dim layer lies over them. The box is
  // its child and comes and goes with it.
  GameObject& rp = dim.gameObject();
  Image& box = ui::Panel(w, rp, "Box", ui::Place::At({0.5f, 0.5f}, {0, 0}, {820, 420}), kCard);
  ui::Label(w, box.gameObject(), "Title", ui::Place::At({0.5f, 1}, {0, -40}, {760, 44}), "REPLACE WHICH WEAPON?", 30,
            TextAnchor::MiddleCenter, ui::kAccent);
  // Returns the slot's picture, still without a sprite, for the controller to fill with the weapon
  // now in that slot. The frame and the caption need no Ref, as they do not change.
  auto slot = [&](const std::string& name, float x, const std::string& caption) -> Ref<Image> {
    Image& frame = ui::Panel(w, box.gameObject(), name + "Frame", ui::Place::At({0.5f, 0.5f}, {x, 20}, {340, 170}), kTrack);
    ui::Label(w, frame.gameObject(), "Caption", ui::Place::At({0.5f, 1}, {0, -16}, {320, 26}), caption, 18,
              TextAnchor::MiddleCenter, kDim);
    return Picture(w, frame.gameObject(), name + "Image", ui::Place::At({0.5f, 0.5f}, {0, -10}, {300, 112}), nullptr)
        .self<Image>();
  };
  ws->primaryweaponImage = slot("Primary", -190, "PRIMARY");
  ws->seconddaryWeaponImage = slot("Secondary", 190, "SECONDARY");
  Bind(ui::MakeButton(w, box.gameObject(), "ReplacePrimaryButton", ui::Place::At({0.5f, 0}, {-190, 70}, {300, 60}),
                      "REPLACE PRIMARY", ui::kGo, 22),
       *ws, &WeaponSelectionController::ReplacePrimaryWeapon);
  Bind(ui::MakeButton(w, box.gameObject(), "ReplaceSecondaryButton", ui::Place::At({0.5f, 0}, {190, 70}, {300, 60}),
                      "REPLACE SECONDARY", ui::kGo, 22),
       *ws, &WeaponSelectionController::ReplaceSecondaryWeapon);
  Button& cancel = ui::MakeButton(w, box.gameObject(), "ReplaceCancelButton", ui::Place::At({1, 1}, {-40, -36}, {50, 50}),
                                  "X", ui::kBack, 26);
  Ref<GameObject> rpRef = rp.self();
  // Only hides the dialog and calls nothing on the weapon controller, so cancelling leaves the
  // loadout as it was.
  cancel.onClick.Add(&cancel, [rpRef] {
    if (GameObject* g = rpRef.get()) g->SetActive(false);
  });
  rp.SetActive(false);
  ws->replaceWeaponUI = rp.self();

  GameObject& poor = MessagePanel(w, p, "NotEnoughCoinPanel", "NOT ENOUGH GOLD OR CASH", "NotEnoughCoinOkButton");
  Ref<GameObject> poorRef = poor.self();
  // Finds the box by the name MessagePanel gives it; renaming it there would break this line,
  // which does not check the result. The button fits beside OK: in the box 520 wide, OK ends 90
  // pixels right of the middle and this one starts at 100.
  Button& toShop = MenuAction(w, poor.transform().Find("Box")->gameObject(), "NotEnoughCoinShopButton", ui::Place::At({1, 0}, {-90, 50}, {140, 56}), "SHOP", ui::kGo,
                              [](UIManager& ui) { ui.ShopButtonClicked(); });
  // A second handler beside the one from MenuAction. Without it the message would still cover the
  // weapon page when the player returns from the shop.
  toShop.onClick.Add(&poor, [poorRef] {
    if (GameObject* g = poorRef.get()) g->SetActive(false);
  });
  ws->notenoughcoin = poor.self();
  return {p.self()};
}

// SHOP: gold and cash offers and the consumables.
PageObjects BuildShopPage(World& w, GameObject& canvas) {
  auto* shop = w.CreateObject("ShopController").AddComponent<ShopController>();

  Image& page = ui::Panel(w, canvas, "ShopPage", ui::Place::At({0.5f, 0.5f}, {0, -32}, {1120, 600}), kPanel);
  GameObject& p = page.gameObject();

  // Tabs, each with a highlight under its caption.
  struct Tab {
    const char* button;
    const char* caption;
    void (*action)(UIManager&);
  };
  // The order here fixes each tab's index. The highlights and the tab pages are added to the
  // controller's lists in the same order, so that one index means the same tab in both.
  const Tab tabs[] = {{"GoldTabButton", "GOLD", [](UIManager& ui) { ui.GoldButtonClicked(); }},
                      {"CashTabButton", "CASH", [](UIManager& ui) { ui.CashButtonClocked(); }},
                      {"ItemsTabButton", "ITEMS", [](UIManager& ui) { ui.ItemButtonClicked(); }}};
  for (int t = 0; t < 3; ++t) {
    Button& b = MenuAction(w, p, tabs[t].button, ui::Place::At({0.5f, 1}, {float(t - 1) * 250, -50}, {230, 60}),
                           tabs[t].caption, ui::kNav, tabs[t].action, 26);
    Image& hl = ui::Panel(w, b.gameObject(), "Selected", ui::Place{{0, 0}, {1, 0}, {0, 0}, {0, 6}, {0.5f, 0}}, ui::kAccent);
    hl.raycastTarget = false;
    // The gold tab starts highlighted, matching "GoldOffers", the one tab page created as shown.
    // The two have to be changed together.
    hl.gameObject().SetActive(t == 0);
    shop->selectedImageList.push_back(hl.gameObject().self());
  }

  // Builds an empty tab page and appends it to the controller's list, so the order of the calls
  // matters. The area is 140 pixels shorter than the page and moved down by 50, which keeps the
  // top 120 pixels free for the tabs and 20 at the bottom.
  auto tabPage = [&](const std::string& name, bool shown) -> GameObject& {
    GameObject& g = ui::Node(w, p, name, ui::Place{{0, 0}, {1, 1}, {0, -50}, {-40, -140}, {0.5f, 0.5f}});
    g.SetActive(shown);
    shop->listOFUIInShop.push_back(g.self());
    return g;
  };

  // A rewarded-video offer card.
  auto offer = [&](GameObject& tab, const std::string& name, ShopItem::CoinType type, int amount, Color coin) {
    Image& c = ui::Panel(w, tab, name, ui::Place::At({0.5f, 0.5f}, {0, 0}, {420, 320}), kCard);
    GameObject& g = c.gameObject();
    Picture(w, g, "Coin", ui::Place::At({0.5f, 1}, {0, -80}, {90, 90}),
            CurrencyPicture(type == ShopItem::CoinType::GOLD));
    // The offer writes its record ("500Gold") into `Amount`; "AmountShown" reads "500 GOLD".
    Ref<Text> label = ui::RecordText(w, g, "Amount", ui::Place::At({0.5f, 0.5f}, {0, -10}, {380, 50}), 38,
                                     TextAnchor::MiddleCenter, coin);
    // "AmountShown" is the readable text that RecordText creates next to the record, so the bold
    // style is set there and not on `label`. The lookup depends on the name "Amount" passed above.
    g.transform().Find("AmountShown")->gameObject().GetComponent<Text>()->bold = true;
    ui::Label(w, g, "Hint", ui::Place::At({0.5f, 0.5f}, {0, -52}, {380, 26}), "FREE FOR WATCHING A VIDEO", 16,
              TextAnchor::MiddleCenter, kDim);
    auto* item = g.AddComponent<ShopItem>();
    item->itemName = ShopItem::kWatchVideo;
    // The type selects which of the two amounts is filled in below; the other keeps its default.
    // Both the type and the amount are set before Label() is called, because its record, such as
    // "500Gold", names both.
    item->coinType = type;
    (type == ShopItem::CoinType::CASH ? item->cashAmount : item->goldAmount) = amount;
    item->coinText = label;
    label->text = item->Label();
    Bind(ui::MakeButton(w, g, name + "Button", ui::Place::At({0.5f, 0}, {0, 50}, {280, 62}), "WATCH VIDEO", ui::kGo, 24),
         *item, &ShopItem::Buy);
  };
  // The tab pages are created as gold, cash and items, the order of the tabs above. Swapping these
  // calls would change the page's index but not its tab's.
  offer(tabPage("GoldOffers", true), "GoldVideoOffer", ShopItem::CoinType::GOLD, 500, ui::kGold);
  offer(tabPage("CashOffers", false), "CashVideoOffer", ShopItem::CoinType::CASH, 300, ui::kCash);

  // Consumables for gold.
  GameObject& items = tabPage("Items", false);
  ItemCard(w, items, *shop, kMenuCard, -230, kGrenadeCard);
  ItemCard(w, items, *shop, kMenuCard, 230, kHealthKitCard);

  MenuAction(w, p, "ShopBackButton", ui::Place::At({0, 1}, {100, -50}, {150, 56}), "BACK", ui::kBack,
             [](UIManager& ui) { ui.ShopBackButton(); });
  // One message serves both item cards, since both are bound to this controller. It is added last
  // and so covers the tabs and cards when shown.
  shop->notEnoughResources = MessagePanel(w, p, "NotEnoughGoldPanel", "NOT ENOUGH GOLD", "NotEnoughGoldOkButton").self();
  return {p.self()};
}

// QUEST: six lifetime achievements with their rewards.
PageObjects BuildQuestPage(World& w, GameObject& canvas) {
  auto* quests = w.CreateObject("QuestController").AddComponent<QuestController>();
  // The rewards are set on the controller, and the rows below print from the same lists, so the
  // amounts shown are the ones it holds. The entries follow the order of the titles.
  quests->goldList = {1000, 1500, 2500, 2000, 3000, 5000};
  quests->cashList = {20, 30, 50, 50, 80, 150};
  // These two lists only feed the labels. Changing a number in a goal's text does not change the
  // condition for that quest.
  const char* titles[] = {"HEAD HUNTER", "EXTERMINATOR", "SHARPSHOOTER", "BOSS SLAYER", "CLEANER", "DEAD EYE"};
  const char* goals[] = {"5 head shots in one level", "Kill 50 zombies", "10 head shots in one level",
                         "Kill 5 boss zombies", "Kill 100 zombies", "20 head shots in one level"};

  Image& page = ui::Panel(w, canvas, "QuestPage", ui::Place::At({0.5f, 0.5f}, {0, -32}, {1040, 610}), kPanel);
  GameObject& p = page.gameObject();
  ui::Label(w, p, "Title", ui::Place::At({0.5f, 1}, {0, -36}, {600, 50}), "QUESTS", 38, TextAnchor::MiddleCenter,
            ui::kAccent).bold = true;
  // The titles, goals and both reward lists are read by index without a check, so each needs at
  // least kQuestCount entries. Rows are 70 high with a step of 80; the sixth is centred 508 below
  // the top and ends at 543, inside the page's 610.
  for (int i = 0; i < QuestController::kQuestCount; ++i) {
    const int n = i + 1;
    const std::string id = "Quest" + std::to_string(n);
    Image& row = ui::Panel(w, p, id, ui::Place::At({0.5f, 1}, {0, -108 - float(i) * 80}, {980, 70}), kCard);
    GameObject& g = row.gameObject();
    ui::Panel(w, g, "Mark", ui::Place::At({0, 0.5f}, {36, 0}, {40, 40}), ui::kAccent).raycastTarget = false;
    // Placed exactly over the mark and added after it, so the black digit stands on the coloured
    // square.
    ui::Label(w, g, "Number", ui::Place::At({0, 0.5f}, {36, 0}, {40, 40}), std::to_string(n), 24,
              TextAnchor::MiddleCenter, Color::black());
    ui::Label(w, g, id + "Title", ui::Place::At({0, 0.5f}, {250, 13}, {360, 30}), titles[i], 22, TextAnchor::MiddleLeft)
        .bold = true;
    ui::Label(w, g, id + "Description", ui::Place::At({0, 0.5f}, {250, -14}, {360, 26}), goals[i], 17,
              TextAnchor::MiddleLeft, kDim);
    ui::Label(w, g, id + "RewardGold", ui::Place::At({0.5f, 0.5f}, {30, 0}, {150, 34}),
              std::to_string(quests->goldList[size_t(i)]) + " GOLD", 20, TextAnchor::MiddleRight, ui::kGold);
    ui::Label(w, g, id + "RewardCash", ui::Place::At({0.5f, 0.5f}, {170, 0}, {120, 34}),
              std::to_string(quests->cashList[size_t(i)]) + " CASH", 20, TextAnchor::MiddleRight, ui::kCash);
    // The claim button's caption is its first child (the controller writes "CLAIMED" there).
    Button& claim = ui::MakeButton(w, g, id + "Button", ui::Place::At({1, 0.5f}, {-100, 0}, {170, 52}), "CLAIM", ui::kGo, 22);
    // Starts locked, so no reward can be claimed before the button is made interactable. The
    // controller reaches it through claimButtons.
    claim.interactable = false;
    // The method gets the quest number counted from 1, while the same quest's button lies at n - 1
    // in claimButtons.
    Bind(claim, *quests, &QuestController::UpdateQuesTData, n);
    quests->claimButtons.push_back(claim.gameObject().self());
  }
  MenuAction(w, p, "QuestBackButton", ui::Place::At({0, 1}, {100, -36}, {150, 52}), "BACK", ui::kBack,
             [](UIManager& ui) { ui.OpenSpecificUiAfterClosingOne(int(ui.globalPrevpageState)); });
  return {p.self()};
}

// The level's shop panel: a grenade and a health kit for gold, charged to the store.
void BuildLevelShopContents(World& w, GameObject& shopPage) {
  // The level has its own ShopController, placed on the panel itself. There are no tabs here, so
  // its tab and highlight lists are not filled; the buy buttons and the message panel are what it
  // is given.
  auto* shop = shopPage.AddComponent<ShopController>();
  Text& gold = ui::Label(w, shopPage, "ShopGold", ui::Place::At({1, 1}, {-170, -60}, {280, 44}), "", 28,
                         TextAnchor::MiddleRight, ui::kGold);
  // Shows the stored gold each frame, so the amount drops as soon as a purchase is written to the
  // store.
  auto* goldCount = gold.gameObject().AddComponent<StoredCountText>();
  goldCount->key = Utility::GOLD;
  goldCount->prefix = "GOLD ";

  // The level's cards, 380 wide at 220 to either side, leave a gap of 60 between them, the same as
  // the menu's cards, 400 wide at 230.
  ItemCard(w, shopPage, *shop, kLevelCard, -220, kGrenadeCard);
  ItemCard(w, shopPage, *shop, kLevelCard, 220, kHealthKitCard);
  shop->notEnoughResources =
      MessagePanel(w, shopPage, "NotEnoughGoldPanel", "NOT ENOUGH GOLD", "NotEnoughGoldOkButton").self();
}
