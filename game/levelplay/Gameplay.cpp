// Gameplay: lifecycle and the level set-up (weapons, inventory, HUD start values).
#include "game/levelplay/Gameplay.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/remoteconfig/FireBaseController.h"
#include "game/state/Utility.h"
#include "game/weapons/CrosshairCustom.h"
#include "kits/fps/damage.h"

using ash::PlayerPrefs;
using MC = MissionController;

// Publishes this component under both static references, as Gameplay and as LevelReport, and takes
// the mission controller that Start and Gunsetup rely on.
void Gameplay::OnEnable() {
  instance = self<Gameplay>();
  current = self<LevelReport>();
  missionController = MC::instance;
  RefreshHud();
}

void Gameplay::OnDisable() {
  // The flag tells whether Start got as far as subscribing; the handlers capture this, so they
  // must not outlive the component's active time.
  if (m_Inventory && weaponChangeSubscribed_) m_Inventory->currentWeaponDepleted.Remove(this);
  weaponChangeSubscribed_ = false;
  if (playerHealth_) playerHealth_->onDeath.Remove(this);
}

// Points into the mission controller's own data, so the result is null without a controller and
// must not be kept beyond it.
const MC::LevelObjective* Gameplay::Objective() const {
  return missionController ? &missionController->currentmissionObjective : nullptr;
}

// The order matters: the guns are built first, then the inventory is filled from their item types,
// then the player and HUD are shown, and the zombies come last. The tutorial leaves early, after
// the weapon-depleted subscription and the health lookup.
void Gameplay::Start() {
  if (m_Inventory) {
    m_Inventory->currentWeaponDepleted.Add(this, [this](int n) { WeaponChange(n); });
    weaponChangeSubscribed_ = true;
  }
  if (guidedTutorial) {
    // The tutorial scene brings its own player, weapons and zombies: no set-up here, only the HUD
    // side runs (its health-kit use reads the player's health).
    if (FireBaseController* remote = FireBaseController::instance.get()) remote->FireTutorialLogEvent();
    if (player)
      if (auto* h = player->GetComponentInChildren<ash::fps::PlayerDamageHandler>(true))
        playerHealth_ = h->self<ash::fps::PlayerDamageHandler>();
    return;
  }
  if (!missionController) ash::log::warn("Gameplay: no MissionController; the level has no zombies and no loadout");

  // Fills primaryGun_ and secondaryGun_, which both loops below read; a slot that could not be
  // built stays empty and is skipped there.
  Gunsetup();

  // The stored grenade count becomes inventory units, with 0 when nothing is stored.
  if (m_Inventory && granadeUnit) m_Inventory->AddUnits(granadeUnit, PlayerPrefs::GetInt(Utility::GRANADE, 0));
  // Weapon items first (a new magazine starts full), then four magazines of spare units each.
  for (const auto& gun : {primaryGun_, secondaryGun_}) {
    if (!gun || !m_Inventory) continue;
    if (auto* w = gun->GetComponentInChildren<ash::fps::Weapon>(true); w && w->itemType)
      m_Inventory->AddItem(w->itemType, 1);
  }
  for (const auto& gun : {primaryGun_, secondaryGun_}) {
    if (!gun || !m_Inventory) continue;
    auto* w = gun->GetComponentInChildren<ash::fps::Weapon>(true);
    // Spare units are counted in rounds, not magazines: a bank capacity of 30 gives 4 * 30 = 120
    // units. Item types that are not unit banks get none.
    if (w && w->itemType && w->itemType->isUnitBank())
      m_Inventory->AddUnits(w->itemType->unitType, kSpareMagazines * w->itemType->bankCapacity);
  }

  if (missionController) {
    SetButtonSprite(weapon1, weaponimage, missionController->playerInfo.primaryweapon.weapontype);
    SetButtonSprite(weapon2, weaponimage, missionController->playerInfo.secondaryweapon.weapontype);
  }

  // The level starts on the primary weapon, and the handler is told so before the player is
  // activated below.
  SetCurrentWeaponindex(1);
  if (m_weaponhandler) m_weaponhandler->startWeapon = 1;

  if (player) {
    player->SetActive(true);
    playerHealth_ = ash::Ref<ash::fps::PlayerDamageHandler>();
    if (auto* h = player->GetComponentInChildren<ash::fps::PlayerDamageHandler>(true)) {
      playerHealth_ = h->self<ash::fps::PlayerDamageHandler>();
      // Only this path subscribes to the death event; the tutorial branch keeps the handler just
      // for the health display and health kits.
      h->onDeath.Add(this, [this] { PlayerDied(); });
    }
  }
  if (rootui) rootui->SetActive(true);

  InstaniateZomies();

  RefreshHud();
  // Shows the stored look sensitivity, or 0.1 when none was saved.
  if (sensitivitySlider) sensitivitySlider->SetValue(PlayerPrefs::GetFloat(Utility::SENSITIVITY, kDefaultSensitivity));
  if (FireBaseController* remote = FireBaseController::instance.get(); remote && missionController)
    remote->FireLevelAndMissionLogevent(missionController->currentmissionObjective.missionNo,
                                        missionController->currentmissionObjective.levelNo);
}

