#pragma once
// Small helpers for scene builders that lay out interface objects on a 1280x720 canvas.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace ui {

// The menu palette, shared by every page so the pages read as one game.
inline const ash::Color kAccent{0.95f, 0.72f, 0.20f, 1};   // headings, highlights
inline const ash::Color kGold{0.95f, 0.72f, 0.20f, 1};     // gold amounts
inline const ash::Color kCash{0.35f, 0.80f, 0.40f, 1};     // cash amounts
inline const ash::Color kGo{0.12f, 0.40f, 0.15f, 1};       // buttons that go forward
inline const ash::Color kBack{0.30f, 0.12f, 0.10f, 1};     // buttons that go back
inline const ash::Color kNav{0.16f, 0.17f, 0.22f, 1};      // plain navigation buttons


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

// A text a controller writes as a record ("MISSION :1", "500Gold", a page name): the record
// is the Text `name` (not drawn) and the Text `name` + "Shown" shows it readable
// (game/menu/ReadableText.h, with `names` for whole texts). Returns the record.
ash::Ref<ash::Text> RecordText(ash::World& w, ash::GameObject& parent, const std::string& name, const Place& place,
                               int fontSize, ash::TextAnchor align, ash::Color color,
                               std::vector<std::pair<std::string, std::string>> names = {});

}  // namespace ui
