#pragma once
// How a bot's decisions reach the game: through one of the player's devices. The level bot
// decides what to do (turn so far, pull the trigger, reload, zoom, change weapon, heal); the
// hands turn that into the events that device makes — mouse motion and keys, a game controller's
// stick, triggers and buttons, or fingers on the look pad and the HUD buttons — so a run proves
// the level can be played that way.
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "game/autoplay/BotInput.h"

namespace bot {

enum class Device {
  Actions,        // the named actions directly (the default; device-independent)
  KeyboardMouse,  // mouse motion, left/right mouse buttons, number keys, R, H
  Gamepad,        // right stick, right/left triggers, X, Y, D-pad
  Touch,          // the look pad and the HUD's FIRE, RELOAD, ZOOM, weapon and +HP buttons
};

// "actions", "keyboard", "gamepad", "touch"; nothing for any other name.
std::optional<Device> ParseDevice(const std::string& name);
const char* DeviceName(Device d);

class Hands {
 public:
  static inline Device device = Device::Actions;  // chosen on the command line

  // Turns the view by the equivalent of `pixels` of mouse motion (x right, y up) this frame.
  // Call it every frame the bot plays (zero when it does not turn): a stick stays where it is
  // put, so it must be let go.
  void Look(ash::World& w, glm::vec2 pixels);
  // Presses and releases the control of `action` once: "Reload", "Zoom", "Weapon1".."Weapon3",
  // "HealthKit".
  void Tap(ash::World& w, const std::string& action);
  // Holds or lets go of the trigger.
  void Fire(ash::World& w, bool down);
  // Lets go of everything held (the level ended).
  void Release(ash::World& w);

 private:
  LookPadFinger lookFinger_;
  bool fireDown_ = false;
  glm::vec2 firePoint_{0};
  glm::vec2 stick_{0};
};

}  // namespace bot