// --- weapons ---

namespace {
// Object names by slot and kind; the kit numbers weapons by name order (1..., 2..., then the
// player's own grenade).
const char* const kGunNames[MC::kWeaponTypeCount] = {"Pistol", "Revolver", "Machinegun", "RocketLauncher",
                                                      "Flamethrowner"};
}  // namespace

// Puts the five template lists in weapon type order, so that a type value can index them directly.
// The order must also agree with kGunNames, which CreateGun indexes with the same value. Without a
// mission controller the lists are still filled, but no gun is built.
void Gameplay::Gunsetup() {
  customgunUpdatelist = {pistolGameplayList, rifleGameplayList, machinegunlGameplayList, rocketLauncherGameplayList,
                         flameThrownerGameplayList};
  if (!missionController) return;
  primaryGun_ = nullptr;
  secondaryGun_ = nullptr;
  if (ash::GameObject* g = CreateGun(missionController->playerInfo.primaryweapon, '1')) primaryGun_ = g->self();
  if (ash::GameObject* g = CreateGun(missionController->playerInfo.secondaryweapon, '2')) secondaryGun_ = g->self();
}

// Builds one gun from the template for its type and upgrade level, places it under the weapon
// root, names it for its slot and activates it. Returns null when the type is out of range, has no
// templates or cannot be instantiated.
ash::GameObject* Gameplay::CreateGun(const MC::WeaponINfo& info, char slot) {
  const int type = int(info.weapontype);
  // The negative test comes before the cast to size_t, which would turn -1 into a huge index. The
  // upper bound also keeps kGunNames[type] in range.
  if (type < 0 || type >= int(customgunUpdatelist.size()) || customgunUpdatelist[size_t(type)].empty()) {
    ash::log::error("Gameplay: no weapon templates for weapon type {}; slot {} stays empty", type, slot);
    return nullptr;
  }
  const auto& list = customgunUpdatelist[size_t(type)];
  // A stored level past the authored models (a longer level table than templates) takes the top model.
  const int version = std::clamp(info.updateVersion, 0, int(list.size()) - 1);
  // With three templates, a stored level of 5 is clamped to index 2 and logged; a negative level
  // becomes 0.
  if (version != info.updateVersion)
    ash::log::warn("Gameplay: weapon type {} has no model for level {}; using level {}", type, info.updateVersion, version);
  ash::Transform* root = nullptr;
  // The first child is the weapon root; a player without children serves as the root itself. With
  // no player the gun has no parent and stands at the world origin.
  if (player) root = player->transform().childCount() > 0 ? player->transform().GetChild(0) : &player->transform();
  // Local zero under the weapon root: at the root's world pose.
  const ash::Vec3 pos = root ? root->position() : ash::Vec3(0);
  const ash::Quat rot = root ? root->rotation() : ash::Quat(1, 0, 0, 0);
  ash::GameObject* gun = world().Instantiate(list[size_t(version)], pos, rot, root);
  if (!gun) return nullptr;
  // Slot '1' with type 0 gives "1Pistol"; the leading digit is what puts the primary gun before
  // the secondary in name order.
  gun->name = std::string(1, slot) + kGunNames[type];
  WireGunCrosshair(*gun);
  gun->SetActive(true);
  return gun;
}

// A weapon without a CrosshairCustom is left as it is.
void Gameplay::WireGunCrosshair(ash::GameObject& gun) {
  if (auto* holder = gun.GetComponentInChildren<CrosshairCustom>(true)) holder->crosshair = customuicrosshair;
}

void Gameplay::BulletSetup() {
  // Guns and projectile templates are paired by index and the shorter list sets the end: three
  // guns with two templates leave the third gun unchanged.
  for (size_t i = 0; i < guns.size() && i < bulletList.size(); ++i) {
    if (!guns[i]) continue;
    if (auto* shooter = guns[i]->GetComponent<ash::fps::WeaponShooter>()) shooter->projectileTemplate = bulletList[i];
  }
}

ash::fps::PlayerEventHandler* Gameplay::PlayerEvents() const {
  return player ? player->GetComponentInChildren<ash::fps::PlayerEventHandler>(true) : nullptr;
}

// Looks up the inventory's count for the unit type this gun consumes. Any missing link in the
// chain gives 0, so WeaponChange treats an empty slot like a gun without spare ammunition.
int Gameplay::SpareUnitsOf(const ash::GameObject* gun) const {
  if (!gun || !m_Inventory) return 0;
  auto* w = gun->GetComponentInChildren<ash::fps::Weapon>(true);
  if (!w || !w->itemType || !w->itemType->unitType) return 0;
  return m_Inventory->GetUnitCount(*w->itemType->unitType);
}
