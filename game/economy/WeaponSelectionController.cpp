/*
 * Runs the weapon page: EnableSelectedItem sets weaponcounter, and the buy, equip and upgrade
 * buttons then act on that weapon. Each of these actions checks its conditions, builds one
 * PrefsBatch and has it stored. Only after that succeeds do the records in MissionController's
 * playerInfo and the labels change, so a failed write leaves both as they were. Prices come from
 * GunManager's level lists, balances and levels from the store. Weapon numbers in store keys start
 * at 1, while weaponcounter and the list indexes start at 0.
 */
#include "game/economy/WeaponSelectionController.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/economy/GunManager.h"
#include "game/economy/GunScriptable.h"
#include "game/state/Counters.h"
#include "game/state/MenuHooks.h"
#include "game/state/Utility.h"
#include "game/weapons/DisableAfterCustomTime.h"

using ash::PlayerPrefs;
using MC = MissionController;

namespace {

// These setters skip an empty reference, so a page element that is not assigned is passed over
// instead of crashing the page.
void Show(const ash::Ref<ash::GameObject>& o, bool on) {
  if (ash::GameObject* g = o.get()) g->SetActive(on);
}
void SetText(const ash::Ref<ash::Text>& t, const std::string& s) {
  if (ash::Text* x = t.get()) x->text = s;
}
void SetFill(const ash::Ref<ash::Image>& img, float v) {
  if (ash::Image* i = img.get()) i->fillAmount = v;
}
// The type is tested for a negative value before the cast to size_t, which would turn -1 into a
// huge index. An invalid type or a missing picture leaves the image as it was.
void SetPicture(const ash::Ref<ash::Image>& img, const std::vector<ash::TexturePtr>& pictures, int type) {
  ash::Image* i = img.get();
  if (!i || type < 0 || size_t(type) >= pictures.size() || !pictures[size_t(type)]) return;
  i->sprite = pictures[size_t(type)];
  i->spriteName = i->sprite->name;
}
// Takes the weapon number starting at 1, not the list index. A weapon with no stored level counts
// as level 0.
int StoredLevel(int weaponNo) { return PlayerPrefs::GetInt(Utility::WeaponLevelKey(weaponNo), 0); }
int StoredGold() { return PlayerPrefs::GetInt(Utility::GOLD, 0); }
int StoredCash() { return PlayerPrefs::GetInt(Utility::CASH, 0); }

// Adds the payment to `batch`: the price off the gold or the cash.
void AddPayment(ash::PrefsBatch& batch, bool payGold, int gold, int cash) {
  // The batch receives the final balance, not a difference: with 2500 gold stored and a price of
  // 2000 it writes 500. It must therefore be committed before anything else changes that balance.
  // The caller has already checked that the chosen balance covers the price.
  if (payGold)
    batch.SetInt(Utility::GOLD, counters::Add(StoredGold(), -gold));
  else
    batch.SetInt(Utility::CASH, counters::Add(StoredCash(), -cash));
}

}  // namespace

// Looks the controller up again while the cached reference is empty, for example when it did not
// exist yet at OnEnable. The result can still be null, so callers check it.
MC* WeaponSelectionController::Controller() {
  if (!missionController) missionController = MC::instance;
  return missionController.get();
}

// Returns null for a missing GunManager, an index out of range or an empty list. A non-null result
// thus has at least one entry, which is why callers read entry 0 without a size check. The pointer
// leads into GunManager's own list, so use it at once and don't store it.
const std::vector<GunScriptable>* WeaponSelectionController::Levels(int weaponIndex) const {
  const GunManager* gm = GunManager::instance.get();
  if (!gm || weaponIndex < 0 || size_t(weaponIndex) >= gm->listOFAllGunUpdates.size()) return nullptr;
  const auto& list = gm->listOFAllGunUpdates[size_t(weaponIndex)];
  return list.empty() ? nullptr : &list;
}

void WeaponSelectionController::OnEnable() {
  missionController = MC::instance;
  instance = self<WeaponSelectionController>();
  if (const MC* mc = Controller(); mc && !mc->playerInfo.weaponList.empty())
    SetText(weaponstatus, std::string(MC::WeaponStatusName(mc->playerInfo.weaponList[0].weaponstatus)));
  weaponcounter = 1;
}

// Copies the five lists; later changes to gun1star and the others don't reach weaponstarList.
// Until this has run the list is empty, and the star loops, bounded by its size, do nothing.
void WeaponSelectionController::Start() { weaponstarList = {gun1star, gun2star, gun3star, gun4star, gun5star}; }

