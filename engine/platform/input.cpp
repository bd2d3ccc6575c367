/*
 * Turns queued device and injected events into per-frame input state: touches, mouse and key
 * edges, axes and named actions. Input() resets last frame's edges, drains the queue through
 * Handle, moves the gamepad cursor and hands the pointer to the Gui. Keys, buttons and triggers go
 * through SourceChanged, which recomputes the actions bound to them, while pointers go to the
 * interface and are tracked as touches. The static Input functions work on whichever InputSystem
 * is current, so reads reflect the last drain and injected events show up after the next one.
 */
#include "engine/platform/input.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/interface.h"

namespace ash {

InputSystem* InputSystem::current_ = nullptr;

namespace {
constexpr int kGamepadA = SDL_CONTROLLER_BUTTON_A;

const char* MouseName(int b) { return b == 0 ? "left mouse button" : b == 1 ? "right mouse button" : "middle mouse button"; }
}  // namespace

std::string InputBinding::Describe() const {
  switch (kind) {
    case Kind::Key: return SDL_GetScancodeName(SDL_Scancode(code));
    case Kind::MouseButton: return MouseName(code);
    case Kind::GamepadButton: {
      const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(code));
      return std::string("gamepad ") + (n ? n : "?");
    }
    case Kind::GamepadAxis: {
      const char* n = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(code));
      return std::string("gamepad ") + (n ? n : "?");
    }
  }
  return "?";
}

// Takes over as the current system from any earlier one. The mouse and the gamepad cursor start at
// the screen centre, so Canvas::screenSize is read here, at construction.
InputSystem::InputSystem(World& world) : world_(world), ui_(InterfaceSystem::Of(world)) {
  current_ = this;
  SetDefaultBindings();
  mousePosition_ = cursor_ = Canvas::screenSize * 0.5f;
}

InputSystem::~InputSystem() {
  // A newer system may have replaced this one as current; clearing unconditionally would cut the
  // static reads off from it.
  if (current_ == this) current_ = nullptr;
}

