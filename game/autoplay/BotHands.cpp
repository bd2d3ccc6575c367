#include "game/autoplay/BotHands.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/ui/interface.h"

using namespace ash;

namespace bot {

namespace {

constexpr int kFireFinger = 3;  // the look pad's finger is another one: both can be down at once
constexpr int kTapFinger = 4;

// One event as the window would send it for a device's button, key or axis.
void Send(InputEvent::Type type, int code, bool down, float value = 0) {
  InputEvent e;
  e.type = type;
  e.code = code;
  e.down = down;
  e.value = value;
  Input::Inject(e);
}
void GamepadButton(int button, bool down) { Send(InputEvent::Type::GamepadButton, button, down); }
void GamepadAxis(int axis, float value) { Send(InputEvent::Type::GamepadAxis, axis, false, value); }
void MouseButton(int button, bool down) { Send(InputEvent::Type::MouseButton, button, down); }

// The HUD button a finger presses for each action.
const std::map<std::string, std::string>& TouchButtons() {
  static const std::map<std::string, std::string> m{{"Reload", "Reload"},         {"Zoom", "Zoom"},
                                                    {"Weapon1", "Weapon1"},       {"Weapon2", "Weapon2"},
                                                    {"Weapon3", "GrenadeButton"}, {"HealthKit", "HealthKit"}};
  return m;
}

const std::map<std::string, std::string>& Keys() {
  static const std::map<std::string, std::string> m{{"Reload", "R"}, {"Zoom", "Z"},      {"Weapon1", "1"},
                                                    {"Weapon2", "2"}, {"Weapon3", "3"}, {"HealthKit", "H"}};
  return m;
}

const std::map<std::string, int>& PadButtons() {
  static const std::map<std::string, int> m{{"Reload", SDL_CONTROLLER_BUTTON_X},
                                            {"Weapon1", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                            {"Weapon2", SDL_CONTROLLER_BUTTON_DPAD_UP},
                                            {"Weapon3", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                                            {"HealthKit", SDL_CONTROLLER_BUTTON_Y}};
  return m;
}

}  // namespace

std::optional<Device> ParseDevice(const std::string& name) {
  for (Device d : {Device::Actions, Device::KeyboardMouse, Device::Gamepad, Device::Touch})
    if (name == DeviceName(d)) return d;
  return std::nullopt;
}

const char* DeviceName(Device d) {
  switch (d) {
    case Device::Actions: return "actions";
    case Device::KeyboardMouse: return "keyboard";
    case Device::Gamepad: return "gamepad";
    case Device::Touch: return "touch";
  }
  return "?";
}

void Hands::Look(World& w, glm::vec2 pixels) {
  switch (device) {
    case Device::Actions:
      if (pixels.x != 0) Input::InjectAxis("Mouse X", pixels.x * 0.1f);
      if (pixels.y != 0) Input::InjectAxis("Mouse Y", pixels.y * 0.1f);
      break;
    case Device::KeyboardMouse:
      if (pixels != glm::vec2(0)) {
        InputEvent e;
        e.type = InputEvent::Type::MouseMotion;
        e.position = Canvas::screenSize * 0.5f;  // the pointer stays on the crosshair
        e.delta = pixels;
        Input::Inject(e);
      }
      break;
    case Device::Gamepad: {
      // The stick turns at a rate (speed x shaped deflection x frame time): ask for the rate that
      // turns this frame as far as wanted, at most full speed in the wanted direction, and
      // deflect the stick so the game's dead zone and response curve give that rate.
      InputSystem* in = InputSystem::current();
      const float dt = std::max(1e-4f, w.time.unscaledDeltaTime > 0 ? w.time.unscaledDeltaTime : 1.0f / 60.0f);
      const float fullUnits = in ? in->gamepadLookSpeed * dt : 1.0f;  // look units this frame at full deflection
      const float unitsPerPixel = in ? in->mouseSensitivity : 0.1f;
      glm::vec2 rate = pixels * unitsPerPixel / fullUnits;  // x right, y up; 1 = full speed
      const float wanted = glm::length(rate);
      glm::vec2 stick{0};
      if (wanted > 1e-6f) {
        rate /= wanted;  // the direction
        const float dead = in ? in->stickDeadZone : 0.2f;
        const float exponent = in ? in->gamepadLookExponent : 1.0f;
        const float deflection = dead + (1 - dead) * std::pow(std::min(wanted, 1.0f), 1.0f / exponent);
        stick = glm::vec2(rate.x, -rate.y) * std::min(deflection, 1.0f);  // the stick's y is down-positive
      }
      if (stick.x != stick_.x) GamepadAxis(SDL_CONTROLLER_AXIS_RIGHTX, stick.x);
      if (stick.y != stick_.y) GamepadAxis(SDL_CONTROLLER_AXIS_RIGHTY, stick.y);
      stick_ = stick;
      break;
    }
    case Device::Touch: lookFinger_.Drag(w, pixels); break;
  }
}

void Hands::Tap(World& w, const std::string& action) {
  switch (device) {
    case Device::Actions:
      Input::InjectAction(action, true);
      Input::InjectAction(action, false);
      break;
    case Device::KeyboardMouse:
      if (action == "Zoom") {
        MouseButton(1, true);
        MouseButton(1, false);
      } else if (auto it = Keys().find(action); it != Keys().end()) {
        Input::InjectKey(it->second, true);
        Input::InjectKey(it->second, false);
      }
      break;
    case Device::Gamepad:
      if (action == "Zoom") {
        GamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
        GamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
      } else if (auto it = PadButtons().find(action); it != PadButtons().end()) {
        GamepadButton(it->second, true);
        GamepadButton(it->second, false);
      }
      break;
    case Device::Touch:
      if (auto it = TouchButtons().find(action); it != TouchButtons().end())
        if (Button* b = PressableButton(w, it->second)) Input::InjectClick(ScreenCenterOf(*b->rect()), kTapFinger);
      break;
  }
}

void Hands::Fire(World& w, bool down) {
  if (down == fireDown_) return;
  switch (device) {
    case Device::Actions: Input::InjectAction("Fire", down); break;
    case Device::KeyboardMouse: MouseButton(0, down); break;
    case Device::Gamepad: GamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? 1.0f : 0.0f); break;
    case Device::Touch:
      if (down) {
        Button* b = PressableButton(w, "Fire");
        if (!b) return;  // no FIRE button on screen: nothing is held
        firePoint_ = ScreenCenterOf(*b->rect());
        Input::InjectPointerDown(firePoint_, kFireFinger);
      } else {
        Input::InjectPointerUp(firePoint_, kFireFinger);
      }
      break;
  }
  fireDown_ = down;
}

void Hands::Release(World& w) {
  Fire(w, false);
  if (device == Device::Gamepad && stick_ != glm::vec2(0)) Look(w, glm::vec2(0));
  lookFinger_.Lift();
}

}  // namespace bot