void WeaponSelectionController::EnableSelectedItem(int counter) {
  MC* mc = Controller();
  // Weapon number 3 becomes index 2: the store is asked with 3, the lists with 2. An invalid
  // number returns before anything changes, so the previous selection stays.
  const int w = counter - 1;
  if (!mc || w < 0 || w >= MC::kWeaponTypeCount || size_t(w) >= mc->playerInfo.weaponList.size()) {
    ash::log::warn("WeaponSelectionController: no weapon number {} to select", counter);
    return;
  }
  auto& records = mc->playerInfo.weaponList;
  weaponcounter = w;
  SetText(nameWeaponNAmeText, Utility::NAMEGUN[size_t(w)]);
  SetText(weaponstatus, std::string(MC::WeaponStatusName(records[size_t(w)].weaponstatus)));

  for (size_t i = 0; i < weapongroups.size(); ++i) {
    if (int(i) == w) {
      for (auto& e : weapongroups[i].uielements) Show(e, true);
      const MC::WeaponINfo& rec = records[size_t(w)];
      const int level = StoredLevel(counter);
      if (const auto* levels = Levels(w)) {
        const int count = int(levels->size());
        // An unbought weapon shows the price of entry 0, the one weaponEquipping charges, and
        // can't be upgraded yet.
        if (rec.weaponstatus == MC::BUY) {
          Show(updateButton, false);
          SetText(goldtext, std::to_string((*levels)[0].gold));
          SetText(cash_text, std::to_string((*levels)[0].cash));
        } else if (rec.updateVersion >= count - 1) {
          // Level indexes end at count - 1. With 4 levels, updateVersion 3 is the top: 4 == 3 + 1,
          // so the prices become 0 and the upgrade button goes.
          if (count == rec.updateVersion + 1) {
            SetText(goldtext, "0");
            SetText(cash_text, "0");
            Show(updateButton, false);
          }
        } else if (level + 1 < count) {
          // The price shown is that of the level to be reached: at stored level 1 of 4 it is entry
          // 2, the same entry UpdateGunUI charges.
          Show(updateButton, true);
          SetText(goldtext, std::to_string((*levels)[size_t(level + 1)].gold));
          SetText(cash_text, std::to_string((*levels)[size_t(level + 1)].cash));
        }
      } else {
        ash::log::warn("WeaponSelectionController: no level list for weapon {}; prices not shown", counter);
      }
      selecteditem = true;
      GunPopertyUpdate(w, level);
      // The selected weapon's button is locked and the others are released in the branch below, so
      // one pass over the groups also undoes the previous selection.
      if (i < gunListButton.size() && gunListButton[i]) gunListButton[i]->interactable = false;
    } else {
      for (auto& e : weapongroups[i].uielements) {
        ash::GameObject* g = e.get();
        if (!g) continue;
        // The swap target is a separate object, so hiding the element alone could leave it on
        // screen for a weapon no longer selected.
        if (auto* swap = g->GetComponent<DisableAfterCustomTime>()) Show(swap->gameobjetToEnable, false);
        g->SetActive(false);
      }
      if (i < gunListButton.size() && gunListButton[i]) gunListButton[i]->interactable = true;
    }
    // Star objects are only ever switched on here: each weapon shows its record's stars.
    for (size_t k = 0; k < weaponstarList.size() && k < records.size(); ++k)
      for (int s = 0; s < records[k].star && size_t(s) < weaponstarList[k].size(); ++s) Show(weaponstarList[k][size_t(s)], true);
  }
}

// Fills the current bars from the given level and the preview bars from the one after it.
// EnableSelectedItem calls it with the stored level, UpdateGunUI with the level just reached. It
// only draws and stores nothing.
void WeaponSelectionController::GunPopertyUpdate(int gunNumber, int currentupdateNo) {
  const auto* levels = Levels(gunNumber);
  if (!levels) {
    ash::log::warn("WeaponSelectionController: no level list for weapon index {}; bars unchanged", gunNumber);
    return;
  }
  const int count = int(levels->size());
  int level = currentupdateNo;
  if (level < 0 || level >= count) {
    ash::log::warn("WeaponSelectionController: level {} of weapon index {} is outside its {} levels", level,
                   gunNumber, count);
    // A level outside the list is drawn as the nearest valid one: 7 in a list of 4 becomes 3. The
    // stored value is not corrected. The upper bound can't fall below 0, because Levels never
    // returns an empty list.
    level = std::clamp(level, 0, count - 1);
  }
  const GunScriptable& cur = (*levels)[size_t(level)];
  SetFill(damageobjcurrent, cur.Damage);
  SetFill(stabilitycurrent, cur.recoil);
  SetFill(capacity, cur.capacity);
  SetFill(firerateCurrent, cur.FireRate);
  if (level + 1 < count) {
    const GunScriptable& next = (*levels)[size_t(level + 1)];
    SetFill(fireRateUpdate, next.FireRate);
    SetFill(damageNextUpdate, next.Damage);
    SetFill(stabilityNextUpate, next.recoil);
    SetFill(capacitynextupdate, next.capacity);
  } else {
    // At the top level the preview bars are emptied, or they would keep the values of the level or
    // weapon drawn before.
    SetFill(fireRateUpdate, 0);
    SetFill(damageNextUpdate, 0);
    SetFill(stabilityNextUpate, 0);
    SetFill(capacitynextupdate, 0);
  }
  if (gunNumber >= 0 && size_t(gunNumber) < weaponstarList.size()) {
    const auto& stars = weaponstarList[size_t(gunNumber)];
    for (int s = 0; s < cur.star && size_t(s) < stars.size(); ++s) Show(stars[size_t(s)], true);
  }
}

