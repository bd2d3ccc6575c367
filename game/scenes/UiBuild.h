#pragma once
// Small helpers for scene builders that lay out interface objects on a 1280x720 canvas.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace ui {

struct Place {
  glm::vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  glm::vec2 pos{0, 0};      // anchored position, reference pixels
  glm::vec2 size{100, 40};  // size delta, reference pixels
  glm::vec2 pivot{0.5f, 0.5f};
  static Place Fill() { return Place{{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
  static Place At(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) { return Place{anchor, anchor, pos, size}; }
};

// A root canvas object.
ash::GameObject& Canvas(ash::World& w, const std::string& name, int sortingOrder = 0);
// A rectangle (no graphic) under `parent`.
ash::GameObject& Node(ash::World& w, ash::GameObject& parent, const std::string& name, const Place& place);
ash::Image& Panel(ash::World& w, ash::GameObject& parent, const std::string& name, const Place& place,
                  ash::Color color);
ash::Text& Label(ash::World& w, ash::GameObject& parent, const std::string& name, const Place& place,
                 const std::string& text, int fontSize, ash::TextAnchor align = ash::TextAnchor::MiddleCenter,
                 ash::Color color = ash::Color::white());
// A button with a coloured background and a centred caption child named "Text".
ash::Button& MakeButton(ash::World& w, ash::GameObject& parent, const std::string& name, const Place& place,
                        const std::string& caption, ash::Color color, int fontSize = 26);

}  // namespace ui
