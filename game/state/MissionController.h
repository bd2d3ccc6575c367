#pragma once
// The campaign holder: a one-instance manager kept across scene loads that owns the mission
// catalogue, the player's weapon records and the objective of the level about to be played.
//
// The records below are the formats every other game area uses. Mission and level numbers are
// 1-based everywhere; the lists are 0-based (mission m at index m - 1, level n at n - 1).
// The enumerations are plain ints in storage and comparisons, so they index per-kind lists
// directly (`objectiveGroup[info.zombieType]`).
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/world.h"

class MissionController : public ash::Component {
 public:
  enum MIssionType : int { PROGRESSIVE = 0, TIMERACE = 1 };
  enum WeaponType : int { Pistol = 0, Rifle = 1, MachineGun = 2, RocketLauncher = 3, FlameThrowner = 4 };
  enum WeaponStatus : int { BUY = 0, EQUIP = 1, EQUIPPED = 2 };
  enum ZombieType : int {
    MaleZombie = 0,
    LadyZombie = 1,
    SkeletonZombie = 2,
    Boss_Zombie2 = 3,
    BossZommbie3 = 4,
    LadyZombie1 = 5,
    DoctorZombie = 6,
    DogZombie = 7,
    BossZombieBoss5 = 8,
    BossZombie1 = 9,
  };
  static constexpr int kMissionTypeCount = 2;
  static constexpr int kWeaponTypeCount = 5;
  static constexpr int kWeaponStatusCount = 3;
  static constexpr int kZombieTypeCount = 10;

  // Member names, as written in the catalogue and shown to the player ("EQUIPPED"). A value
  // outside the enumeration gives "".
  static std::string_view MIssionTypeName(int value);
  static std::string_view WeaponTypeName(int value);
  static std::string_view WeaponStatusName(int value);
  static std::string_view ZombieTypeName(int value);
  // The inverse, exact and case-sensitive; nullopt for an unknown name.
  static std::optional<MIssionType> MIssionTypeFromName(std::string_view name);
  static std::optional<WeaponType> WeaponTypeFromName(std::string_view name);
  static std::optional<WeaponStatus> WeaponStatusFromName(std::string_view name);
  static std::optional<ZombieType> ZombieTypeFromName(std::string_view name);

  // One entry of a level's zombie list.
  struct ZombieInfo {
    ZombieType zombieType = MaleZombie;
    int noOfZombie = 0;      // how many of this kind the level holds, >= 0
    int zombieHealth = 100;  // authored; each zombie's health comes from its own template
  };

  // One level.
  struct LevelObjective {
    int missionNo = 0;  // 1-based; 0 in an objective that was never chosen
    int levelNo = 0;    // 1-based within the mission
    MIssionType missionType = PROGRESSIVE;  // authored; not read
    int bgNO = 0;                           // authored environment number; not read
    std::vector<ZombieInfo> zombieinfo;     // in spawn order
    int earnedGold = 0;                     // paid for winning the level
    int earnedCash = 0;
    WeaponType suggestedWeapon = Pistol;    // shown on the objective page
    ZombieType suggestedZombie = MaleZombie;
    int difficulty = 0;             // authored; not read
    int appearencezombieForUi = 0;  // authored; not read
  };

  // One mission.
  struct MissionTAsk {
    int missionNo = 0;
    std::vector<LevelObjective> levelObjectiveList;  // level n at index n - 1
    int lastcompleteLevel = 0;  // authored; not read
    bool completed = false;     // set in memory when the last level is won; not stored
  };

  // One weapon's live record; the weapon keeper fills it from the level tables and the store.
  struct WeaponINfo {
    WeaponType weapontype = Pistol;
    float NOofBulletinMagazine = 0;  // magazine bar, [0, 1]
    float hitPoint = 0;              // damage bar, [0, 1]
    float recoil = 0;                // stability bar, [0, 1]
    float firerate = 0;              // fire-rate bar, [0, 1]
    int updateVersion = 0;           // upgrade level; picks the in-level model variant
    int star = 0;                    // stars shown on the pages
    WeaponStatus weaponstatus = BUY;
  };

  // The player's loadout.
  struct CharacterPlayer {
    std::vector<WeaponINfo> weaponList;  // index = WeaponType (five entries)
    WeaponINfo primaryweapon;            // copies of the list records of the loadout weapons
    WeaponINfo secondaryweapon;
    int nooFGranade = 0;   // authored; not read (the store holds the counts)
    int noOfhealtkit = 0;  // authored; not read
    int rank = 0;          // authored; not read
  };

  static inline ash::Ref<MissionController> instance;

  std::vector<MissionTAsk> allmissionObjective;  // the catalogue, mission m at index m - 1
  LevelObjective currentmissionObjective;        // copy of the level chosen last; empty before
  CharacterPlayer playerInfo = DefaultPlayerInfo();
  int selectedMission = 0;                       // not read
  bool fromLocalMenu = false;          // set when a level is left for the menu; the menu clears it
  double waitTimeforSearching = 80;    // seconds an online room stays open for opponents

  // The five weapon records as a fresh install has them: pistol and machine gun equipped
  // (primary and secondary), the others to buy, every weapon at level 0.
  static CharacterPlayer DefaultPlayerInfo();

  // Memory at or below this many MB gets the fastest quality level.
  static constexpr int kLowMemoryMb = 1024;
  static constexpr int kLowQualityLevel = 0;
  static constexpr int kHighQualityLevel = 5;

  void Awake() override;
  void OnEnable() override;

  // Copies level `levelindex` of mission `missionindex` (both 1-based) into
  // currentmissionObjective. Numbers naming no catalogue entry change nothing and return false
  // (logged).
  bool LevelButtonClicked(int missionindex, int levelindex);

  // An independent copy of a record: the records are values (lists of structs, no handles), so
  // a copy shares no list or record with its source.
  template <class T>
  static T DeepCopy(const T& item) {
    static_assert(std::is_copy_constructible_v<T>, "DeepCopy needs a value type");
    return T(item);
  }

  // The catalogue entry, or null when the numbers (1-based) name none.
  const MissionTAsk* FindMission(int missionNo) const;
  const LevelObjective* FindLevel(int missionNo, int levelNo) const;

 private:
  static void ApplyQualityForMemory();
  static void MakeStartupWrites();
};
