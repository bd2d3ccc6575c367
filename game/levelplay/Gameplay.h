#pragma once
// The level play manager of one single-player level, and its HUD side (one component).
//
// Level flow: builds the loadout's two weapons from their templates, fills the kit inventory,
// spawns the level's zombies one every 1.2 s of game time, counts kills, brings the boss in when
// one kill remains, declares the win 6 s after the last kill (one payout), and on leaving the
// result screen updates the stored progress and changes scene.
// HUD: health bar, weapon buttons and highlights, automatic weapon switch when a magazine runs
// dry, grenade / health-kit use and their shop popups, pause, look sensitivity, sound buttons.
//
// ---------------------------------------------------------------------------------------------
// What a gameplay scene sets on this component (everything else has a working default):
//   player               the first-person player (kit PlayerEventHandler, PlayerDamageHandler,
//                        WeaponHandler); its FIRST CHILD is the weapon root the two guns go under.
//                        The scene builds it inactive; level set-up activates it.
//   rootui               HUD root, shown at level start.
//   m_Inventory          the player's kit Inventory.
//   m_weaponhandler      the player's kit WeaponHandler.
//   customuicrosshair    the HUD's kit Crosshair, handed to each weapon's CrosshairCustom.
//   pistolGameplayList .. flameThrownerGameplayList
//                        one weapon template per upgrade level (index = WeaponINfo.updateVersion);
//                        each template's root carries a kit Weapon whose itemType is a unit bank.
//   granadeUnit          the grenade unit type (the same one the player's GrenadeThrower uses).
//   zombiemodels         one zombie template per ZombieType value (kZombieTypeCount entries;
//                        kinds the scene never uses may be empty templates).
//   spawnpoint, spawnpointForStair, spawnpointForRoof, spawnpointForDog, bossSpawnPoint
//                        spawn points; a ground point whose name contains "normal" starts its
//                        zombie walking at once. Roof point index 1 mirrors a DoctorZombie.
//   navigationDestination the point every zombie walks to.
//   zombieIMage, zombieNoList, zombieNOlistDead
//                        per-kind objective icon, "to kill" text and "killed" text (may be short
//                        or hold empty refs: missing entries are skipped).
//   wintext, goldText, cashText   result screen (its buttons call LoadMenu / RestartMission).
//   looseText            loss screen, shown when the player dies (its buttons call LoadMenu /
//                        RestartMission).
//   bgSoundController    background music switcher.
//   HUD: healthBar, healthKItText, granadeNO, weapon1, weapon2 (buttons with an Image),
//        weaponimage (sprite per WeaponType), weaponSelectedList (3 highlights), granadePopup,
//        medikitPopup, shopPage, pauseMenu, sensitivitySlider, uITouchController, musicbutton,
//        sfxButton, imagebuttons ([0] off look, [1] on look), levelHud (optional, LevelHud.h).
//   Button bindings: SetWeapon(1|2|3), UseHealthKit, OpenShop, ClosePopup, BackShopGameplay,
//        PauseButtonClicked, Setsensityvity (slider), ChangeMusicState, ChangeSfxState,
//        LoadMenu, RestartMission.
// In the tutorial scene (the tutorial sets guidedTutorial when it is enabled): the set-up stands aside (no weapons, no
// grenades given, no waves; the scene authors the player and its guns), and kills are counted but
// never win or pay a level; the HUD side works as usual and raises selectBomb / Usehealthboost.
// Zombies, weapons and the shop see the level through LevelReport (game/state/LevelReport.h):
// each zombie death arrives as ZombieDied(kind, headshot), which counts it per kind and then
// runs TrySceneChange (trace, boss arrival, the win).
// ---------------------------------------------------------------------------------------------
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/levelplay/BgSoundController.h"
#include "game/state/LevelReport.h"
#include "game/state/MissionController.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/inventory.h"
#include "kits/fps/player.h"
#include "kits/fps/weapons.h"

class LevelHud;

class Gameplay : public LevelReport {
 public:
  static inline ash::Ref<Gameplay> instance;  // the scene's manager; empty once the scene is gone

