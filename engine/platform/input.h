#pragma once
// Input: one pointer model for the interface and the look pad, axes and bindable actions.
//
// Devices (the SDL window: mouse, multi-touch, keyboard, game controllers) and injections (tests,
// bots) both push InputEvents into the InputSystem's queue; the queue is drained in the world's
// Input phase, before Update, in order. So an injected click goes through exactly the same path
// as a real one: pointer down/up reach the InterfaceSystem (buttons, sliders, toggles), key and
// button changes reach the bindings.
//
// Typing: while a text field has the keyboard (InterfaceSystem::focusedField), typed text and
// the editing keys go to it, and key presses do not reach the action bindings (typing "p" in a
// form does not pause the game); releases still do, so nothing stays held.
//
// Screen points are pixels with the origin at the bottom-left corner, y up (like
// WorldToScreenPoint). Pointer ids: 0 the mouse's left button (and the default for injections),
// 1.. fingers, kGamepadPointer the gamepad's cursor.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"

namespace ash {

class InterfaceSystem;

struct InputEvent {
  enum class Type {
    PointerDown, PointerMove, PointerUp, PointerCancel,  // id, position
    MouseMotion,    // position, delta (pixels, y up)
    MouseButton,    // code: 0 left, 1 right, 2 middle; down
    MouseWheel,     // value: notches, positive away from the player
    Key,            // code: SDL scancode; down
    GamepadButton,  // code: SDL game-controller button; down
    GamepadAxis,    // code: SDL game-controller axis; value [-1, 1] (triggers [0, 1])
    Axis,           // name; value added to the axis for one frame
    Action,         // name; down (held until an up)
    FocusLost,      // every held key, button and pointer is released
    Text,           // name: UTF-8 text typed (SDL text input), for the focused text field
    TextEdit,       // code: SDL scancode of an editing key pressed or repeating (Backspace, Return)
  };
  Type type = Type::PointerDown;
  int id = 0;
  int code = 0;
  bool down = false;
  float value = 0;
  glm::vec2 position{0, 0};
  glm::vec2 delta{0, 0};
  std::string name;
};

// A held pointer as the game sees it this frame.
struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };
  int fingerId = 0;
  glm::vec2 position{0, 0};       // screen pixels, bottom-left origin
  glm::vec2 deltaPosition{0, 0};  // since last frame
  Phase phase = Phase::Began;
  bool overInterface = false;     // the press began on an interface element (it is the widget's)
};

// What activates an action.
struct InputBinding {
  enum class Kind { Key, MouseButton, GamepadButton, GamepadAxis };
  Kind kind = Kind::Key;
  int code = 0;  // scancode, mouse button (0 left, 1 right, 2 middle), controller button or axis
  std::string Describe() const;
};

class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;
  static InputSystem& Of(World& w) { return w.GetOrAddSystem<InputSystem>(); }
  static InputSystem* current() { return current_; }  // the most recently created live one

  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  void Input() override;

  // Tuning.
  float mouseSensitivity = 0.1f;       // "Mouse X"/"Mouse Y" units per pixel of mouse motion
  // Look units per second of unscaled time at full right-stick deflection, the same at any frame
  // rate: 120 turns like 1200 pixels of mouse motion a second, 240 degrees a second at the
  // first-person kit's default look sensitivity (a half turn in under a second).
  float gamepadLookSpeed = 120.0f;
  float gamepadLookExponent = 2.0f;    // response curve of the look stick (1 linear; >1 finer near the centre)
  float gamepadCursorSpeed = 900.0f;   // pixels per second at full left-stick deflection
  float stickDeadZone = 0.2f;          // [0, 1): radial, of the stick's deflection length

  // The right stick as a look rate, each axis in [-1, 1] of full speed (x right, y down as the
  // stick reports it): ShapeStick with the dead zone and the look exponent.
  glm::vec2 LookStick() const;

  // State read through Input::.
  float Axis(const std::string& name) const;
  bool ActionHeld(const std::string& action) const;
  bool ActionDown(const std::string& action) const;
  bool ActionUp(const std::string& action) const;
  bool KeyHeld(int scancode) const;
  bool KeyDown(int scancode) const;
  bool MouseHeld(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
  bool MouseDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
  bool MouseUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }
  glm::vec2 mousePosition() const { return mousePosition_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool gamepadCursorVisible() const { return cursorVisible_; }
  glm::vec2 gamepadCursor() const { return cursor_; }

  std::unordered_map<std::string, std::vector<InputBinding>> bindings;
  void SetDefaultBindings();

  bool cursorLocked = false;  // the window applies it (relative mouse mode)
  // Liveness token for the window front end, which may outlive the world.
  std::weak_ptr<int> lifetime() const { return lifetime_; }

 private:
  struct ActionState {
    bool injected = false;
    bool held = false, wasHeld = false, down = false, up = false;
  };
  struct Source {  // a key, button or trigger that bindings refer to
    bool held = false;
    bool blocked = false;  // a mouse press that began on the interface: no actions
  };
  static uint64_t SourceKey(InputBinding::Kind kind, int code) { return (uint64_t(kind) << 32) | uint32_t(code); }
  void Handle(const InputEvent& e);
  void SourceChanged(InputBinding::Kind kind, int code, bool held, bool blocked = false);
  void PointerDown(int id, glm::vec2 p);
  void PointerMove(int id, glm::vec2 p);
  void PointerUp(int id, glm::vec2 p, bool cancel);
  void ReleaseEverything();
  void FeedGui();

  static InputSystem* current_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  World& world_;
  InterfaceSystem& ui_;
  std::vector<InputEvent> queue_, draining_;
  std::unordered_map<std::string, ActionState> actions_;
  std::unordered_map<uint64_t, Source> sources_;
  std::unordered_map<std::string, float> frameAxes_;  // injected, this frame
  std::unordered_map<int, bool> keyDown_;
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
  glm::vec2 mousePosition_{0, 0}, mouseDelta_{0, 0};
  float wheel_ = 0;
  float gamepadAxes_[8] = {};
  std::vector<Touch> touches_;
  glm::vec2 cursor_{640, 360};
  bool cursorVisible_ = false;
  mutable std::vector<std::string> warnedAxes_;
};

