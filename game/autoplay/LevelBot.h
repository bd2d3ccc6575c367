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
  std::vector<ash::fps::DamageHandler*> LiveZombies();
  void Aim(const std::vector<ash::fps::DamageHandler*>& zombies, float& yawError, float& pitchError, bool& hasTarget);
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
  std::vector<ash::Ref<ash::fps::DamageHandler>> handlers_;  // every damage handler seen, until gone
  uint64_t objectsSeen_ = 0;  // World::objectsCreated() when handlers_ was last brought up to date  // the device the decisions go through (--autoplay-device)
};
