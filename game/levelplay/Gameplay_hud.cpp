// Gameplay, HUD side: health bar, weapon selection and highlights, the automatic switch when a
// magazine runs dry, grenades and health kits with their shop popups, pause, sensitivity and
// the sound buttons.
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/Gameplay.h"
#include "game/state/Utility.h"
#include "kits/fps/damage.h"
#include "kits/fps/kit.h"

using ash::PlayerPrefs;

namespace {
// Tolerates an empty reference, so a scene may leave out any popup or page.
void Show(const ash::Ref<ash::GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}
void SetPaused(ash::World& w, bool on) { ash::fps::Kit::Of(w).SetPaused(on); }
}  // namespace

// Reads the stored count, not a cached one, so it can be called after any change to the
// preference.
void Gameplay::ShowHealthKitCount() {
  if (healthKItText) healthKItText->text = std::to_string(PlayerPrefs::GetInt(Utility::HEALTHKIT, 0));
}

void Gameplay::RefreshHud() {
  ShowHealthKitCount();
  if (AUDIOCONTROLLER::instance) {
    // The switch value doubles as the sprite index: 0 picks the off look and 1 the on look.
    SetButtonSprite(musicbutton, imagebuttons, AUDIOCONTROLLER::instance->MusicBool());
    SetButtonSprite(sfxButton, imagebuttons, AUDIOCONTROLLER::instance->SfxBool());
  }
}

void Gameplay::SetButtonSprite(const ash::Ref<ash::Button>& button, const std::vector<ash::TexturePtr>& sprites,
                               int index) {
  // The sign is tested before the cast to size_t; a bad index or a missing button leaves the
  // present image in place.
  if (!button || index < 0 || size_t(index) >= sprites.size()) return;
  if (auto* image = button->gameObject().GetComponent<ash::Image>()) image->sprite = sprites[size_t(index)];
}

void Gameplay::FixedUpdate() {
  // The count is read again on each fixed step, so throws and refills need no notice to the HUD;
  // without an inventory or grenade type it shows 0.
  if (granadeNO) granadeNO->text = std::to_string(m_Inventory && granadeUnit ? m_Inventory->GetUnitCount(*granadeUnit) : 0);
  // The test on maxHealth keeps the division from running with zero.
  if (healthBar && playerHealth_ && playerHealth_->maxHealth > 0)
    healthBar->fillAmount = playerHealth_->health / playerHealth_->maxHealth;
}

// Asks the player's event handler to start the switch, then moves the highlight and tells the
// listeners. The result of TryStart is not looked at, so the highlight shows the requested weapon
// even if the player refuses the change.
void Gameplay::SetWeapon(int weaponno) {
  if (weaponno < 1 || weaponno > 3) {
    ash::log::warn("Gameplay: SetWeapon({}) names no weapon (1 primary, 2 secondary, 3 grenade)", weaponno);
    return;
  }
  // With no stored grenades the shop popup replaces the selection: the current weapon and
  // highlight stay, and selectBomb is not raised.
  if (weaponno == 3 && PlayerPrefs::GetInt(Utility::GRANADE, 0) == 0) {
    ShowPopupAndPause(granadePopup);
    return;
  }
  if (auto* events = PlayerEvents()) events->setWeapon.TryStart(weaponno);
  for (const auto& highlight : weaponSelectedList)
    if (highlight) highlight->gameObject().SetActive(false);
  // Weapon numbers start at 1 and list indexes at 0, so weapon 3 lights entry 2. With only two
  // entries it lights none.
  if (size_t(weaponno - 1) < weaponSelectedList.size() && weaponSelectedList[size_t(weaponno - 1)])
    weaponSelectedList[size_t(weaponno - 1)]->gameObject().SetActive(true);
  if (!selectBomb.empty()) selectBomb.Invoke(weaponno);
}