  static constexpr float kSpawnInterval = 1.2f;  // seconds of game time between spawns
  static constexpr float kWinDelay = 6.0f;       // seconds of game time from the last kill to the win
  static constexpr float kAfterWinDelay = 2.0f;
  static constexpr float kSlowMotionScale = 0.2f;
  static constexpr float kSlowMotionSeconds = 1.0f;
  static constexpr float kDefaultSensitivity = 0.1f;
  static constexpr int kSpareMagazines = 4;  // spare ammunition given per weapon, in magazines

  // --- level flow (authored) ---
  ash::Ref<MissionController> missionController;  // taken when enabled
  ash::Ref<ash::GameObject> player;
  ash::Ref<ash::GameObject> rootui;
  ash::Ref<ash::fps::Inventory> m_Inventory;
  ash::Ref<ash::fps::WeaponHandler> m_weaponhandler;
  ash::Ref<ash::fps::Crosshair> customuicrosshair;
  std::vector<ash::Template> pistolGameplayList, rifleGameplayList, machinegunlGameplayList,
      rocketLauncherGameplayList, flameThrownerGameplayList;
  std::vector<std::vector<ash::Template>> customgunUpdatelist;  // filled at set-up, index = WeaponType
  ash::fps::UnitTypePtr granadeUnit;
  std::vector<ash::Template> zombiemodels;  // index = ZombieType
  std::vector<ash::Ref<ash::GameObject>> spawnpoint, spawnpointForStair, spawnpointForRoof, spawnpointForDog;
  ash::Ref<ash::GameObject> bossSpawnPoint;
  ash::Ref<ash::GameObject> navigationDestination;
  int zombieno = 0;          // kills counted so far
  int counter = 0;           // kills needed to win
  int noOFnormalzombie = 0;  // zombies created by the wave routine
  std::vector<ash::Ref<ash::GameObject>> zombieIMage;  // index = ZombieType
  std::vector<ash::Ref<ash::Text>> zombieNoList;       // index = ZombieType
  std::vector<ash::Ref<ash::Text>> zombieNOlistDead;   // index = ZombieType
  // Killed count per kind, one counter for every ZombieType value (0..9), so that every kind a
  // zombie component can carry has its own counter.
  std::vector<int> zombienoList = std::vector<int>(MissionController::kZombieTypeCount, 0);
  int noOfHeadShot = 0;  // head shots this level, counted by the zombies
  ash::Ref<ash::GameObject> wintext;
  ash::Ref<ash::GameObject> looseText;
  ash::Ref<ash::Text> goldText, cashText;
  bool completeScene = false;  // true once the level is won; guards the payout
  bool playerDead = false;     // true once the loss screen is up
  ash::Ref<BgSoundController> bgSoundController;
  // Set by the guided tutorial of this scene (before the set-up runs): the scene brings its own
  // player, weapons and zombies, so the set-up stands aside, and kills never win nor pay.
  bool guidedTutorial = false;
  std::vector<ash::Ref<ash::GameObject>> guns;
  std::vector<ash::Template> bulletList;

  // --- HUD (authored) ---
  ash::Ref<ash::Image> healthBar;
  ash::Ref<ash::Text> healthKItText;
  ash::Ref<ash::Text> granadeNO;
  ash::Ref<ash::Button> weapon1, weapon2;
  std::vector<ash::TexturePtr> weaponimage;               // index = WeaponType
  std::vector<ash::Ref<ash::Image>> weaponSelectedList;   // 0 primary, 1 secondary, 2 grenade
  ash::Ref<ash::GameObject> granadePopup, medikitPopup;
  ash::Ref<ash::GameObject> shopPage;
  ash::Ref<ash::GameObject> pauseMenu;
  bool paused = false;  // the pause button's state only
  ash::Ref<ash::Slider> sensitivitySlider;
  ash::Ref<ash::fps::TouchLook> uITouchController;
  ash::Ref<ash::Button> musicbutton, sfxButton;
  std::vector<ash::TexturePtr> imagebuttons;  // 0 off look, 1 on look
  // The HUD's feedback layer (ammunition, hit marker, boss bar ...); told of every zombie the
  // level creates. Optional: without it the level plays the same.
  ash::Ref<LevelHud> levelHud;

