/*
 * Moves a label left by up to its own width and then jumps it back, with a copy attached to its
 * right edge to hide the jump. Awake must build the copy before Start launches the Scroll
 * coroutine, which from then on moves only the label and keeps both widths equal.
 */
#include "game/menu/ScrollingTextManager.h"

#include <cmath>

#include "engine/core/log.h"

using namespace ash;

void ScrollingTextManager::Awake() {
  Text* text = label.get();
  RectTransform* rect = text ? text->rect() : nullptr;
  if (!rect) {
    log::warn("ScrollingTextManager '{}': no label with a rectangle to scroll", gameObject().name);
    return;
  }
  // Parented to the label, the clone moves with it and needs no position updates.
  GameObject& o = world().CreateObject(text->gameObject().name + "(Clone)", &text->transform());
  o.layer = text->gameObject().layer;
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {1.0f, 0.5f};  // the label's right edge, half height
  rt->pivot = {0.0f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = rect->sizeDelta;
  o.transform().SetLocalScale(Vec3(1));
  auto* t = o.AddComponent<Text>();
  t->text = text->text;
  t->fontSize = text->fontSize;
  t->alignment = text->alignment;
  t->bold = text->bold;
  t->color = text->color;
  t->raycastTarget = false;
  clone_ = t->self<Text>();
}

void ScrollingTextManager::Start() {
  // The clone is unset when Awake found no usable label, and then nothing scrolls.
  if (clone_) StartCoroutine(Scroll(), "Scroll");
}

Routine ScrollingTextManager::Scroll() {
  Text* text = label.get();
  RectTransform* rect = text ? text->rect() : nullptr;
  if (!rect) co_return;
  std::string shownText = text->text;
  int shownSize = text->fontSize;
  float width = text->preferredWidth();
  rect->sizeDelta.x = width;
  if (Text* c = clone_.get()) c->rect()->sizeDelta = rect->sizeDelta;
  const Vec2 start = rect->anchoredPosition;
  float scroll = 0;
  for (;;) {
    // Only text and font size are watched; a later colour or alignment change does not reach the
    // clone. The scroll distance carries on across a change.
    if (text->text != shownText || text->fontSize != shownSize) {
      shownText = text->text;
      shownSize = text->fontSize;
      width = text->preferredWidth();
      rect->sizeDelta.x = width;
      if (Text* c = clone_.get()) {
        c->text = shownText;
        c->fontSize = shownSize;
        c->rect()->sizeDelta = rect->sizeDelta;
      }
    }
    // fmod keeps the dividend's sign: x runs from 0 towards -width and jumps back to 0.
    const float x = width > 0 ? -std::fmod(scroll, width) : 0.0f;
    // Only the starting y is kept. With width 300 and scroll 400, x is -100; at the jump the clone
    // stands where the label reappears, so the loop shows no seam.
    rect->anchoredPosition = Vec2(x, start.y);
    scroll += scrollSpeed * 20.0f * time().deltaTime;
    co_await NextFrame{};
  }
}
