#pragma once
// Where the interface's texts actually put their ink this frame, and which of them collide: the
// check behind screen tests ("GOLD" printed over "100", a label running out of its box). Uses the
// same walk and glyph layout as drawing, so it needs no window; it does need a loaded font
// (FontLibrary::LoadDefaults) or there is no ink to measure.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace ash::ui_check {

struct DrawnText {
  const Text* text = nullptr;
  std::string path;   // object names from the canvas down, "HUD/Top/GoldText"
  Rect box;           // the element's rectangle, screen pixels, top-left origin
  Rect ink;           // union of the glyph quads as drawn (after any mask), screen pixels
  bool overflows = false;  // ink reaches more than a pixel outside `box`
};

// Every visible text with ink (alpha above zero, non-empty, not fully masked), in drawing order.
std::vector<DrawnText> DrawnTexts(World& w);

struct Collision {
  DrawnText a, b;
  Rect overlap;  // screen pixels
};
// Pairs of drawn texts whose ink overlaps by more than `slack` pixels in both directions. Texts on
// different canvases are compared too (a HUD over a panel is a collision a player sees).
std::vector<Collision> TextCollisions(World& w, float slack = 1.0f);

// "HUD/Top/GoldText \"GOLD\" [x y w h] over HUD/Top/GoldValue \"100\" [..]" lines for test messages.
std::string Describe(const std::vector<Collision>& collisions);
std::string Describe(const DrawnText& t);

}  // namespace ash::ui_check
