#pragma once
// The online autoplay (`--online --autoplay`): on the menu it presses ONLINE and CONNECT, waits in
// the room, plays the match through its character's own aim and item use (the nearest zombie's
// head, the first within reach), and on the score board prints one line,
//   "autoplay: online match won|lost kills K board you=K Player2=.. Player3=..",
// then leaves through the board's leave button and quits once back on the menu.
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/online/MenuManager.h"

class OnlineBot : public ash::Component {
 public:
  static constexpr float kMenuPatience = 30;  // seconds of game time to find the menu's lobby
  float reach = 35;                           // metres: zombies nearer than this are shot at
  void Awake() override;

 private:
  ash::Routine Play();
  void Aim();
  void Print();
  ash::Button* Find(const char* name) const;
  float giveUpAt_ = 0;
  ash::Ref<MenuManager> menu_;
};
