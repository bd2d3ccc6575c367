#include "game/state/MissionController.h"

#include <array>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"

using namespace ash;

namespace {

constexpr std::array<std::string_view, MissionController::kMissionTypeCount> kMissionTypeNames = {
    "PROGRESSIVE", "TIMERACE"};
constexpr std::array<std::string_view, MissionController::kWeaponTypeCount> kWeaponTypeNames = {
    "Pistol", "Rifle", "MachineGun", "RocketLauncher", "FlameThrowner"};
constexpr std::array<std::string_view, MissionController::kWeaponStatusCount> kWeaponStatusNames = {
    "BUY", "EQUIP", "EQUIPPED"};
constexpr std::array<std::string_view, MissionController::kZombieTypeCount> kZombieTypeNames = {
    "MaleZombie",  "LadyZombie",   "SkeletonZombie", "Boss_Zombie2",    "BossZommbie3",
    "LadyZombie1", "DoctorZombie", "DogZombie",      "BossZombieBoss5", "BossZombie1"};

template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int value) {
  return value >= 0 && size_t(value) < N ? names[size_t(value)] : std::string_view{};
}

template <class E, size_t N>
std::optional<E> ValueOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return E(i);
  return std::nullopt;
}

}  // namespace

std::string_view MissionController::MIssionTypeName(int v) { return NameAt(kMissionTypeNames, v); }
std::string_view MissionController::WeaponTypeName(int v) { return NameAt(kWeaponTypeNames, v); }
std::string_view MissionController::WeaponStatusName(int v) { return NameAt(kWeaponStatusNames, v); }
std::string_view MissionController::ZombieTypeName(int v) { return NameAt(kZombieTypeNames, v); }

std::optional<MissionController::MIssionType> MissionController::MIssionTypeFromName(std::string_view n) {
  return ValueOf<MIssionType>(kMissionTypeNames, n);
}
std::optional<MissionController::WeaponType> MissionController::WeaponTypeFromName(std::string_view n) {
  return ValueOf<WeaponType>(kWeaponTypeNames, n);
}
std::optional<MissionController::WeaponStatus> MissionController::WeaponStatusFromName(std::string_view n) {
  return ValueOf<WeaponStatus>(kWeaponStatusNames, n);
}
std::optional<MissionController::ZombieType> MissionController::ZombieTypeFromName(std::string_view n) {
  return ValueOf<ZombieType>(kZombieTypeNames, n);
}

MissionController::CharacterPlayer MissionController::DefaultPlayerInfo() {
  // Bars are fill fractions of the level-0 entries; the weapon keeper overwrites them from the
  // weapon level tables as soon as it runs.
  CharacterPlayer p;
  p.weaponList = {
      //  type            magazine damage recoil rate  level star status
      {Pistol,          0.25f, 0.20f, 0.30f, 0.30f, 0, 1, EQUIPPED},
      {Rifle,           0.50f, 0.35f, 0.45f, 0.60f, 0, 1, BUY},
      {MachineGun,      0.70f, 0.40f, 0.50f, 0.80f, 0, 1, EQUIPPED},
      {RocketLauncher,  0.10f, 0.90f, 0.85f, 0.10f, 0, 1, BUY},
      {FlameThrowner,   0.80f, 0.55f, 0.25f, 0.90f, 0, 1, BUY},
  };
  p.primaryweapon = p.weaponList[Pistol];
  p.secondaryweapon = p.weaponList[MachineGun];
  return p;
}

void MissionController::Awake() {
  const bool claimed = ClaimSingleInstance(*this, instance);
  // Also made by a copy that is about to remove itself: every creation chooses the quality.
  ApplyQualityForMemory();
  if (!claimed) log::info("MissionController: a copy in '{}' removed itself", gameObject().name);
}

void MissionController::OnEnable() {
  MakeStartupWrites();
  Device::SetSleepTimeout(Device::kNeverSleep);
}

void MissionController::ApplyQualityForMemory() {
  const int memoryMb = Device::systemMemorySize();
  Device::SetQualityLevel(memoryMb <= kLowMemoryMb ? kLowQualityLevel : kHighQualityLevel, true);
}

void MissionController::MakeStartupWrites() {
  // Idempotent: mission 1 is always choosable and never sits at level 0 or below. Made again at
  // every start, so they may wait for the first start's batch.
  PlayerPrefs::SetIntLater(Utility::MissionUnlockedKey(1), 1);
  if (PlayerPrefs::GetInt(Utility::CurrentLevelKey(1), 0) <= 0) PlayerPrefs::SetIntLater(Utility::CurrentLevelKey(1), 1);
}

const MissionController::MissionTAsk* MissionController::FindMission(int missionNo) const {
  if (missionNo < 1 || size_t(missionNo) > allmissionObjective.size()) return nullptr;
  return &allmissionObjective[size_t(missionNo - 1)];
}

const MissionController::LevelObjective* MissionController::FindLevel(int missionNo, int levelNo) const {
  const MissionTAsk* mission = FindMission(missionNo);
  if (!mission || levelNo < 1 || size_t(levelNo) > mission->levelObjectiveList.size()) return nullptr;
  return &mission->levelObjectiveList[size_t(levelNo - 1)];
}

bool MissionController::LevelButtonClicked(int missionindex, int levelindex) {
  const LevelObjective* level = FindLevel(missionindex, levelindex);
  if (!level) {
    // Stored progress naming no catalogue entry (a shorter catalogue, edited data): keep the
    // previous choice rather than read outside the lists.
    log::warn("MissionController: mission {} level {} is not in the catalogue ({} missions); objective unchanged",
              missionindex, levelindex, allmissionObjective.size());
    return false;
  }
  currentmissionObjective = DeepCopy(*level);
  return true;
}
