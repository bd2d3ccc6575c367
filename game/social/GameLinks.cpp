#include "game/social/GameLinks.h"

const GameLinks& GameLinks::Get() {
  static const GameLinks links{"https://games.example.org/ashgrave", "https://games.example.org/",
                               "feedback@example.org", "https://games.example.org/", ""};
  return links;
}