// Chooses the next weapon when the current one has run dry, judging by spare units: the other gun
// first, then grenades. On weapon 2 with S = 0 and P = 60 it selects weapon 1; with S and P both 0
// and G = 2 it selects the grenade. If all three are 0, or the index is neither 1 nor 2, nothing
// changes.
void Gameplay::WeaponChange(int currentindex) {
  const int P = SpareUnitsOf(primaryGun_.get());
  const int S = SpareUnitsOf(secondaryGun_.get());
  const int G = m_Inventory && granadeUnit ? m_Inventory->GetUnitCount(*granadeUnit) : 0;
  if (currentindex == 2) {
    if (S == 0 && P > 0) SetWeapon(1);
    else if (P == 0 && S == 0 && G > 0) SetWeapon(3);
  } else if (currentindex == 1) {
    if (P == 0 && S > 0) SetWeapon(2);
    else if (P == 0 && S == 0 && G > 0) SetWeapon(3);
  }
}

// Restores full health for one stored kit. With none left it opens the kit popup and pauses, even
// when health is already full.
void Gameplay::UseHealthKit() {
  const int kits = PlayerPrefs::GetInt(Utility::HEALTHKIT, 0);
  if (kits > 0) {
    // Leaving before the count is written means that a full or unknown health bar costs no kit.
    if (!playerHealth_ || playerHealth_->health == playerHealth_->maxHealth) return;  // full: nothing used
    playerHealth_->health = playerHealth_->maxHealth;
    PlayerPrefs::SetInt(Utility::HEALTHKIT, kits - 1);
    if (healthKItText) healthKItText->text = std::to_string(kits - 1);
    // Only the guided tutorial listens; outside it nobody has subscribed.
    if (!Usehealthboost.empty()) Usehealthboost.Invoke();
    return;
  }
  ShowPopupAndPause(medikitPopup);
}

// The pause lasts until ClosePopup or BackShopGameplay lifts it.
void Gameplay::ShowPopupAndPause(const ash::Ref<ash::GameObject>& popup) {
  Show(popup, true);
  SetPaused(world(), true);
}

// Swaps the popups for the shop and leaves the pause state alone, so a game paused by a popup
// stays paused while the player shops.
void Gameplay::OpenShop() {
  Show(granadePopup, false);
  Show(medikitPopup, false);
  Show(shopPage, true);
}

void Gameplay::ClosePopup() {
  Show(granadePopup, false);
  Show(medikitPopup, false);
  SetPaused(world(), false);
}

void Gameplay::BackShopGameplay() {
  if (m_Inventory && granadeUnit) m_Inventory->AddUnits(granadeUnit, PlayerPrefs::GetInt(Utility::GRANADE, 0));
  SetPaused(world(), false);
  Show(shopPage, false);
}

// One flag drives both the kit's pause and the menu, so each click flips them together.
void Gameplay::PauseButtonClicked() {
  paused = !paused;
  SetPaused(world(), paused);
  Show(pauseMenu, paused);
}

void Gameplay::Setsensityvity() {
  if (!sensitivitySlider) return;
  const float v = sensitivitySlider->value();
  // One slider value serves both axes, so horizontal and vertical look speed stay equal.
  if (uITouchController) uITouchController->rotationSensitivity = ash::Vec2(v, v);
  PlayerPrefs::SetFloatLater(Utility::SENSITIVITY, v);  // a setting: a dragged slider writes many times
}

void Gameplay::ChangeMusicState() {
  if (!AUDIOCONTROLLER::instance) return;
  // The switch has to flip first, since the sprite is chosen from the new state.
  AUDIOCONTROLLER::instance->ChangeMusicStatus();
  SetButtonSprite(musicbutton, imagebuttons, AUDIOCONTROLLER::instance->MusicBool());
}

void Gameplay::ChangeSfxState() {
  if (!AUDIOCONTROLLER::instance) return;
  AUDIOCONTROLLER::instance->ChangeSfxStatus();
  SetButtonSprite(sfxButton, imagebuttons, AUDIOCONTROLLER::instance->SfxBool());
}