// A stick's deflection as the game uses it: nothing while its length is within the radial dead
// zone (so a diagonal push is never cut to one axis, and a worn stick's drift reads 0), then the
// travel past it rescaled to (0, 1] — no jump at the edge — and raised to `exponent`. The
// direction is kept; the length is at most 1. `deadZone` in [0, 1), `exponent` > 0.
glm::vec2 ShapeStick(glm::vec2 raw, float deadZone, float exponent);

// Static access to the current InputSystem. Without one, reads give 0/false and
// injections are dropped with a log line saying how to attach one.
class Input {
 public:
  static constexpr int kMousePointer = 0;
  static constexpr int kGamepadPointer = 100;

  // "Mouse X", "Mouse Y" (look; mouse motion, right stick), "Horizontal", "Vertical" (WASD,
  // arrows, left stick; [-1, 1]), "Mouse ScrollWheel".
  static float GetAxis(const std::string& name);
  // Actions: "Fire", "Reload", "Zoom", "Weapon1", "Weapon2", "Weapon3", "HealthKit", "Pause"
  // (defaults in the README) and any the game binds.
  static bool GetButton(const std::string& action);
  static bool GetButtonDown(const std::string& action);
  static bool GetButtonUp(const std::string& action);
  // Keys by SDL name ("R", "Escape", "Left Shift" ...).
  static bool GetKey(const std::string& keyName);
  static bool GetKeyDown(const std::string& keyName);
  static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  // Every held pointer (mouse left button as finger 0, fingers, gamepad cursor, injected).
  static int touchCount();
  static Touch GetTouch(int index);

  // Bindings (replace or extend the defaults). False when the name is not known to SDL.
  static bool BindKey(const std::string& action, const std::string& keyName);
  static bool BindMouseButton(const std::string& action, int button);
  static bool BindGamepadButton(const std::string& action, const std::string& buttonName);  // "a", "start" ...
  static bool BindGamepadAxis(const std::string& action, const std::string& axisName);      // "righttrigger" ...
  static void ClearBindings(const std::string& action);

  static void SetCursorLocked(bool locked);

  // --- injection (tests, bots); handled in the next Input phase like device events ---
  static void InjectPointerDown(glm::vec2 screenPoint, int pointerId = kMousePointer);
  static void InjectPointerMove(glm::vec2 screenPoint, int pointerId = kMousePointer);
  static void InjectPointerUp(glm::vec2 screenPoint, int pointerId = kMousePointer);
  static void InjectClick(glm::vec2 screenPoint, int pointerId = kMousePointer);  // down then up
  static void InjectAxis(const std::string& axis, float value);  // added to the axis for one frame
  static void InjectAction(const std::string& action, bool down);  // held from down to up
  static void InjectKey(const std::string& keyName, bool down);    // as the keyboard would
  static void InjectText(const std::string& utf8);                 // typed text, as SDL text input
  static void InjectTextKey(const std::string& keyName);           // "Backspace" or "Return" while typing
  static void Inject(InputEvent e);
};

}  // namespace ash
