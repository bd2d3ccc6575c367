#pragma once
// Shows a text the game records in a fixed form the way a player reads it. Some texts are
// records the controllers write and other parts read back — the page heading holds the page's
// name ("MISSIONOBJECTIVE"), the objective page "MISSION :1", a shop offer "500Gold". Such a text
// keeps its own Text (`source`, not drawn), and the Text on this object shows it readable:
//   - a whole text listed in `names` shows its entry ("MISSIONOBJECTIVE" -> "MISSION OBJECTIVE");
//   - else a colon that runs into a number goes, letters and digits are spaced apart, and
//     everything is upper case ("MISSION :1" -> "MISSION 1", "500Gold" -> "500 GOLD").
// Follows the source every frame after the controllers' updates and routines (LateUpdate).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

class ReadableText : public ash::Component {
 public:
  ash::Ref<ash::Text> source;
  std::vector<std::pair<std::string, std::string>> names;  // whole text -> what to show

  // The readable form by the rules above (ASCII letters only change case).
  static std::string Readable(const std::string& text);
  std::string Shown(const std::string& text) const;

  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow();
  std::string followed_;
  bool first_ = true;
};
