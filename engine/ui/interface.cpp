/*
 * Turns the canvas tree of a world into a flat list of graphics with screen rectangles, in drawing
 * order, and uses it both for drawing and for finding what a pointer hits. Walk fills the list
 * going down from a root canvas; a hit test reads it from the back, so what is drawn last is hit
 * first. A pointer id holds its press from down to up or cancel, and presses and clicks also move
 * the keyboard focus. InterfaceGeometry turns items into triangles and must get them in list
 * order, because its batches are runs of consecutive vertices.
 */
#include "engine/ui/interface.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/animator.h"
#include "engine/ui/font.h"
#include "engine/ui/input_field.h"

namespace ash {

namespace {

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Canvas point p maps to p * s + o (animator scaling composed down the tree).
struct Xf {
  float s = 1;
  // In canvas units: canvasScale is applied after it.
  glm::vec2 o{0, 0};
};

struct WalkContext {
  std::vector<InterfaceItem>* out;
  // Filled when the walk meets the toggle, so it only works for a graphic visited later, on the
  // toggle's object or further on in the same tree.
  std::vector<const Graphic*> hidden;  // check marks of toggles that are off
  float canvasScale = 1;
  bool clipped = false;  // under a RectMask: `clip` in screen pixels
  Rect clip;
};

// Rectangles that do not meet give a width or height of 0, never a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Moves only the horizontal anchors. At t = 0.4 the fill is anchored from 0 to 0.4 and both handle
// anchors sit at 0.4.
void PlaceSliderParts(Slider& s) {
  const float t = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
  if (RectTransform* fill = s.fillRect.get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = t;
  }
  if (RectTransform* handle = s.handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

// xf and alpha are passed by value, so an animator affects its own subtree and not its siblings.
// The clip lives in the shared ctx and has to be put back by hand before returning. Rectangles go
// down the tree unscaled, in canvas units; scaling is applied only when an item or clip is
// written.
void Walk(GameObject& obj, const Rect& parentRect, Xf xf, float alpha, WalkContext& ctx, bool isRoot) {
  if (!obj.activeSelf()) return;
  RectTransform* rt = nullptr;
  InterfaceAnimator* anim = nullptr;
  Selectable* sel = nullptr;
  RectMask* mask = nullptr;
  for (const auto& c : obj.components()) {
    Component* p = c.get();
    if (!rt) rt = dynamic_cast<RectTransform*>(p);
    if (!anim) anim = dynamic_cast<InterfaceAnimator*>(p);
    if (!sel) sel = dynamic_cast<Selectable*>(p);
    if (!mask) mask = dynamic_cast<RectMask*>(p);
  }
  // An object without a RectTransform hands its parent's rectangle on to its children.
  const Rect r = isRoot ? parentRect : (rt ? rt->RectInParent(parentRect) : parentRect);
  if (anim && anim->enabled()) {
    const float k = anim->currentScale();
    alpha *= anim->currentAlpha();
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    // The pivot counts y from the bottom while rectangles have y down: pivot.y = 0 is the bottom
    // edge, r.y + r.height.
    const glm::vec2 c{r.x + r.width * pivot.x, r.y + r.height * (1 - pivot.y)};
    // Scales by k about the pivot c, inside the scaling already in force. With c.x = 100, k = 0.5
    // and no outer scaling, o.x becomes 50 and s 0.5, so x = 100 stays put and 120 moves to 110.
    // The offset must be set first, as it needs the outer s.
    xf.o = c * (1 - k) * xf.s + xf.o;
    xf.s *= k;
  }
  const bool wasClipped = ctx.clipped;
  const Rect oldClip = ctx.clip;
  // Set before the object's own graphics are listed, so the mask cuts those as well as its
  // children. A mask inside another can only narrow the clip.
  if (mask && mask->enabled()) {
    const float s = xf.s * ctx.canvasScale;
    const Rect screen{(r.x * xf.s + xf.o.x) * ctx.canvasScale, (r.y * xf.s + xf.o.y) * ctx.canvasScale, r.width * s,
                      r.height * s};
    ctx.clip = ctx.clipped ? Intersect(ctx.clip, screen) : screen;
    ctx.clipped = true;
  }
  if (sel) {
    // Done before the children are walked, so parts below the slider get their rectangles from the
    // new anchors in this same walk.
    if (auto* slider = dynamic_cast<Slider*>(sel)) PlaceSliderParts(*slider);
    if (auto* toggle = dynamic_cast<Toggle*>(sel); toggle && !toggle->isOn())
      if (Graphic* g = toggle->graphic.get()) ctx.hidden.push_back(g);
  }
  for (const auto& c : obj.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled()) continue;
    if (std::find(ctx.hidden.begin(), ctx.hidden.end(), g) != ctx.hidden.end()) continue;
    InterfaceItem item;
    item.graphic = g;
    const float s = xf.s * ctx.canvasScale;
    item.rect = {(r.x * xf.s + xf.o.x) * ctx.canvasScale, (r.y * xf.s + xf.o.y) * ctx.canvasScale, r.width * s,
                 r.height * s};
    item.pixelScale = s;
    item.alpha = alpha;
    item.clipped = ctx.clipped;
    item.clip = ctx.clip;
    // Only the selectable's target graphic takes its look; other graphics on the object keep the
    // white tint.
    if (sel && sel->enabled() && sel->targetGraphic() == g) {
      item.tint = sel->CurrentTint();
      // Not interactable wins over held. Without a sprite for the state the override stays empty
      // and AddImage uses the image's own sprite.
      const TexturePtr& swap = !sel->interactable ? sel->disabledSprite : (sel->pointerHeld ? sel->pressedSprite : nullptr);
      if (swap) {
        item.spriteOverride = swap.get();
        item.spriteOverridePtr = swap;
      }
    }
    ctx.out->push_back(std::move(item));
  }
  for (Transform* child : obj.transform().children()) Walk(child->gameObject(), r, xf, alpha, ctx, false);
  // Without this, siblings that follow a masked object would be cut by its mask.
  ctx.clipped = wasClipped;
  ctx.clip = oldClip;
}

// Goes on to the top of the tree, so the outermost canvas wins. The search starts at t itself;
// null when there is no canvas.
Canvas* RootCanvasOf(const Transform& t) {
  Canvas* found = nullptr;
  for (const Transform* p = &t; p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

glm::vec2 ToTopLeft(glm::vec2 screenPoint) { return {screenPoint.x, Canvas::screenSize.y - screenPoint.y}; }

}  // namespace

// --- canvases and the walk ---

void InterfaceSystem::AddCanvas(Canvas* c) {
  // A canvas added twice would be drawn twice.
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.push_back(c->self<Canvas>());
}

void InterfaceSystem::RemoveCanvas(Canvas* c) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

void InterfaceSystem::Collect(std::vector<InterfaceItem>& out) {
  out.clear();
  // The loop below dereferences each entry without a null test.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  thread_local std::vector<Canvas*> roots;
  roots.clear();
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c->isActiveAndEnabled() || c->gameObject().destroyed()) continue;
    if (c->transform().parent() && RootCanvasOf(c->transform()) != c) continue;  // drawn with its root
    roots.push_back(c);
  }
  // Has to be stable: canvases with equal sortingOrder keep the order of canvases_.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  WalkContext ctx;
  ctx.out = &out;
  for (Canvas* c : roots) {
    ctx.canvasScale = c->scaleFactor();
    ctx.hidden.clear();
    const glm::vec2 size = c->size();
    Walk(c->gameObject(), Rect{0, 0, size.x, size.y}, Xf{}, 1.0f, ctx, true);
  }
}

// --- pointers ---

InterfaceSystem::Pointer& InterfaceSystem::PointerFor(int id) {
  // Adds an entry on first use of an id. The reference points into pointers_, so adding another id
  // may invalidate it.
  for (auto& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back(Pointer{});
  pointers_.back().id = id;
  return pointers_.back();
}

// Collects afresh on each call, so the hit reflects the objects as they are now. Alpha is not
// looked at: a fully faded raycast target still takes the hit. The part of a graphic outside its
// mask does not.
Graphic* InterfaceSystem::RaycastTop(glm::vec2 screenPoint) {
  const glm::vec2 p = ToTopLeft(screenPoint);
  Collect(scratch_);
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it)
    if (it->graphic->raycastTarget && it->rect.Contains(p) && (!it->clipped || it->clip.Contains(p))) return it->graphic;
  return nullptr;
}

bool InterfaceSystem::IsPointerOverInterface(glm::vec2 screenPoint) {
  const glm::vec2 p = ToTopLeft(screenPoint);
  for (const Rect& w : guiWindows_)
    if (w.Contains(p)) return true;
  return RaycastTop(screenPoint) != nullptr;
}

// An id not seen before gives false and, unlike PointerFor, adds no entry.
bool InterfaceSystem::PointerPressedOnInterface(int id) const {
  for (const auto& p : pointers_)
    if (p.id == id) return p.down && p.onInterface;
  return false;
}

// Only the topmost graphic counts: if nothing at or above it is selectable the result is null,
// even with a button underneath. A disabled selectable is passed over in favour of one higher up,
// but one that is merely not interactable is returned, and callers test for that.
Selectable* InterfaceSystem::HandlerAt(glm::vec2 screenPoint) {
  const glm::vec2 p = ToTopLeft(screenPoint);
  for (const Rect& w : guiWindows_)
    if (w.Contains(p)) return nullptr;
  Graphic* g = RaycastTop(screenPoint);
  if (!g) return nullptr;
  // The press goes to the nearest selectable at or above the graphic that was hit.
  for (Transform* t = &g->transform(); t; t = t->parent())
    if (auto* s = t->gameObject().GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Only x matters, so the point's y needs no flip. With the slider at x = 100 and 200 wide, a point
// at x = 150 gives t = 0.25, which is 2.5 in a range of 0 to 10.
void InterfaceSystem::SetSliderFromPoint(Slider& s, glm::vec2 screenPoint) {
  const RectTransform* rt = s.rect();
  if (!rt) return;
  const Rect r = ash::ScreenRectOf(*rt);
  if (r.width <= 0) return;
  const float t = std::clamp((screenPoint.x - r.x) / r.width, 0.0f, 1.0f);
  s.SetValue(s.minValue + (s.maxValue - s.minValue) * t);
}

void InterfaceSystem::PointerDown(int id, glm::vec2 screenPoint) {
  Pointer& ptr = PointerFor(id);
  if (ptr.down) PointerCancel(id);  // a second down without an up: the first press is dropped
  // Looked up again because PointerCancel runs onPointerUp handlers, and an entry added there
  // could move the vector's storage.
  Pointer& p = PointerFor(id);
  p.down = true;
  p.onInterface = IsPointerOverInterface(screenPoint);
  p.pressed = nullptr;
  p.dragging = nullptr;
  Selectable* s = HandlerAt(screenPoint);
  // Comes before the interactable test, so a press on empty space or on a greyed-out widget also
  // ends the edit. Pressing the focused field itself keeps the focus.
  if (InputField* f = focused_.get(); f && f != s) Focus(nullptr);  // a press elsewhere ends the edit
  if (!s || !s->interactable) return;
  p.pressed = s->self<Selectable>();
  s->pointerHeld = true;
  if (auto* b = dynamic_cast<Button*>(s)) b->pressed = true;
  // A slider jumps to the pressed point at once, without waiting for a move.
  if (auto* slider = dynamic_cast<Slider*>(s)) {
    p.dragging = slider->self<Slider>();
    SetSliderFromPoint(*slider, screenPoint);
  }
  if (p.pressed) p.pressed->onPointerDown.Invoke();
}

void InterfaceSystem::PointerMove(int id, glm::vec2 screenPoint) {
  Pointer& p = PointerFor(id);
  if (!p.down) return;
  if (Slider* slider = p.dragging.get(); slider && slider->interactable) SetSliderFromPoint(*slider, screenPoint);
  if (Selectable* s = p.pressed.get()) {
    // A drag keeps the slider held wherever the pointer goes. Other widgets lose the held look
    // when the pointer leaves them and regain it when it returns.
    const bool over = HandlerAt(screenPoint) == s || p.dragging;
    s->pointerHeld = over;
    if (auto* b = dynamic_cast<Button*>(s)) b->pressed = over;
  }
}

void InterfaceSystem::PointerUp(int id, glm::vec2 screenPoint) {
  Pointer& p = PointerFor(id);
  if (!p.down) return;
  p.down = false;
  // The press is moved to a local and the pointer cleared before handlers run, so a handler sees
  // the pointer as already released.
  Ref<Selectable> pressed = p.pressed;
  p.pressed = nullptr;
  p.dragging = nullptr;
  Selectable* s = pressed.get();
  if (!s) return;
  s->pointerHeld = false;
  if (auto* b = dynamic_cast<Button*>(s)) b->pressed = false;
  s->onPointerUp.Invoke();
  // The ref is tested first because an onPointerUp handler may have destroyed the widget, and s
  // must not be touched then.
  if (!pressed || HandlerAt(screenPoint) != s || !s->interactable) return;  // released elsewhere: no click
  if (auto* b = dynamic_cast<Button*>(s)) b->Click();
  else if (auto* t = dynamic_cast<Toggle*>(s); t && t->isActiveAndEnabled()) t->SetIsOn(!t->isOn());
  else if (auto* f = dynamic_cast<InputField*>(s)) f->ActivateInputField();
}

// A focused field that is inactive or not interactable gives null here, though focused_ still
// holds it.
InputField* InterfaceSystem::focusedField() const {
  InputField* f = focused_.get();
  return f && f->isActiveAndEnabled() && f->interactable ? f : nullptr;
}

void InterfaceSystem::Focus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // Changed before either field is told, so HoldsFocus already gives the new answer inside
  // FocusChanged. The old field hears of it first.
  focused_ = field ? field->self<InputField>() : Ref<InputField>();
  if (old) old->FocusChanged(false);
  if (field) field->FocusChanged(true);
}

// Raises onPointerUp like a normal release, so code that began something on press can end it, but
// never clicks, toggles or focuses.
void InterfaceSystem::PointerCancel(int id) {
  Pointer& p = PointerFor(id);
  p.down = false;
  if (Selectable* s = p.pressed.get()) {
    s->pointerHeld = false;
    if (auto* b = dynamic_cast<Button*>(s)) b->pressed = false;
    s->onPointerUp.Invoke();
  }
  p.pressed = nullptr;
  p.dragging = nullptr;
}

void InterfaceSystem::EndFrame() {
  // The window rectangles must be copied before BeginFrame clears the commands; presses are tested
  // against them until the next EndFrame.
  guiWindows_.clear();
  for (const Gui::Command& c : Gui::commands())
    if (c.kind == Gui::Command::Kind::Window) guiWindows_.push_back(c.rect);
  Gui::BeginFrame();
}

Rect ScreenRectOf(const RectTransform& rt) {
  const Canvas* c = RootCanvasOf(rt.transform());
  const float s = c ? c->scaleFactor() : 1.0f;
  const Rect r = rt.CanvasRect();
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// Flips to y up: on a screen 600 high, a rectangle at y = 100 and 50 high has its centre at 475.
glm::vec2 ScreenCenterOf(const RectTransform& rt) {
  const Rect r = ScreenRectOf(rt);
  return {r.x + r.width * 0.5f, Canvas::screenSize.y - (r.y + r.height * 0.5f)};
}

// --- geometry ---

void InterfaceGeometry::Clear() {
  // Both go together, as batches index into vertices.
  vertices.clear();
  batches.clear();
}

// Looks only at the last batch, since merging with an earlier one would change the drawing order:
// textures A, B, A make three batches. Must be called before Vertex, which counts into the last
// batch. A batch may stay at count 0 when its quad is clipped away.
void InterfaceGeometry::UseTexture(const TexturePtr& tex) {
  const TexturePtr& t = tex ? tex : FontLibrary::Instance().atlas();
  if (!batches.empty() && batches.back().texture == t.get()) return;
  InterfaceBatch b;
  b.texture = t.get();
  b.texturePtr = t;
  b.first = uint32_t(vertices.size());
  batches.push_back(std::move(b));
}

void InterfaceGeometry::Vertex(float x, float y, float u, float v, Color c, float lx, float ly, float emission,
                               float shine) {
  // Rounds to the nearest step: 0.5 becomes 128. Values outside [0, 1] are clamped, which keeps
  // the cast in range.
  auto q = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  vertices.push_back({x, y, u, v, q(c.r), q(c.g), q(c.b), q(c.a), lx, ly, emission, shine});
  ++batches.back().count;
}

void InterfaceGeometry::AddQuad(const Rect& r, const Rect& uv, Color c, const TexturePtr& tex, float emission,
                                float shine) {
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  UseTexture(tex);
  float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  // Without a texture all corners sample one white point of the font atlas, so the uv passed in is
  // ignored.
  if (!tex) u0 = u1 = FontLibrary::Instance().whiteU(), v0 = v1 = FontLibrary::Instance().whiteV();
  ClippedQuad(r.x, r.y, r.x + r.width, r.y + r.height, u0, v0, u1, v1, c, emission, shine, true);
}

void InterfaceGeometry::ClippedQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                                    Color c, float emission, float shine, bool local) {
  float lx0 = 0, ly0 = 0, lx1 = 1, ly1 = 1;
  if (clipOn_) {
    const float cx0 = std::max(x0, clip_.x), cy0 = std::max(y0, clip_.y);
    const float cx1 = std::min(x1, clip_.x + clip_.width), cy1 = std::min(y1, clip_.y + clip_.height);
    // Also guarantees that w and h are above 0 for the divisions below.
    if (cx1 <= cx0 || cy1 <= cy0) return;
    const float w = x1 - x0, h = y1 - y0;
    auto at = [](float a, float b, float t) { return a + (b - a) * t; };
    // Fractions of the full quad that remain. A quad from x = 0 to 100 with a clip starting at 25
    // gets tx0 = 0.25, so u and lx start a quarter of the way in and the picture is cut, not
    // squeezed.
    const float tx0 = (cx0 - x0) / w, tx1 = (cx1 - x0) / w, ty0 = (cy0 - y0) / h, ty1 = (cy1 - y0) / h;
    // Kept apart until all are computed, because nu1 still needs the old u0.
    const float nu0 = at(u0, u1, tx0), nu1 = at(u0, u1, tx1), nv0 = at(v0, v1, ty0), nv1 = at(v0, v1, ty1);
    u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
    lx0 = tx0, lx1 = tx1, ly0 = ty0, ly1 = ty1;
    x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
  }
  if (!local) lx0 = lx1 = ly0 = ly1 = 0;
  Vertex(x0, y0, u0, v0, c, lx0, ly0, emission, shine);
  Vertex(x1, y0, u1, v0, c, lx1, ly0, emission, shine);
  Vertex(x1, y1, u1, v1, c, lx1, ly1, emission, shine);
  Vertex(x0, y0, u0, v0, c, lx0, ly0, emission, shine);
  Vertex(x1, y1, u1, v1, c, lx1, ly1, emission, shine);
  Vertex(x0, y1, u0, v1, c, lx0, ly1, emission, shine);
}

void InterfaceGeometry::AddText(const std::string& text, const Rect& r, float pixelSize, TextAnchor align, bool bold,
                                Color c) {
  if (c.a <= 0 || text.empty()) return;
  FontLibrary& fonts = FontLibrary::Instance();
  if (!fonts.hasFont()) return;
  glyphs_.clear();
  TextLayoutParams p;
  p.text = text;
  p.rect = r;
  p.pixelSize = pixelSize;
  p.alignment = align;
  p.bold = bold;
  fonts.Layout(p, glyphs_);
  // No glyphs, no batch.
  if (glyphs_.empty()) return;
  UseTexture(fonts.atlas());
  for (const GlyphQuad& g : glyphs_) ClippedQuad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, c, 0, -1, false);
}

void InterfaceGeometry::AddImage(const Image& img, const InterfaceItem& item, Color c) {
  TexturePtr tex = item.spriteOverridePtr ? item.spriteOverridePtr : img.sprite;
  // A sprite without a size is drawn as a flat colour.
  if (tex && (tex->width <= 0 || tex->height <= 0)) tex = nullptr;
  float emission = 0, shine = -1;
  if (!img.materialName.empty()) {
    if (auto it = img.materialFloats.find("_EmissionScaleUI"); it != img.materialFloats.end()) emission = it->second;
    if (auto it = img.materialFloats.find("_NormalizedTime"); it != img.materialFloats.end()) shine = it->second;
  }
  const Rect& r = item.rect;
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (img.type == Image::Type::Simple || fill >= 1) {
    AddQuad(r, Rect{0, 0, 1, 1}, c, tex, emission, shine);
    return;
  }
  // The radial branch does not go through AddQuad, so it relies on this alpha test.
  if (fill <= 0 || c.a <= 0) return;
  if (img.fillMethod == Image::FillMethod::Horizontal) {
    const bool fromRight = img.fillOrigin == 1;
    // The uv is cut like the rectangle. For a width of 200 at x = 0 and fill 0.25 from the right,
    // the part runs from 150 to 200 and u from 0.75 to 1.
    const float w = r.width * fill;
    const Rect part{fromRight ? r.x + r.width - w : r.x, r.y, w, r.height};
    const Rect uv{fromRight ? 1 - fill : 0, 0, fill, 1};
    AddQuad(part, uv, c, tex, emission, shine);
    return;
  }
  if (img.fillMethod == Image::FillMethod::Vertical) {
    const bool fromTop = img.fillOrigin == 1;
    const float h = r.height * fill;
    // With y down, filling from the bottom starts lower: height 100 and fill 0.3 give y from 70 to
    // 100 and v from 0.7 to 1.
    const Rect part{r.x, fromTop ? r.y : r.y + r.height - h, r.width, h};
    const Rect uv{0, fromTop ? 0 : 1 - fill, 1, fill};
    AddQuad(part, uv, c, tex, emission, shine);
    return;
  }
  // Radial360: a fan from the centre, swept in the element's own unit square (so a quarter is a
  // quarter of the element whatever its shape). Directions have y down; "clockwise" is as the
  // player sees it. Splitting at the corners keeps each triangle's outer edge on one side.
  // Under a mask: whole, or left out when it does not overlap the mask at all.
  if (clipOn_ && (Intersect(r, clip_).width <= 0 || Intersect(r, clip_).height <= 0)) return;
  UseTexture(tex);
  static const glm::vec2 kOrigins[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // bottom, right, top, left
  const glm::vec2 o = kOrigins[std::clamp(img.fillOrigin, 0, 3)];
  const float dir = img.fillClockwise ? 1.0f : -1.0f;
  const float end = fill * 6.28318531f;
  // Rotates the origin direction by theta, then stretches it until its larger component reaches
  // the square's edge. From the top, clockwise, a quarter turn gives (1, 0), which lands on (1,
  // 0.5), the middle of the right side.
  auto boundary = [&](float theta) {  // unit-square point in [0, 1]^2
    const float a = theta * dir;
    const glm::vec2 d{o.x * std::cos(a) - o.y * std::sin(a), o.x * std::sin(a) + o.y * std::cos(a)};
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * t;
  };
  // Room for the start, up to four corners and the end.
  float cuts[6];
  int n = 0;
  cuts[n++] = 0;
  const glm::vec2 corners[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  float cornerAngles[4];
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 v = corners[i];
    // The signed angle from the origin direction to the corner, in sweep direction, then brought
    // into [0, 2 pi). From the top, clockwise, the corners lie at 45, 135, 225 and 315 degrees;
    // fill 0.25 ends at 90, so the cuts are 0, 45 and 90 and make two triangles.
    float a = std::atan2(dir * (o.x * v.y - o.y * v.x), o.x * v.x + o.y * v.y);
    if (a < 0) a += 6.28318531f;
    cornerAngles[i] = a;
  }
  // The cuts must ascend, as each neighbouring pair becomes one triangle.
  std::sort(cornerAngles, cornerAngles + 4);
  for (float a : cornerAngles)
    if (a > 0 && a < end) cuts[n++] = a;
  cuts[n++] = end;
  const FontLibrary& fonts = FontLibrary::Instance();
  auto emit = [&](glm::vec2 l) {
    const float u = tex ? l.x : fonts.whiteU(), v = tex ? l.y : fonts.whiteV();
    Vertex(r.x + l.x * r.width, r.y + l.y * r.height, u, v, c, l.x, l.y, emission, shine);
  };
  for (int i = 0; i + 1 < n; ++i) {
    emit(glm::vec2(0.5f));
    emit(boundary(cuts[i]));
    emit(boundary(cuts[i + 1]));
  }
}

void InterfaceGeometry::AddItem(const InterfaceItem& item) {
  Graphic* g = item.graphic;
  Color c = Mul(g->color, item.tint);
  c.a *= item.alpha;
  if (c.a <= 0) return;
  clipOn_ = item.clipped;
  clip_ = item.clip;
  // Turns clipping off on leaving the function, so windows and the cursor added later are not cut
  // by the last item's mask.
  struct ClipOff {
    bool& on;
    ~ClipOff() { on = false; }
  } off{clipOn_};
  if (auto* img = dynamic_cast<Image*>(g)) {
    AddImage(*img, item, c);
  } else if (auto* text = dynamic_cast<Text*>(g)) {
    AddText(text->text, item.rect, float(text->fontSize) * item.pixelScale, text->alignment, text->bold, c);
  } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
    // Unlike an Image, a RawImage whose texture has no size draws nothing; only a missing texture
    // gives a flat colour.
    if (!raw->texture) AddQuad(item.rect, Rect{0, 0, 1, 1}, c, nullptr);
    else if (raw->texture->width > 0 && raw->texture->height > 0) AddQuad(item.rect, Rect{0, 0, 1, 1}, c, raw->texture);
  }
}

void InterfaceGeometry::AddGuiCommands(const std::vector<Gui::Command>& commands) {
  for (const Gui::Command& cmd : commands) {
    if (cmd.kind == Gui::Command::Kind::Window) {
      AddQuad(cmd.rect, Rect{}, Mul(Color{0.12f, 0.12f, 0.12f, 0.8f}, cmd.color), nullptr);
      if (!cmd.text.empty())
        AddText(cmd.text, Rect{cmd.rect.x, cmd.rect.y, cmd.rect.width, 18}, 12, TextAnchor::UpperCenter, false,
                cmd.color);
    } else {
      // A font size of 0 or less means 12 pixels.
      const float size = float(cmd.style.fontSize > 0 ? cmd.style.fontSize : 12);
      AddText(cmd.text, cmd.rect, size, cmd.style.alignment, false, Mul(cmd.style.textColor, cmd.color));
    }
  }
}

void InterfaceGeometry::AddCursor(glm::vec2 p) {
  // Drawn first, so it shows as a 3 pixel dark border around the white square.
  AddQuad(Rect{p.x - 8, p.y - 8, 16, 16}, Rect{}, Color{0, 0, 0, 0.7f}, nullptr);
  AddQuad(Rect{p.x - 5, p.y - 5, 10, 10}, Rect{}, Color::white(), nullptr);
}

}  // namespace ash
