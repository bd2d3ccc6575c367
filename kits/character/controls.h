#pragma once
// On-screen virtual controls of one character: a move stick, a look pad, a fire button (held)
// and a reload button (a click). They live on an interface canvas of their own, which only the
// local player's character shows (the game hides it on every other character).
//
// Fingers and the mouse's left button both work the stick; the look pad takes fingers only (the
// mouse already looks through its motion). A finger belongs to the control it went down on for
// as long as it is held, wherever it moves. Screen points are pixels, bottom-left origin.
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace ash::character {

// The move stick: a finger pushed `radius` pixels (or more) from the stick's centre is full
// deflection. value(): x right, y forward, length at most 1; zero while nobody holds it.
class VirtualStick : public Component {
 public:
  float radius = 80;       // screen pixels of full deflection
  float deadZone = 0.12f;  // deflections below this read as zero
  Ref<RectTransform> knob; // moved with the finger (optional)
  void Update() override;
  Vec2 value() const { return value_; }
  bool held() const { return finger_ >= 0; }

 private:
  int finger_ = -1;
  Vec2 centre_{0};
  Vec2 value_{0};
};

// The look pad: fingers held on it drag the look. delta(): pixels dragged this frame.
class VirtualLookPad : public Component {
 public:
  void Update() override;
  Vec2 delta() const { return delta_; }

 private:
  std::vector<int> fingers_;
  Vec2 delta_{0};
};

// The set on one canvas; the character's input reads it.
class VirtualControls : public Component {
 public:
  Ref<VirtualStick> moveStick;
  Ref<VirtualLookPad> lookPad;
  Ref<Button> fireButton;    // held = trigger held
  Ref<Button> reloadButton;  // a click = one reload

  void Start() override;
  void OnDestroy() override;
  Vec2 Move() const { return moveStick ? moveStick->value() : Vec2(0); }
  Vec2 LookDelta() const { return lookPad ? lookPad->delta() : Vec2(0); }
  bool FireHeld() const;
  // A reload click since the last call (each click is taken once).
  bool TakeReload();
  bool shown() const { return gameObject().activeInHierarchy(); }

 private:
  int reloadClicks_ = 0;
  Ref<Button> hooked_;
};

}  // namespace ash::character