// One button whose effect depends on the record's status. BUY pays and makes the weapon owned
// (EQUIP), EQUIP opens the replace panel, and EQUIPPED does nothing. A bought weapon thus needs a
// second press, and then a choice of slot, before it enters the loadout.
void WeaponSelectionController::weaponEquipping() {
  MC* mc = Controller();
  const int w = weaponcounter;
  if (!mc || w < 0 || size_t(w) >= mc->playerInfo.weaponList.size()) return;
  MC::WeaponINfo& rec = mc->playerInfo.weaponList[size_t(w)];
  const int n = w + 1;
  const auto* levels = Levels(w);

  if (rec.weaponstatus == MC::EQUIP) {
    // Only opens the panel. Nothing is stored until the player picks a slot there and Replace
    // runs.
    Show(replaceWeaponUI, true);
    ShowWeaponinReplaceUI();
    const int level = StoredLevel(n);
    if (levels && level + 1 < int(levels->size())) {
      SetText(goldtext, std::to_string((*levels)[size_t(level + 1)].gold));
      SetText(cash_text, std::to_string((*levels)[size_t(level + 1)].cash));
    }
    return;
  }
  if (rec.weaponstatus != MC::BUY) return;  // EQUIPPED: already in the loadout

  if (!MenuHooks::MenuUp() || !levels) {
    ash::log::warn("WeaponSelectionController: weapon {} cannot be bought without the menu and its level list", n);
    return;
  }
  const int gold = (*levels)[0].gold, cash = (*levels)[0].cash;
  // Gold is taken whenever it covers the whole price. For a price of 500 gold or 300 cash, a
  // player with 400 gold and 300 cash pays 300 cash. The purchase is refused only when both
  // balances are short; the two are not combined.
  const bool payGold = gold <= StoredGold();
  if (!payGold && cash > StoredCash()) {
    ash::log::info("Not enoughCoin");
    Show(notenoughcoin, true);
    return;
  }
  // The weapon and its price in one transaction.
  ash::PrefsBatch purchase;
  purchase.SetInt(Utility::WeaponStatusKey(n), MC::EQUIP);
  AddPayment(purchase, payGold, gold, cash);
  if (!PlayerPrefs::Commit(purchase)) {
    ash::log::warn("WeaponSelectionController: the purchase of weapon {} could not be stored; nothing was charged", n);
    return;
  }
  // The record follows the store only after the commit, so a failed purchase can be tried again
  // with the status still BUY.
  rec.weaponstatus = MC::EQUIP;
  SetText(weaponstatus, "EQUIP");
  // A weapon whose list holds one level is bought at its top level: nothing to upgrade.
  Show(updateButton, levels->size() > 1);
  if (GunManager* gm = GunManager::instance.get()) gm->GunUpdatedValue();
  MenuHooks::CurrenciesChanged();
  world().trace.Emit("purchase", {{"what", Utility::WeaponCode(n)},
                                  {"currency", payGold ? "gold" : "cash"},
                                  {"price", payGold ? gold : cash}});
}

void WeaponSelectionController::ShowWeaponinReplaceUI() {
  const MC* mc = Controller();
  if (!mc) return;
  SetPicture(primaryweaponImage, weaponimageList, mc->playerInfo.primaryweapon.weapontype);
  SetPicture(seconddaryWeaponImage, weaponimageList, mc->playerInfo.secondaryweapon.weapontype);
}

void WeaponSelectionController::ReplacePrimaryWeapon() { Replace(true); }
void WeaponSelectionController::ReplaceSecondaryWeapon() { Replace(false); }