  int CurrentWeaponindex() const { return currentWeaponindex; }
  void SetCurrentWeaponindex(int value) { currentWeaponindex = value; }

  ash::Event<int> selectBomb;    // weapon number, after each selection
  ash::Event<> Usehealthboost;   // after a health kit is used while a tutorial runs

  // --- lifecycle ---
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;  // the level set-up
  void FixedUpdate() override;

  // --- LevelReport ---
  ash::GameObject* Player() const override { return player.get(); }
  ash::GameObject* NavigationDestination() const override { return navigationDestination.get(); }
  void ZombieDied(int kind, bool headshot) override { CountZombieDeath(kind, headshot); }
  void AddHeadShot() override { ++noOfHeadShot; }
  void ShowHealthKitCount() override;

  // --- level flow ---
  // One call per zombie death. `kind` (ZombieType, -1 unknown) and `headshot` only feed the
  // trace; counting per kind is the caller's (or CountZombieDeath's).
  void TrySceneChange(int kind = -1, bool headshot = false);
  // Adds 1 to the kind's counter and shows it; a kind outside the list is logged and not counted
  // per kind. Then reports the death like TrySceneChange.
  void CountZombieDeath(int kind, bool headshot = false);
  void InstaniateZomies();
  ash::Routine InstaniateZomiescoroutine();
  ash::Routine SceneChangecoRoutine();
  void TakeCounterValue();
  void BossArrival();
  ash::Routine zombietimescale();
  void Gunsetup();
  void BulletSetup();
  void LoadMenu();
  void RestartMission();
  void UnlockMission(int i);
  // The loss screen: shows looseText, hides the HUD and pauses. Runs once, never after a win.
  void PlayerDied();

  // --- HUD ---
  void SetWeapon(int weaponno);  // 1 primary, 2 secondary, 3 grenade
  void WeaponChange(int currentindex);
  void UseHealthKit();
  void OpenShop();
  void ClosePopup();
  void BackShopGameplay();
  void PauseButtonClicked();
  void Setsensityvity();
  void ChangeMusicState();
  void ChangeSfxState();
  void RefreshHud();  // health-kit count and sound-button looks

  // The spawned zombie of the last spawn (tests and the autoplay read it); empty before.
  ash::Ref<ash::GameObject> lastSpawned;

 private:
  int currentWeaponindex = 0;
  bool weaponChangeSubscribed_ = false;
  ash::Ref<ash::fps::PlayerDamageHandler> playerHealth_;

  const MissionController::LevelObjective* Objective() const;
  void SpawnZombie(MissionController::ZombieType kind);
  ash::GameObject* CreateZombie(MissionController::ZombieType kind, const ash::GameObject& point,
                                const ash::Quat& rotation);
  ash::GameObject* CreateGun(const MissionController::WeaponINfo& info, char slot);
  void GiveWeaponItemAndAmmo(ash::GameObject* gun);
  void ApplyProgressUpdate();
  // Adds the writes that unlock mission i (and open its first level) to `batch`.
  void AddUnlock(ash::PrefsBatch& batch, int i);
  void LoadSceneNamed(const std::string& name);
  void ShowPopupAndPause(const ash::Ref<ash::GameObject>& popup);
  // Gives the button's image sprites[index]; an index outside the list is skipped.
  void SetButtonSprite(const ash::Ref<ash::Button>& button, const std::vector<ash::TexturePtr>& sprites, int index);
  int SpareUnitsOf(const ash::GameObject* gun) const;
  ash::fps::PlayerEventHandler* PlayerEvents() const;

  ash::Ref<ash::GameObject> primaryGun_, secondaryGun_;

  // Scene wiring of a freshly created zombie, by kind (pursuit target, agent, spawn point).
  // Implemented beside the zombie components they touch (Gameplay_zombies.cpp).
  void WireGroundZombie(ash::GameObject& zombie, ash::GameObject& point, bool walkAtOnce);
  void WireDogZombie(ash::GameObject& zombie);
  void WireBoss(ash::GameObject& boss, MissionController::ZombieType kind);
  // Hands the HUD crosshair to the weapon's own crosshair component (Gameplay.cpp).
  void WireGunCrosshair(ash::GameObject& gun);
};
