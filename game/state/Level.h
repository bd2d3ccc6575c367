#pragma once
// One mission button of the mission map. Its scene object is named with the mission number in
// decimal ("1", "2", ...): the unlocked test reads the key built from that name, the rest uses
// MissionNo. Scene builders wire the object's Button to ClickButton.
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class Level : public ash::Component {
 public:
  int MissionNo = 0;             // authored, 1-based
  bool isUnlocked = false;       // set when enabled
  ash::Ref<ash::Text> levelText;  // optional: "current/count", e.g. "3/10"

  // Re-reads the store every time, so coming back to the map shows progress made since.
  // A locked mission's button deactivates its own object (locked missions are not shown).
  void OnEnable() override;
  // Chooses the mission at its current level and opens the objective page; a completed
  // mission ignores the press.
  void ClickButton();
};
