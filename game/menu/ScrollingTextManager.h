#pragma once
// An endless marquee: the label runs to the left at scrollSpeed x 20 reference pixels per second
// and a clone of it follows at its right edge, so the text seems to never end. The label's
// width is kept at its text's preferred width (the clone sits where the text ends).
#include "engine/core/world.h"
#include "engine/ui/ui.h"

class ScrollingTextManager : public ash::Component {
 public:
  ash::Ref<ash::Text> label;  // designer-set; its rectangle is what moves
  float scrollSpeed = 10;     // x 20 reference pixels per second

  void Awake() override;  // makes the clone
  void Start() override;  // starts the endless scroll

  ash::Text* clone() const { return clone_.get(); }

 private:
  ash::Routine Scroll();
  ash::Ref<ash::Text> clone_;
};
