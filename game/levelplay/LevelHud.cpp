// LevelHud: the slots, the ammunition readouts, the health number, the kill counters, the boss
// bar and the result screens' extra rows.
#include "game/levelplay/LevelHud.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render.h"
#include "game/levelplay/Gameplay.h"
#include "game/levelplay/HudIcons.h"
#include "game/state/MissionController.h"
#include "game/state/Utility.h"
#include "kits/fps/inventory.h"
#include "kits/fps/weapons.h"

using MC = MissionController;

namespace {
const ash::Color kSlotDim{0.55f, 0.55f, 0.60f, 0.80f};
const ash::Color kDone{0.35f, 0.85f, 0.40f, 1};
const ash::Color kReloading{1.0f, 0.70f, 0.30f, 1};
const ash::Color kEmpty{1.0f, 0.30f, 0.25f, 1};

// An unset reference is ignored, and the string is assigned only when it differs, so callers can
// pass the same value on each drawn frame without touching the widget.
void SetText(const ash::Ref<ash::Text>& t, const std::string& s) {
  if (ash::Text* text = t.get(); text && text->text != s) text->text = s;
}
void SetColor(ash::Graphic* g, const ash::Color& c) {
  if (g) g->color = c;
}
// Compares the object's own flag, not its state in the hierarchy, so an object under an inactive
// parent still gets the flag it should have when that parent comes back.
void Show(ash::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
bool ActiveInHierarchy(const ash::Ref<ash::GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

// Negative counts print as 0: (-1, 48, true) gives "0 / 48". ShowSlots and ShowAmmo therefore test
// for SlotAmmo's -1 before calling, or a weapon without a magazine would read as an empty one.
std::string LevelHud::AmmoLine(int magazine, int spare, bool spaced) {
  return std::to_string(std::max(magazine, 0)) + (spaced ? " / " : "/") + std::to_string(std::max(spare, 0));
}

// An enemy without a DamageHandler is still kept: its bars need placing, and AttackerBearing may
// pick it as the nearest zombie.
void LevelHud::TrackEnemy(ash::GameObject& enemy, int kind, bool boss) {
  Enemy e;
  e.root = enemy.self();
  if (auto* h = enemy.GetComponentInChildren<ash::fps::DamageHandler>(true)) {
    e.health = h->self<ash::fps::DamageHandler>();
    // The baseline is taken at creation, so damage dealt before the first WatchHits still counts
    // as a hit.
    e.lastHealth = h->health;
  }
  // PlaceBars overwrites the offset and size of the live billboard and starts from these authored
  // values each time. Without the copy, a lowered or hidden bar could not return to its place.
  for (ash::Billboard* b : enemy.GetComponentsInChildren<ash::Billboard>(true))
    e.bars.push_back({b->self<ash::Billboard>(), b->offset, b->size});
  // Clearing both flags lets a later boss be announced again. A boss without a health handler
  // counts as an ordinary enemy, since the bar and the kill message both follow its health.
  if (boss && e.health) {
    boss_ = e.health;
    bossAnnounced_ = bossDownAnnounced_ = false;
    if (ash::Image* head = bossHead.get()) head->sprite = hud_icons::ZombieHead(kind);
  }
  enemies_.push_back(std::move(e));
}

void LevelHud::Start() {
  Gameplay* gp = level.get();
  if (!gp) return;
  if (gp->player)
    if (auto* h = gp->player->GetComponentInChildren<ash::fps::PlayerDamageHandler>(true)) {
      player_ = h->self<ash::fps::PlayerDamageHandler>();
      // Replaces the initial -1, which WatchPlayer takes as "no reading yet".
      playerLastHealth_ = h->health;
    }
  // Head shots counted before this point must not raise a marker on the first frame.
  headShotsSeen_ = gp->noOfHeadShot;
  if (MC* mc = gp->missionController.get()) {
    auto name = [](MC::WeaponType t) {
      return t >= 0 && size_t(t) < Utility::NAMEGUN.size() ? Utility::NAMEGUN[size_t(t)] : std::string();
    };
    // Only the two gun slots are named from the loadout; the third keeps the text the scene gave
    // it. A type outside NAMEGUN leaves the name empty.
    SetText(slots[0].name, name(mc->playerInfo.primaryweapon.weapontype));
    SetText(slots[1].name, name(mc->playerInfo.secondaryweapon.weapontype));
  }
  Show(announcement ? &announcement->gameObject() : nullptr, false);
  Show(hitMarker ? &hitMarker->gameObject() : nullptr, false);
  for (const auto& arc : damageArcs) Show(arc ? &arc->gameObject() : nullptr, false);
  // The level may have reported a boss before this runs, in which case the row is left to
  // ShowBoss.
  if (!boss_) Show(bossRow.get(), false);
}

void LevelHud::LateUpdate() {
  if (!level) return;
  const float now = time().unscaledTime;
  // Once either result text is up, the rest of the HUD stops updating for as long as it stays up:
  // hits, health and the boss are no longer watched, and ShowResults has to hide whatever was
  // still showing.
  if (ActiveInHierarchy(level->wintext) || ActiveInHierarchy(level->looseText)) {
    ShowResults();
    return;
  }
  // What happened, noted with its time, every frame; the boss's announcements start on time.
  WatchHits(now);
  WatchPlayer(now);
  ShowBoss(now);
  ExpireMarker(now);
  // The rest only writes what the screen shows (texts, colours, where the counters and the
  // zombies' bars sit), all of it worked out afresh from the game each time: a frame that is not
  // drawn (none is without a window) skips it and leaves nothing behind for the next drawn one.
  if (!time().drawFrame) return;
  // Without a weapon handler the list is empty, which makes SlotAmmo answer -1 for every slot.
  const std::vector<ash::GameObject*> weapons =
      level->m_weaponhandler ? level->m_weaponhandler->Weapons() : std::vector<ash::GameObject*>();
  ShowSlots(weapons);
  ShowAmmo(weapons);
  ShowHealth(now);
  LayOutKillCounters();
  ShowKillCounters();
  ShowFeedback(now);
  PlaceBars();
}

// --- slots and ammunition ---

int LevelHud::SlotAmmo(const std::vector<ash::GameObject*>& weapons, int number, int* spare) const {
  *spare = 0;
  Gameplay* gp = level.get();
  if (!gp || !gp->m_weaponhandler || !gp->m_Inventory) return -1;
  // `number` counts from 1, so weapon 2 is weapons[1]. Testing for less than 1 first keeps 0 and
  // negatives away from the unsigned conversion.
  if (number < 1 || size_t(number) > weapons.size()) return -1;
  auto* weapon = weapons[size_t(number - 1)]->GetComponentInChildren<ash::fps::Weapon>(true);
  if (!weapon || !weapon->itemType || !weapon->itemType->isUnitBank()) return -1;
  const ash::fps::Item* item = gp->m_Inventory->FindItem(*weapon->itemType);
  *spare = gp->m_Inventory->GetUnitCount(*weapon->itemType->unitType);
  // A weapon with no item in the inventory reports 0, not -1, so its readout stays visible, for
  // example "0/48", with the spare rounds still counted.
  return item ? item->bankCount : 0;
}

void LevelHud::ShowSlots(const std::vector<ash::GameObject*>& weapons) {
  for (size_t i = 0; i < slots.size(); ++i) {
    // The level's selection object for the slot being active marks the current weapon; a missing
    // entry leaves the slot dimmed.
    const bool current = i < level->weaponSelectedList.size() && level->weaponSelectedList[i] &&
                         level->weaponSelectedList[i]->gameObject().activeSelf();
    SetColor(slots[i].face.get(), current ? ash::Color::white() : kSlotDim);
    // Skips only the ammunition text; the face above has already been tinted.
    if (i == 2) continue;  // the grenade count is the level's own granadeNO
    int spare = 0;
    const int magazine = SlotAmmo(weapons, int(i) + 1, &spare);
    SetText(slots[i].ammo, magazine < 0 ? std::string() : AmmoLine(magazine, spare, false));
  }
}

void LevelHud::ShowAmmo(const std::vector<ash::GameObject*>& weapons) {
  ash::Text* text = ammoText.get();
  if (!text || !level->m_weaponhandler) return;
  const int number = level->m_weaponhandler->currentWeapon();
  // Grenades are counted as loose units, with no magazine to show beside them.
  if (number == 3 && level->m_Inventory && level->granadeUnit) {
    SetText(ammoText, "x " + std::to_string(level->m_Inventory->GetUnitCount(*level->granadeUnit)));
    text->color = ash::Color::white();
    return;
  }
  int spare = 0;
  const int magazine = SlotAmmo(weapons, number, &spare);
  if (magazine < 0) {
    SetText(ammoText, "");
    return;
  }
  SetText(ammoText, AmmoLine(magazine, spare, true));
  const ash::fps::WeaponShooter* shooter = level->m_weaponhandler->currentShooter();
  // Reloading is tested before emptiness, so a magazine at 0 shows the reload colour while it is
  // being filled and the empty colour otherwise.
  text->color = shooter && shooter->reloading() ? kReloading : magazine == 0 ? kEmpty : ash::Color::white();
}

void LevelHud::ShowHealth(float now) {
  // Rounded up, so 0.4 health still reads 1, and 0 appears only when nothing is left.
  if (ash::fps::PlayerDamageHandler* h = player_.get())
    SetText(healthText, std::to_string(int(std::ceil(std::max(h->health, 0.0f)))));
  if (ash::Image* flash = healthFlash.get()) {
    // Falls from 1 to 0 over the flash time: with 0.07 s left of 0.35 the alpha is 0.2.
    const float left = std::clamp((flashUntil_ - now) / kHealthFlashSeconds, 0.0f, 1.0f);
    flash->color.a = left;
  }
}

// --- kill counters ---

void LevelHud::LayOutKillCounters() {
  ash::RectTransform* strip = killStrip.get();
  if (!strip) return;
  const std::vector<ash::Ref<ash::GameObject>>& cells = level->zombieIMage;
  // Kinds in the order the level lists them, then any other cell that is shown.
  std::vector<int> order;
  // A kind may appear in several objectives; the search keeps one cell for it, at its first place.
  if (MC* mc = level->missionController.get())
    for (const MC::ZombieInfo& info : mc->currentmissionObjective.zombieinfo)
      if (std::find(order.begin(), order.end(), int(info.zombieType)) == order.end()) order.push_back(info.zombieType);
  for (int k = 0; k < int(cells.size()); ++k)
    if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
  // Inactive cells and kinds without a cell drop out here, so the shown ones sit side by side
  // without gaps.
  std::vector<ash::RectTransform*> shown;
  for (int k : order)
    if (k >= 0 && size_t(k) < cells.size() && cells[size_t(k)] && cells[size_t(k)]->activeSelf())
      if (auto* rt = cells[size_t(k)]->GetComponent<ash::RectTransform>()) shown.push_back(rt);
  const ash::Rect area = strip->CanvasRect();
  const ash::RectTransform* parent =
      strip->transform().parent() ? strip->transform().parent()->gameObject().GetComponent<ash::RectTransform>() : nullptr;
  const float canvasWidth = parent ? parent->CanvasRect().width : area.width;
  // Positions are rewritten only when the number of shown cells or the canvas width changes. The
  // count starts at -1, so the first call always lays out.
  if (int(shown.size()) == killCellsShown_ && canvasWidth == canvasWidthAtLayout_) return;
  killCellsShown_ = int(shown.size());
  canvasWidthAtLayout_ = canvasWidth;
  // Centred on the screen, moved aside as far as needed to stay inside the strip (the scene
  // leaves the health bar and the pause button out of it), from its left when it is too short.
  const float total = killCellWidth * float(shown.size());
  // Converts the screen's centre to the strip's own coordinates. With a canvas 1000 wide, a strip
  // at x 200 and 500 wide, and three cells of 90: 500 - 200 - 135 = 165, which fits below the
  // limit of 230, so the cells centre at 210, 300 and 390.
  const float centred = canvasWidth * 0.5f - area.x - total * 0.5f;
  const float left = std::max(0.0f, std::min(centred, area.width - total));
  for (size_t i = 0; i < shown.size(); ++i)
    shown[i]->anchoredPosition.x = left + killCellWidth * (float(i) + 0.5f);
}

void LevelHud::ShowKillCounters() {
  MC* mc = level->missionController.get();
  if (!mc) return;
  // Entries for the same kind add up: 3 and 2 make a target of 5.
  std::array<int, MC::kZombieTypeCount> target{};
  for (const MC::ZombieInfo& info : mc->currentmissionObjective.zombieinfo)
    if (info.zombieType >= 0 && info.zombieType < MC::kZombieTypeCount) target[size_t(info.zombieType)] += info.noOfZombie;
  for (int k = 0; k < MC::kZombieTypeCount && size_t(k) < level->zombieNOlistDead.size(); ++k) {
    ash::Text* dead = level->zombieNOlistDead[size_t(k)].get();
    if (!dead || size_t(k) >= level->zombienoList.size()) continue;
    // A kind with no target stays white; without the first test, 0 kills of 0 would already show
    // as done.
    dead->color = target[size_t(k)] > 0 && level->zombienoList[size_t(k)] >= target[size_t(k)] ? kDone : ash::Color::white();
  }
}

// --- the boss ---

void LevelHud::ShowBoss(float now) {
  // After the boss's object is gone boss_ is empty, but bossAnnounced_ keeps this running so that
  // the kill is still announced.
  if (!boss_ && !bossAnnounced_) return;
  ash::fps::DamageHandler* boss = boss_.get();
  if (!bossAnnounced_) {
    bossAnnounced_ = true;
    Announce("BOSS", ash::Color{0.95f, 0.18f, 0.12f, 1}, now);
  }
  // A handler that no longer exists counts as dead, the same as health at 0 or below.
  const bool alive = boss && boss->health > 0;
  Show(bossRow.get(), alive);
  if (alive) {
    // 150 health of 600 fills a quarter; a maximum of 0 gives an empty bar instead of a division
    // by zero.
    if (ash::Image* bar = bossBar.get()) bar->fillAmount = boss->maxHealth > 0 ? std::clamp(boss->health / boss->maxHealth, 0.0f, 1.0f) : 0;
    return;
  }
  if (!bossDownAnnounced_) {
    bossDownAnnounced_ = true;
    Announce("BOSS DOWN", ash::Color{0.95f, 0.72f, 0.20f, 1}, now);
  }
}

// --- the result screens ---

void LevelHud::ShowResults() {
  // Runs once per level, so the rows keep the totals read when the result screen first appeared.
  if (resultsShown_) return;
  resultsShown_ = true;
  Show(controls.get(), false);
  Show(bossRow.get(), false);
  Show(announcement ? &announcement->gameObject() : nullptr, false);
  Show(hitMarker ? &hitMarker->gameObject() : nullptr, false);
  for (const auto& arc : damageArcs) Show(arc ? &arc->gameObject() : nullptr, false);
  const std::string kills = std::to_string(level->zombieno) + " / " + std::to_string(level->counter);
  SetText(winKills, kills);
  SetText(loseKills, kills);
  SetText(winHeadShots, std::to_string(level->noOfHeadShot));
}