// Puts the selected weapon into one slot and frees the weapon that was there. The store is written
// first, then the records and the slot in the same way, so a failed commit needs no undoing.
void WeaponSelectionController::Replace(bool primary) {
  MC* mc = Controller();
  const int w = weaponcounter;
  if (!mc || w < 0 || size_t(w) >= mc->playerInfo.weaponList.size()) return;
  auto& records = mc->playerInfo.weaponList;
  // Only an owned weapon outside the loadout can take a slot; anything else would put one
  // weapon into both slots or equip one that was never bought.
  if (records[size_t(w)].weaponstatus != MC::EQUIP) {
    ash::log::warn("WeaponSelectionController: weapon {} is not free to equip (status {})", w + 1,
                   MC::WeaponStatusName(records[size_t(w)].weaponstatus));
    Show(replaceWeaponUI, false);
    return;
  }
  // A reference, so the later assignment changes playerInfo itself. The old type is copied into p
  // first, because it is still needed after the slot is overwritten.
  MC::WeaponINfo& slot = primary ? mc->playerInfo.primaryweapon : mc->playerInfo.secondaryweapon;
  const int p = slot.weapontype;
  // A type outside the records means there is no old weapon to give back, and the steps for it are
  // skipped.
  const bool hadWeapon = p >= 0 && size_t(p) < records.size();
  // The slot's old weapon back to the owned ones, the new one into the slot: one transaction,
  // so a crash never leaves two weapons equipped.
  ash::PrefsBatch equip;
  // Store keys use the number, not the index: replacing index 1 with index 3 sets weapon 2 to
  // EQUIP and weapon 4 to EQUIPPED.
  if (hadWeapon) equip.SetInt(Utility::WeaponStatusKey(p + 1), MC::EQUIP);
  equip.SetString(primary ? Utility::PRIMARYWEAPON : Utility::SECONDARYWEAPON, Utility::WeaponCode(w + 1));
  equip.SetInt(Utility::WeaponStatusKey(w + 1), MC::EQUIPPED);
  if (!PlayerPrefs::Commit(equip)) {
    ash::log::warn("WeaponSelectionController: equipping weapon {} could not be stored; the loadout is unchanged", w + 1);
    Show(replaceWeaponUI, false);
    return;
  }
  if (hadWeapon) records[size_t(p)].weaponstatus = MC::EQUIP;
  slot.weapontype = MC::WeaponType(w);
  records[size_t(w)].weaponstatus = MC::EQUIPPED;
  if (GunManager* gm = GunManager::instance.get()) gm->GunUpdateValueInsert();
  SetText(weaponstatus, "EQUIPPED");
  Show(replaceWeaponUI, false);
}

// Raises the selected weapon by one level, paying in gold if that suffices, otherwise in cash. The
// level is read from the store on each press, so repeated presses climb one entry at a time.
void WeaponSelectionController::UpdateGunUI() {
  const int w = weaponcounter;
  const int n = w + 1;
  const auto* levels = Levels(w);
  GunManager* gm = GunManager::instance.get();
  if (!levels || !gm || !MenuHooks::MenuUp()) {
    ash::log::warn("WeaponSelectionController: weapon {} cannot be upgraded without the menu and the weapon keeper", n);
    return;
  }
  const int count = int(levels->size());
  const int level = StoredLevel(n);
  // At the top level there is no next entry to price: the upgrade does nothing.
  if (level + 1 >= count || level < 0) return;
  const int gold = (*levels)[size_t(level + 1)].gold, cash = (*levels)[size_t(level + 1)].cash;
  bool payGold = false;
  if (gold <= StoredGold()) {
    payGold = true;
  } else if (cash > StoredCash()) {
    // The first unaffordable attempt after a selection is silent.
    if (selecteditem) {
      selecteditem = false;
      return;
    }
    ash::log::info("NOt Enoungh coin");
    Show(notenoughcoin, true);
    return;
  }
  // The new level and its price in one transaction.
  ash::PrefsBatch payment;
  AddPayment(payment, payGold, gold, cash);
  // The payment is not committed here: UpdateGunWith takes the batch along with the weapon number.
  // When it returns false, the labels, bars and trace are left alone.
  if (!gm->UpdateGunWith(n, payment)) return;
  MenuHooks::CurrenciesChanged();
  // `level` was read before the upgrade, so adding 1 gives the new level without reading the store
  // again.
  const int reached = level + 1;
  world().trace.Emit("purchase", {{"what", Utility::WeaponLevelKey(n) + std::to_string(reached)},
                                  {"currency", payGold ? "gold" : "cash"},
                                  {"price", payGold ? gold : cash}});
  GunPopertyUpdate(w, reached);
  // With 4 levels, going from 2 to 3 gives 4 == 3 + 1: the top, with no further entry to price.
  // Otherwise entry reached + 1 exists and is shown.
  if (count == reached + 1) {
    Show(updateButton, false);
    SetText(goldtext, "0");
    SetText(cash_text, "0");
  } else {
    SetText(goldtext, std::to_string((*levels)[size_t(reached + 1)].gold));
    SetText(cash_text, std::to_string((*levels)[size_t(reached + 1)].cash));
  }
}
