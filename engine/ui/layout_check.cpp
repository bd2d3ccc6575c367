/*
 * Lists the texts a world's interface shows, with the bounds of their glyphs, and reports pairs
 * that overlap. DrawnTexts takes its items from InterfaceSystem::Collect and lays them out with
 * the parameters InterfaceGeometry uses for drawing, so the two must be changed together.
 * TextCollisions compares its results, and Describe makes them readable.
 */
#include "engine/ui/layout_check.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/font.h"
#include "engine/ui/interface.h"

namespace ash::ui_check {
namespace {

// Collects names from the object up to its root, then joins them in reverse, giving for example
// "Canvas/Panel/Title".
std::string PathOf(const GameObject& obj) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &obj; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name;
  }
  return out;
}

Rect Intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::string RectText(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.0f %.0f %.0f %.0f]", r.x, r.y, r.width, r.height);
  return buf;
}

}  // namespace

std::vector<DrawnText> DrawnTexts(World& w) {
  std::vector<InterfaceItem> items;
  InterfaceSystem::Of(w).Collect(items);
  FontLibrary& fonts = FontLibrary::Instance();
  std::vector<DrawnText> out;
  std::vector<GlyphQuad> glyphs;
  for (const InterfaceItem& item : items) {
    const auto* text = dynamic_cast<const Text*>(item.graphic);
    if (!text || text->text.empty() || !fonts.hasFont()) continue;
    // A text faded out completely cannot collide with anything.
    if (text->color.a * item.tint.a * item.alpha <= 0) continue;
    glyphs.clear();
    TextLayoutParams p;
    p.text = text->text;
    p.rect = item.rect;
    p.pixelSize = float(text->fontSize) * item.pixelScale;
    p.alignment = text->alignment;
    p.bold = text->bold;
    fonts.Layout(p, glyphs);
    if (glyphs.empty()) continue;
    // Inverted limits, so the first glyph sets all four; the list is known not to be empty here.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const GlyphQuad& g : glyphs) {
      x0 = std::min(x0, g.x0), y0 = std::min(y0, g.y0), x1 = std::max(x1, g.x1), y1 = std::max(y1, g.y1);
    }
    Rect ink{x0, y0, x1 - x0, y1 - y0};
    if (item.clipped) {
      // From here on only the visible part counts, for overflow as well as for collisions.
      ink = Intersection(ink, item.clip);
      if (ink.width <= 0 || ink.height <= 0) continue;
    }
    DrawnText d;
    d.text = text;
    d.path = PathOf(text->gameObject());
    d.box = item.rect;
    d.ink = ink;
    const Rect& b = item.rect;
    // Allows one pixel: in a box ending at x = 110, ink up to 110.8 passes and 111.5 overflows.
    d.overflows = ink.x < b.x - 1 || ink.y < b.y - 1 || ink.x + ink.width > b.x + b.width + 1 ||
                  ink.y + ink.height > b.y + b.height + 1;
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<Collision> TextCollisions(World& w, float slack) {
  const std::vector<DrawnText> texts = DrawnTexts(w);
  std::vector<Collision> out;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Starting after i compares each pair once and no text with itself.
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const Rect o = Intersection(texts[i].ink, texts[j].ink);
      // Both sides must exceed slack: with slack 2, an overlap of 30 by 1.5 is not reported.
      if (o.width > slack && o.height > slack) out.push_back({texts[i], texts[j], o});
    }
  }
  return out;
}

std::string Describe(const DrawnText& t) {
  return t.path + " \"" + (t.text ? t.text->text : std::string()) + "\" " + RectText(t.ink);
}

std::string Describe(const std::vector<Collision>& collisions) {
  std::string out;
  for (const Collision& c : collisions) out += Describe(c.a) + " over " + Describe(c.b) + "\n";
  return out;
}

}  // namespace ash::ui_check