// Drops custom bindings too, since the whole map is cleared first. The entries of one action are
// alternatives: a single held source is enough to hold it.
void InputSystem::SetDefaultBindings() {
  bindings.clear();
  auto key = [&](const char* action, SDL_Scancode sc) { bindings[action].push_back({InputBinding::Kind::Key, int(sc)}); };
  auto mouse = [&](const char* action, int b) { bindings[action].push_back({InputBinding::Kind::MouseButton, b}); };
  auto pad = [&](const char* action, SDL_GameControllerButton b) {
    bindings[action].push_back({InputBinding::Kind::GamepadButton, int(b)});
  };
  auto trigger = [&](const char* action, SDL_GameControllerAxis a) {
    bindings[action].push_back({InputBinding::Kind::GamepadAxis, int(a)});
  };
  mouse("Fire", 0);
  key("Fire", SDL_SCANCODE_LCTRL);
  trigger("Fire", SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  key("Reload", SDL_SCANCODE_R);
  pad("Reload", SDL_CONTROLLER_BUTTON_X);
  mouse("Zoom", 1);
  key("Zoom", SDL_SCANCODE_Z);
  trigger("Zoom", SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  key("Weapon1", SDL_SCANCODE_1);
  pad("Weapon1", SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  key("Weapon2", SDL_SCANCODE_2);
  pad("Weapon2", SDL_CONTROLLER_BUTTON_DPAD_UP);
  key("Weapon3", SDL_SCANCODE_3);
  key("Weapon3", SDL_SCANCODE_G);
  pad("Weapon3", SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  key("HealthKit", SDL_SCANCODE_H);
  key("HealthKit", SDL_SCANCODE_4);
  pad("HealthKit", SDL_CONTROLLER_BUTTON_Y);
  key("Pause", SDL_SCANCODE_ESCAPE);
  key("Pause", SDL_SCANCODE_P);
  pad("Pause", SDL_CONTROLLER_BUTTON_START);
}

// --- per frame ---

void InputSystem::Input() {
  // Edges last from one Input() call to the next; held is kept, because the next change is
  // compared with it.
  for (auto& [_, a] : actions_) a.down = a.up = false;
  keyDown_.clear();
  for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
  // A finished touch stays in the list for the frame it ended in, so the game can see Ended or
  // Canceled, and is removed here at the start of the next.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = Touch::Phase::Stationary;
    t.deltaPosition = {0, 0};
  }
  mouseDelta_ = {0, 0};
  wheel_ = 0;
  frameAxes_.clear();

  // Events pushed while handling (a click handler that injects) wait for the next frame.
  draining_.swap(queue_);
  // After the swap this is the vector emptied by the previous drain, so both buffers keep their
  // storage from frame to frame.
  queue_.clear();
  for (const InputEvent& e : draining_) Handle(e);
  draining_.clear();

  // The gamepad cursor follows the left stick.
  const float dt = std::min(world_.time.unscaledDeltaTime, 0.1f);
  // SDL reports stick y downwards while screen points run upwards, hence the minus sign.
  glm::vec2 stick{gamepadAxes_[SDL_CONTROLLER_AXIS_LEFTX], -gamepadAxes_[SDL_CONTROLLER_AXIS_LEFTY]};
  // The raw deflection sets the speed: full right at 900 pixels a second and dt 1/60 moves the
  // cursor 15 pixels. The 0.1 s cap on dt limits that push to 90 pixels after a long frame.
  if (glm::length(stick) > stickDeadZone) {
    cursorVisible_ = true;
    cursor_ = glm::clamp(cursor_ + stick * gamepadCursorSpeed * dt, glm::vec2(0), Canvas::screenSize);
    // While the gamepad pointer is down the cursor drags it along, so a held widget gets moves
    // from the stick just as from a mouse.
    for (const Touch& t : touches_)
      if (t.fingerId == Input::kGamepadPointer) {
        PointerMove(Input::kGamepadPointer, cursor_);
        break;
      }
  }
  // The interface's virtual cursor counts y from the top, so the value is flipped on the way out.
  if (cursorVisible_) ui_.virtualCursor = glm::vec2(cursor_.x, Canvas::screenSize.y - cursor_.y);
  else ui_.virtualCursor.reset();
  FeedGui();
}

// Gives the Gui one pointer: the live touch that was pressed first, or the mouse position with the
// pointer up when nothing is pressed. It runs after the drain and the cursor move so that it sees
// this frame's state.
void InputSystem::FeedGui() {
  glm::vec2 p = mousePosition_;
  bool down = false;
  for (const Touch& t : touches_)
    if (t.phase != Touch::Phase::Ended && t.phase != Touch::Phase::Canceled) {
      p = t.position;
      down = true;
      break;
    }
  Gui::pointer = {p.x, Canvas::screenSize.y - p.y};
  Gui::pointerDown = down;
}

void InputSystem::Handle(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::PointerDown: PointerDown(e.id, e.position); break;
    case T::PointerMove: PointerMove(e.id, e.position); break;
    case T::PointerUp: PointerUp(e.id, e.position, false); break;
    case T::PointerCancel: PointerUp(e.id, e.position, true); break;
    case T::MouseMotion:
      // Motion updates the hover position and the summed delta but no touch; dragging a held
      // pointer takes PointerMove events.
      mousePosition_ = e.position;
      mouseDelta_ += e.delta;
      cursorVisible_ = false;
      break;
    case T::MouseButton:
      // The code indexes three-element arrays, so other buttons are ignored.
      if (e.code < 0 || e.code > 2) break;
      // Comparing with the held state drops repeated downs and ups. A press and release drained in
      // the same frame set both edges and leave the button not held.
      if (e.down && !mouseHeld_[e.code]) mouseDown_[e.code] = true;
      if (!e.down && mouseHeld_[e.code]) mouseUp_[e.code] = true;
      mouseHeld_[e.code] = e.down;
      // A left press that went to a widget is not also a shot.
      SourceChanged(InputBinding::Kind::MouseButton, e.code, e.down,
                    e.down && e.code == 0 && ui_.PointerPressedOnInterface(Input::kMousePointer));
      break;
    case T::MouseWheel: wheel_ += e.value; break;
    case T::Key:
      if (e.down && ui_.focusedField()) break;  // typing into a field: no actions
      // Key repeats arrive as further downs and must not count as new presses. The test has to
      // come before SourceChanged, which marks the key as held.
      if (e.down && !KeyHeld(e.code)) keyDown_[e.code] = true;
      SourceChanged(InputBinding::Kind::Key, e.code, e.down);
      break;
    case T::GamepadButton:
      cursorVisible_ = true;
      SourceChanged(InputBinding::Kind::GamepadButton, e.code, e.down);
      // Button A also acts as a press at the gamepad cursor, in addition to any action bound to
      // it.
      if (e.code == kGamepadA) {
        if (e.down) PointerDown(Input::kGamepadPointer, cursor_);
        else PointerUp(Input::kGamepadPointer, cursor_, false);
      }
      break;
    case T::GamepadAxis: {
      if (e.code < 0 || e.code >= 8) break;
      // A NaN or infinite reading is stored as 0, so it cannot spread into the cursor position or
      // the look axes.
      gamepadAxes_[e.code] = std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
      const bool isTrigger = e.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      if (isTrigger) {  // pressed past half-way, released below 0.4 (no chatter around the edge)
        // The first event of a trigger creates its entry as released. A value of 0.45 then changes
        // nothing either way: a released trigger stays released and a held one stays held.
        const Source& s = sources_[SourceKey(InputBinding::Kind::GamepadAxis, e.code)];
        const bool held = s.held ? e.value > 0.4f : e.value > 0.5f;
        if (held != s.held) SourceChanged(InputBinding::Kind::GamepadAxis, e.code, held);
      }
      break;
    }
    // Several injections to one axis in a frame add up. Even a value of 0 registers the name,
    // which keeps Axis from warning about it.
    case T::Axis: frameAxes_[e.name] += e.value; break;
    case T::Action: {
      ActionState& a = actions_[e.name];
      // The injected flag is one more source beside the bindings. Injecting an up for "Fire" while
      // left Ctrl is held therefore leaves the action held and raises no up edge.
      a.injected = e.down;
      const bool held = e.down || [&] {
        auto it = bindings.find(e.name);
        if (it == bindings.end()) return false;
        for (const InputBinding& b : it->second) {
          auto s = sources_.find(SourceKey(b.kind, b.code));
          if (s != sources_.end() && s->second.held && !s->second.blocked) return true;
        }
        return false;
      }();
      if (held && !a.held) a.down = true;
      if (!held && a.held) a.up = true;
      a.held = held;
      break;
    }
    case T::FocusLost: ReleaseEverything(); break;
    case T::Text:
      // Text typed while no field has the focus is dropped.
      if (InputField* f = ui_.focusedField()) f->Insert(e.name);
      break;
    case T::TextEdit:
      if (InputField* f = ui_.focusedField()) {
        if (e.code == SDL_SCANCODE_BACKSPACE) f->Backspace();
        else if (e.code == SDL_SCANCODE_RETURN || e.code == SDL_SCANCODE_KP_ENTER) f->Return();
      }
      break;
  }
}

// Stores the new state of one source, then recomputes the actions that list it from all their
// sources. With the left mouse button and left Ctrl both holding "Fire", letting go of one gives
// no up edge; that comes with the last release.
void InputSystem::SourceChanged(InputBinding::Kind kind, int code, bool held, bool blocked) {
  Source& src = sources_[SourceKey(kind, code)];
  src.held = held;
  // A block lasts for one press: the release clears it, so the next press counts again unless it
  // too lands on a widget.
  src.blocked = held && blocked;
  for (auto& [name, list] : bindings) {
    bool uses = false;
    for (const InputBinding& b : list) uses = uses || (b.kind == kind && b.code == code);
    if (!uses) continue;
    ActionState& a = actions_[name];
    // An injected hold survives changes of the real sources until an Action event with down false
    // ends it.
    bool now = a.injected;
    for (const InputBinding& b : list) {
      auto s = sources_.find(SourceKey(b.kind, b.code));
      if (s != sources_.end() && s->second.held && !s->second.blocked) now = true;
    }
    // Edges come from the change of the combined state, so a second source pressed during a hold
    // does not fire the action again.
    if (now && !a.held) a.down = true;
    if (!now && a.held) a.up = true;
    a.held = now;
  }
}

// Releases go through the normal paths, so actions, mouse buttons and touches get their up edges
// or Canceled phase. Actions held by injection stay held.
void InputSystem::ReleaseEverything() {
  std::vector<uint64_t> held;
  for (auto& [k, s] : sources_)
    if (s.held) held.push_back(k);
  // Undoes SourceKey: the kind is in the upper 32 bits and the code in the lower. Mouse button 2
  // has kind 1, so key 0x100000002 splits back into 1 and 2.
  for (uint64_t k : held) SourceChanged(InputBinding::Kind(k >> 32), int(uint32_t(k)), false);
  for (int b = 0; b < 3; ++b) {
    if (mouseHeld_[b]) mouseUp_[b] = true;
    mouseHeld_[b] = false;
  }
  std::fill(std::begin(gamepadAxes_), std::end(gamepadAxes_), 0.0f);
  std::vector<int> ids;
  for (const Touch& t : touches_)
    if (t.phase != Touch::Phase::Ended && t.phase != Touch::Phase::Canceled) ids.push_back(t.fingerId);
  // The position is unused when cancelling; the touch keeps its last one.
  for (int id : ids) PointerUp(id, {0, 0}, true);
}

void InputSystem::PointerDown(int id, glm::vec2 p) {
  // A second down without an up cancels the earlier press first, so an id has at most one live
  // touch. The cancelled one stays listed beside the new one for this frame.
  for (Touch& t : touches_)
    if (t.fingerId == id && t.phase != Touch::Phase::Ended && t.phase != Touch::Phase::Canceled)
      PointerUp(id, t.position, true);
  // The interface must see the press before PointerPressedOnInterface is asked below, as the
  // answer is about this press.
  ui_.PointerDown(id, p);
  Touch t;
  t.fingerId = id;
  t.position = p;
  t.phase = Touch::Phase::Began;
  t.overInterface = ui_.PointerPressedOnInterface(id);
  touches_.push_back(t);
  if (id == Input::kMousePointer) mousePosition_ = p;
}

void InputSystem::PointerMove(int id, glm::vec2 p) {
  // The mouse position follows even with no button down, whereas the interface is told about moves
  // of a live touch alone.
  if (id == Input::kMousePointer) mousePosition_ = p;
  for (Touch& t : touches_) {
    if (t.fingerId != id || t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) continue;
    // Moves within a frame accumulate. A press at (10, 10) moved to (14, 10) in the same frame
    // reads as Began with a delta of (4, 0), because Began is not overwritten by Moved.
    t.deltaPosition += p - t.position;
    t.position = p;
    if (t.phase != Touch::Phase::Began) t.phase = Touch::Phase::Moved;
    ui_.PointerMove(id, p);
    return;
  }
}

// An up for an id with no live touch does nothing, for example one that arrives after a cancel.
void InputSystem::PointerUp(int id, glm::vec2 p, bool cancel) {
  for (Touch& t : touches_) {
    if (t.fingerId != id || t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) continue;
    if (cancel) {
      ui_.PointerCancel(id);
      t.phase = Touch::Phase::Canceled;
    } else {
      t.deltaPosition += p - t.position;
      t.position = p;
      ui_.PointerUp(id, p);
      t.phase = Touch::Phase::Ended;
    }
    return;
  }
}

// --- reads ---

glm::vec2 ShapeStick(glm::vec2 raw, float deadZone, float exponent) {
  const float length = glm::length(raw);
  // Stopping at 0.99 keeps the divisor 1 - dead above zero.
  const float dead = std::clamp(deadZone, 0.0f, 0.99f);
  // A length of 0 also returns here, even with no dead zone, so the division by length below is
  // never by zero.
  if (!(length > dead)) return glm::vec2(0);  // NaN reads as released too
  // A stick can report a corner such as (1, 1), whose length is about 1.41; the cap brings it back
  // to full travel.
  const float travel = std::min(1.0f, (length - dead) / (1.0f - dead));
  return raw / length * std::pow(travel, std::max(exponent, 0.01f));
}

glm::vec2 InputSystem::LookStick() const {
  return ShapeStick({gamepadAxes_[SDL_CONTROLLER_AXIS_RIGHTX], gamepadAxes_[SDL_CONTROLLER_AXIS_RIGHTY]}, stickDeadZone,
                    gamepadLookExponent);
}

// Sums what was injected this frame with the devices behind the named axis. An unknown name gives
// just the injected part.
float InputSystem::Axis(const std::string& name) const {
  float v = 0;
  if (auto it = frameAxes_.find(name); it != frameAxes_.end()) v += it->second;
  const glm::vec2 move =
      ShapeStick({gamepadAxes_[SDL_CONTROLLER_AXIS_LEFTX], gamepadAxes_[SDL_CONTROLLER_AXIS_LEFTY]}, stickDeadZone, 1.0f);
  // Opposite keys cancel to 0, and two keys for the same direction count once.
  auto keys = [&](SDL_Scancode neg1, SDL_Scancode neg2, SDL_Scancode pos1, SDL_Scancode pos2) {
    float k = 0;
    if (KeyHeld(neg1) || KeyHeld(neg2)) k -= 1;
    if (KeyHeld(pos1) || KeyHeld(pos2)) k += 1;
    return k;
  };
  const float dt = world_.time.unscaledDeltaTime;
  // Mouse motion is already a per-frame amount, but the stick is a rate and needs dt. At 1/60 s
  // full deflection adds 120 / 60 = 2 units, as much as 20 pixels of mouse motion at 0.1.
  if (name == "Mouse X") return v + mouseDelta_.x * mouseSensitivity + LookStick().x * gamepadLookSpeed * dt;
  // The stick's y points down and the mouse delta's up, so the stick is subtracted.
  if (name == "Mouse Y") return v + mouseDelta_.y * mouseSensitivity - LookStick().y * gamepadLookSpeed * dt;
  if (name == "Horizontal")
    return std::clamp(v + keys(SDL_SCANCODE_A, SDL_SCANCODE_LEFT, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) + move.x, -1.0f,
                      1.0f);
  if (name == "Vertical")
    return std::clamp(v + keys(SDL_SCANCODE_S, SDL_SCANCODE_DOWN, SDL_SCANCODE_W, SDL_SCANCODE_UP) - move.y, -1.0f, 1.0f);
  if (name == "Mouse ScrollWheel") return v + wheel_ * 0.1f;
  // Warns once per name, since callers tend to read an axis each frame. A name injected this frame
  // counts as known.
  if (!frameAxes_.count(name) && std::find(warnedAxes_.begin(), warnedAxes_.end(), name) == warnedAxes_.end()) {
    warnedAxes_.push_back(name);
    log::warn("Input: no axis named '{}' (known: Mouse X, Mouse Y, Horizontal, Vertical, Mouse ScrollWheel); it reads 0", name);
  }
  return v;
}

// Uses find, so asking about an unknown action returns false without adding an entry; the two edge
// reads below do the same.
bool InputSystem::ActionHeld(const std::string& a) const {
  auto it = actions_.find(a);
  return it != actions_.end() && it->second.held;
}
bool InputSystem::ActionDown(const std::string& a) const {
  auto it = actions_.find(a);
  return it != actions_.end() && it->second.down;
}
bool InputSystem::ActionUp(const std::string& a) const {
  auto it = actions_.find(a);
  return it != actions_.end() && it->second.up;
}
// Keys pressed while a text field has the focus are not recorded as sources, so they read as not
// held here too.
bool InputSystem::KeyHeld(int sc) const {
  auto it = sources_.find(SourceKey(InputBinding::Kind::Key, sc));
  return it != sources_.end() && it->second.held;
}
bool InputSystem::KeyDown(int sc) const { return keyDown_.count(sc) != 0; }

// --- static access ---

namespace {
InputSystem* Sys() { return InputSystem::current(); }
void WarnNoSystem() {
  // The flag lasts for the whole process, so a bot injecting every frame logs this a single time.
  static bool warned = false;
  if (warned) return;
  warned = true;
  log::error("Input: no InputSystem in this world, the injected input is dropped; call InputSystem::Of(world) first");
}
int Scancode(const std::string& name) { return int(SDL_GetScancodeFromName(name.c_str())); }
}  // namespace

float Input::GetAxis(const std::string& n) { return Sys() ? Sys()->Axis(n) : 0.0f; }
bool Input::GetButton(const std::string& a) { return Sys() && Sys()->ActionHeld(a); }
bool Input::GetButtonDown(const std::string& a) { return Sys() && Sys()->ActionDown(a); }
bool Input::GetButtonUp(const std::string& a) { return Sys() && Sys()->ActionUp(a); }
bool Input::GetKey(const std::string& k) { return Sys() && Sys()->KeyHeld(Scancode(k)); }
bool Input::GetKeyDown(const std::string& k) { return Sys() && Sys()->KeyDown(Scancode(k)); }
bool Input::GetMouseButton(int b) { return Sys() && Sys()->MouseHeld(b); }
bool Input::GetMouseButtonDown(int b) { return Sys() && Sys()->MouseDown(b); }
bool Input::GetMouseButtonUp(int b) { return Sys() && Sys()->MouseUp(b); }
glm::vec2 Input::mousePosition() { return Sys() ? Sys()->mousePosition() : glm::vec2(0); }
int Input::touchCount() { return Sys() ? int(Sys()->touches().size()) : 0; }
// An index out of range yields a default Touch, which looks like finger 0 in phase Began; check
// touchCount first. The count includes touches that ended this frame.
Touch Input::GetTouch(int i) {
  if (!Sys() || i < 0 || i >= touchCount()) return Touch{};
  return Sys()->touches()[size_t(i)];
}

// Adds to the action's existing bindings. A key already held when bound takes effect once one of
// the action's sources next changes.
bool Input::BindKey(const std::string& action, const std::string& keyName) {
  const int sc = Scancode(keyName);
  if (!Sys() || sc == SDL_SCANCODE_UNKNOWN) {
    if (sc == SDL_SCANCODE_UNKNOWN) log::warn("Input: no key named '{}'; '{}' keeps its other bindings", keyName, action);
    return false;
  }
  Sys()->bindings[action].push_back({InputBinding::Kind::Key, sc});
  return true;
}
bool Input::BindMouseButton(const std::string& action, int button) {
  if (!Sys() || button < 0 || button > 2) return false;
  Sys()->bindings[action].push_back({InputBinding::Kind::MouseButton, button});
  return true;
}
bool Input::BindGamepadButton(const std::string& action, const std::string& name) {
  const auto b = SDL_GameControllerGetButtonFromString(name.c_str());
  if (!Sys() || b == SDL_CONTROLLER_BUTTON_INVALID) return false;
  Sys()->bindings[action].push_back({InputBinding::Kind::GamepadButton, int(b)});
  return true;
}
bool Input::BindGamepadAxis(const std::string& action, const std::string& name) {
  const auto a = SDL_GameControllerGetAxisFromString(name.c_str());
  if (!Sys() || a == SDL_CONTROLLER_AXIS_INVALID) return false;
  Sys()->bindings[action].push_back({InputBinding::Kind::GamepadAxis, int(a)});
  return true;
}
// Injected actions still work afterwards, as Handle treats a missing list as having no sources.
void Input::ClearBindings(const std::string& action) {
  if (Sys()) Sys()->bindings.erase(action);
}
void Input::SetCursorLocked(bool locked) {
  if (Sys()) Sys()->cursorLocked = locked;
}

void Input::Inject(InputEvent e) {
  if (!Sys()) return WarnNoSystem();
  Sys()->Push(std::move(e));
}
// Reaches the interface and the touches but not the mouse button state, so it does not trigger an
// action bound to the left button; that takes a MouseButton event.
void Input::InjectPointerDown(glm::vec2 p, int id) {
  InputEvent e;
  e.type = InputEvent::Type::PointerDown;
  e.id = id;
  e.position = p;
  Inject(std::move(e));
}
void Input::InjectPointerMove(glm::vec2 p, int id) {
  InputEvent e;
  e.type = InputEvent::Type::PointerMove;
  e.id = id;
  e.position = p;
  Inject(std::move(e));
}
void Input::InjectPointerUp(glm::vec2 p, int id) {
  InputEvent e;
  e.type = InputEvent::Type::PointerUp;
  e.id = id;
  e.position = p;
  Inject(std::move(e));
}
// Both events are drained in the same frame, so the game sees one touch already in phase Ended and
// not Began.
void Input::InjectClick(glm::vec2 p, int id) {
  InjectPointerDown(p, id);
  InjectPointerUp(p, id);
}
// Lasts one frame; to hold an axis, inject it again before each Input phase.
void Input::InjectAxis(const std::string& axis, float value) {
  InputEvent e;
  e.type = InputEvent::Type::Axis;
  e.name = axis;
  e.value = value;
  Inject(std::move(e));
}
void Input::InjectAction(const std::string& action, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::Action;
  e.name = action;
  e.down = down;
  Inject(std::move(e));
}
void Input::InjectKey(const std::string& keyName, bool down) {
  const int sc = Scancode(keyName);
  if (sc == SDL_SCANCODE_UNKNOWN) {
    log::warn("Input: no key named '{}'; the injected key is dropped", keyName);
    return;
  }
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.code = sc;
  e.down = down;
  Inject(std::move(e));
}

void Input::InjectText(const std::string& utf8) {
  InputEvent e;
  e.type = InputEvent::Type::Text;
  e.name = utf8;
  Inject(std::move(e));
}
void Input::InjectTextKey(const std::string& keyName) {
  const int sc = Scancode(keyName);
  // These are the keys Handle acts on for TextEdit; InjectKey feeds the bindings and does not edit
  // text.
  if (sc != SDL_SCANCODE_BACKSPACE && sc != SDL_SCANCODE_RETURN && sc != SDL_SCANCODE_KP_ENTER) {
    log::warn("Input: '{}' is not an editing key (Backspace, Return); dropped", keyName);
    return;
  }
  InputEvent e;
  e.type = InputEvent::Type::TextEdit;
  e.code = sc;
  Inject(std::move(e));
}

}  // namespace ash
