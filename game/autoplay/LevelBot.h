#pragma once
// The bot that plays a level through the player's own inputs: it drags the look towards the
// nearest live zombie's head, holds fire when on target, reloads when idle, heals when hurt,
// throws a grenade into a crowd, and presses the result screen's menu button after a win. Its
// decisions reach the game through one of the player's devices (bot::Hands).
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/autoplay/BotHands.h"
#include "kits/fps/damage.h"
#include "kits/fps/player.h"

struct LevelResult {
  bool valid = false;
  int mission = 0, level = 0;
  std::string result;  // "won" or "lost"
  int kills = 0, headShots = 0;
  float seconds = 0;
  int gold = 0, cash = 0;
  float damageTaken = 0;
};

class LevelBot : public ash::Component {
 public:
  static inline LevelResult lastResult;  // read by the director when the run ends

  float maxTurnPerFrame = 9;  // degrees: a quick but human-like flick
  float fireCone = 2.5f;      // degrees off the aim point at which the trigger is pulled
  float zoomDistance = 14;    // metres: farther targets are shot through the sights

  void Start() override;
  void Update() override;

 private:
  // A zombie the bot has seen: its damage handler, and what it aims at (the head while it is
  // on, else the chest), looked up once.
  struct Tracked {
    ash::Ref<ash::fps::DamageHandler> health;
    ash::Ref<ash::GameObject> head, torso;
  };
  // The player's parts the bot reads every frame, looked up once per player object.
  struct PlayerParts {
    ash::Ref<ash::GameObject> player;
    ash::Ref<ash::fps::PlayerDamageHandler> health;
    ash::Ref<ash::fps::PlayerLook> look;
    ash::Ref<ash::fps::PlayerEventHandler> events;
    ash::Ref<ash::GameObject> camera;  // "FirstPersonCamera"
  };

  std::vector<const Tracked*> LiveZombies();
  const PlayerParts& Parts(ash::GameObject& player);
  void Aim(const std::vector<const Tracked*>& zombies, float& yawError, float& pitchError, bool& hasTarget);
  void PressButtonNamed(const std::string& path);
  void Finish(const std::string& result);

  float startTime_ = 0;
  bool fireHeld_ = false;
  float nextReload_ = 0;
  float nextHeal_ = 0;
  float nextGrenade_ = 0;
  float grenadeBackAt_ = -1;
  bool done_ = false;
  float pressMenuAt_ = -1;
  float lastHealth_ = -1;
  float damageTaken_ = 0;
  float lastZombieHealth_ = 0;
  float lastProgress_ = 0;
  int stuckCount_ = 0;
  float targetDistance_ = 0;
  float nextZoom_ = 0;
  bot::Hands hands_;
  std::vector<Tracked> tracked_;  // every damage handler seen, in creation order, until gone
  uint64_t objectsSeen_ = 0;      // World::objectsCreated() when tracked_ was last brought up to date
  PlayerParts parts_;
  // The store's grenade and health-kit counts only fall during a level (the bot never shops),
  // so once one reads none it is not asked again.
  bool noGrenades_ = false, noHealthKits_ = false;
};
