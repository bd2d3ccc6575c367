#pragma once
// Every preference key of the game. Most keys are the title GAME_NAME followed directly by a
// fixed word; the families (per mission, per weapon, per quest) are built by the helpers below
// from these same fields, so a key is spelt in exactly one place. The strings name stored data:
// they are reproduced byte for byte, odd letters and spaces included, and must never change.
//
// The fields are inline statics, initialised once in declaration order (each may use the ones
// above it). Any global defined after including this header is initialised after them.
#include <array>
#include <string>

class Utility {
 public:
  static inline const std::string GAME_NAME = "Ashgrave";
  static inline const std::string GOLD = GAME_NAME + "gold";          // int, default 0
  static inline const std::string CASH = GAME_NAME + "CASH";          // int, default 0
  static inline const std::string MISSION_NO = GAME_NAME + "mission_No";  // family prefix
  static inline const std::string LAST_STATE = GAME_NAME + "Last_State";  // reserved
  static inline const std::string COMPLETE = GAME_NAME + "Complete";      // reserved
  static inline const std::string FAILED = GAME_NAME + "Failed";          // reserved
  static inline const std::string Sound = GAME_NAME + "Sound";        // int 0/1, default 1
  static inline const std::string Music = GAME_NAME + "Music";        // int 0/1, default 1
  static inline const std::string SPLASH = "Splash";                   // reserved
  static inline const std::string MAP_MENU = "MainMenu";               // reserved
  static inline const std::string LEVEL_OBJECTIVE = "level_Objective"; // reserved
  static inline const std::string SHOP = "Shop";                       // reserved
  static inline const std::string GAME_PLAY = "GamePlay";              // reserved
  static inline const std::string EQUIPMENT = "Equipment";             // reserved
  static inline const std::string LEVEL_TASK = "LevelTask";            // reserved
  static inline const std::string TASK_COMPLETE = "Task Complete";     // reserved
  static inline const std::string AUDIO = GAME_NAME + "AUDIO";         // reserved
  static inline const std::string MUSIC = GAME_NAME + "MUSIC";         // reserved
  static inline const std::string WEAPON = "weapon";                   // reserved
  static inline const std::string GUN = "GUN";                         // weapon code prefix
  static inline const std::string GUN1 = "GUN1";
  static inline const std::string GUN2 = "GUN2";
  static inline const std::string GUN3 = "GUN3";
  static inline const std::string GUN4 = "GUN4";
  static inline const std::string GUN5 = "GUN5";
  // Weapon names shown to the player, indexed by MissionController::WeaponType.
  static inline const std::array<std::string, 5> NAMEGUN = {"DL-44", "SMG-50", "SRM-7", "Rk-4", "RAGE_FLAME"};
  static inline const std::string GRANADE = "granade";                 // int, default 0
  static inline const std::string HEALTHKIT = "healthKit";             // int, default 0
  static inline const std::string UPDATE = "UPDATE";                   // weapon level suffix
  static inline const std::string SENSITIVITY = GAME_NAME + "SENSITYVITY";  // float, default 0.1
  static inline const std::string LAST_UNLOCKED_MISSION = GAME_NAME + "LAstUNlocked_mission";  // reserved
  static inline const std::string LAST_UNLOCKED_LEVEL = "LastUnlockedLevel";  // current level suffix
  static inline const std::string GAMECOMPLETE = GAME_NAME + "GameComplete";  // reserved
  static inline const std::string Firsttime = GAME_NAME + "Firsttime";        // int, default 0
  static inline const std::string SELECTEDCHARACTER = "SELECTEDCHARACTER";  // int 0/1, default 0: the online character
  static inline const std::string FirstInstall = GAME_NAME + "Firstinstall";  // reserved
  static inline const std::string POINTS = GAME_NAME + "POINTS";              // reserved
  static inline const std::string ISCOMPLETED = GAME_NAME + "ISCOMPLETED";    // mission completed suffix
  static inline const std::string PRIMARYWEAPON = GAME_NAME + "PRIMARYWEAPON";      // string, default "GUN"
  static inline const std::string SECONDARYWEAPON = GAME_NAME + "SECONDARYWEAPON";  // string, default "GUN"
  static inline const std::string ISUNLOCKED = GAME_NAME + "isunlocked";            // reserved
  static inline const std::string STATUS = "status";                  // weapon status suffix
  static inline const std::string Quest = "Quest";                    // quest family prefix
  static inline const std::string Quest1 = "Quest1";
  static inline const std::string Quest2 = "Quest2";
  static inline const std::string Quest3 = "Quest3";
  static inline const std::string Quest4 = "Quest4";
  static inline const std::string Quest5 = "Quest5";
  static inline const std::string Quest6 = "Quest6";
  static inline const std::string NoOfZombiesKill = "zombiekillno";                 // int, default 0
  static inline const std::string NoofHeadshotIn1LevelHighest = "HeadShotNoin1level";  // int, default 0
  static inline const std::string NoOfBossZombie = "No of BossZombie";              // int, default 0
  static inline const std::string TUTORIALCOMPLETE = GAME_NAME + "TUTORIALCOMPLETE";  // int, default 0
  static inline const std::string QUALITY = GAME_NAME + "QUALITY";  // int, absent = chosen by device memory
  static inline const std::string NETWORKPLAYERNAME = GAME_NAME + "NetworkPlayerName";  // reserved

  // Weapon-stat maxima; nothing reads them.
  static constexpr int MAXDAMAGE = 20;
  static constexpr float MAXACCURACY = 3.0f;
  static constexpr int MAXCAPACITY = 50;
  static constexpr float MaxFireRate = 0.05f;

  // Key families. Mission numbers are 1-based; weapon numbers are WeaponType + 1 (1..5); quest
  // numbers 1..6. Numbers are written in decimal without leading zeros. Each family keeps its
  // own order: the number comes last in the unlocked key and first in the other two.
  static std::string MissionUnlockedKey(int missionNo);   // "Ashgravemission_No3": int, 1 = choosable
  static std::string CurrentLevelKey(int missionNo);      // "3LastUnlockedLevel": int, 1-based, 0 = never opened
  static std::string MissionCompletedKey(int missionNo);  // "3AshgraveISCOMPLETED": int, 1 = every level won
  static std::string WeaponCode(int weaponNo);            // "GUN2": what the primary/secondary keys hold
  static std::string WeaponLevelKey(int weaponNo);        // "GUN2UPDATE": int, index into the level table
  static std::string WeaponStatusKey(int weaponNo);       // "GUN2status": int, WeaponStatus value
  static std::string QuestKey(int questNo);               // "Quest4": int, 0 / 1 achieved / 2 reward taken

  // The type the game reads a key as ("int", "float", "string"), for the keys above that hold
  // data and the families (missions 1..99, weapons 1..5, quests 1..6) and the rate check's
  // "sysString"; null for a key the game does not read. A value of another type reads as the
  // default, so tools refuse to write one.
  static const char* KnownKeyType(const std::string& key);
};
