/*
 * Places anchored elements on a scaled canvas, applies clicks and value changes to the controls,
 * and records immediate-mode windows and labels as commands. CanvasRect climbs to the nearest
 * placed ancestor or canvas and resolves rectangles back down through RectInParent. The Gui calls
 * share file-level state: Window sets the offset Label adds and reads what DragWindow asked for,
 * so both act on a window only while its content callback runs. BeginFrame empties the command
 * list but leaves a drag in progress, since a drag spans frames.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/interface.h"

namespace ash {

glm::vec2 Canvas::screenSize{1280, 720};
float (*Text::measure)(const std::string&, int) = nullptr;
Color Gui::color = Color::white();
glm::vec2 Gui::pointer{0, 0};
bool Gui::pointerDown = false;

Color Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rect RectTransform::CanvasRect() const {
  // Parent rectangle: the nearest RectTransform above, else the canvas area.
  Rect parentRect{0, 0, 1280, 720};
  // A parentless object holding the canvas itself is placed against its own canvas area; the loop
  // below then has nothing to climb.
  if (auto* own = gameObject().GetComponent<Canvas>(); own && !transform().parent()) {
    const glm::vec2 s = own->size();
    parentRect = {0, 0, s.x, s.y};
  }
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* canvas = t->gameObject().GetComponent<Canvas>()) {
      const glm::vec2 s = canvas->size();
      parentRect = {0, 0, s.x, s.y};
      // A nested canvas with a RectTransform gives its children that rectangle. A root canvas
      // gives its full area, whatever its own anchors say.
      if (auto* prt = t->gameObject().GetComponent<RectTransform>(); prt && t->parent()) parentRect = prt->CanvasRect();
      break;
    }
    if (auto* prt = t->gameObject().GetComponent<RectTransform>()) {
      parentRect = prt->CanvasRect();
      break;
    }
  }
  return RectInParent(parentRect);
}

Rect RectTransform::RectInParent(const Rect& parentRect) const {
  // Work bottom-up (anchors measure from the bottom), convert to top-left at the end.
  const float pw = parentRect.width, ph = parentRect.height;
  const float minX = anchorMin.x * pw, maxX = anchorMax.x * pw;
  const float minY = anchorMin.y * ph, maxY = anchorMax.y * ph;
  // sizeDelta adds to the anchor span: anchors 0 to 1 across 1280 with sizeDelta.x of -40 give a
  // width of 1240; equal anchors leave sizeDelta alone.
  const float w = (maxX - minX) + sizeDelta.x;
  const float h = (maxY - minY) + sizeDelta.y;
  const float anchorRefX = minX + (maxX - minX) * pivot.x;
  const float anchorRefY = minY + (maxY - minY) * pivot.y;
  const Vec3 off = transform().localPosition();  // scripted moves add on top
  const float left = anchorRefX + anchoredPosition.x + off.x - w * pivot.x;
  const float bottom = anchorRefY + anchoredPosition.y + off.y - h * pivot.y;
  // With anchors and pivot at 0,0, position (10, 20) and size 100x50 in a 1280x720 parent, bottom
  // is 20 and y becomes 720 - 20 - 50 = 650.
  return Rect{parentRect.x + left, parentRect.y + (ph - bottom - h), w, h};
}

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float lw = std::log2(screenSize.x / referenceResolution.x);
  const float lh = std::log2(screenSize.y / referenceResolution.y);
  // Blending logarithms weighs doubling and halving equally. A 2560x720 screen with a 1280x720
  // reference and match 0.5 gives 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

glm::vec2 Canvas::size() const { return screenSize / scaleFactor(); }

void Canvas::OnEnable() { InterfaceSystem::Of(world()).AddCanvas(this); }
void Canvas::OnDisable() {
  if (auto* s = world().GetSystem<InterfaceSystem>()) s->RemoveCanvas(this);
}

Color Selectable::CurrentTint() const {
  if (!interactable) return disabledColor;
  if (pointerHeld) return pressedColor;
  return normalColor;
}

float Text::preferredWidth() const {
  if (measure) return measure(text, fontSize);
  return float(text.size()) * float(fontSize) * 0.55f;  // a plain estimate without a font
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Slider::SetValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  // Compared after clamping, so pushing past an end already reached raises nothing. The value is
  // stored before the event, so listeners read the new one.
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}
void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

namespace {
std::vector<Gui::Command> g_commands;
Rect g_window;
int g_dragId = -1;
glm::vec2 g_dragOffset;
bool g_dragRequested = false;
Rect g_dragArea;
}  // namespace

std::vector<Gui::Command>& Gui::commands() { return g_commands; }
void Gui::BeginFrame() {
  g_commands.clear();
  g_window = Rect{};
}

namespace {
// Without an interface system nothing draws (and clears) the commands; keep the list bounded.
void GuardCommandGrowth() {
  if (g_commands.size() < 100000) return;
  log::warn("Gui: commands are recorded but never drawn (no InterfaceSystem in this world); dropping them");
  g_commands.clear();
}
}  // namespace

Rect Gui::Window(int id, Rect rect, const std::function<void(int)>& content, const std::string& title) {
  GuardCommandGrowth();
  // Drag handling uses the pointer state of this frame.
  if (g_dragId == id) {
    if (pointerDown) {
      rect.x = pointer.x - g_dragOffset.x;
      rect.y = pointer.y - g_dragOffset.y;
    } else {
      g_dragId = -1;
    }
  }
  // Recorded before the content runs, so the window precedes its labels in the list.
  g_commands.push_back({Command::Kind::Window, rect, title, GuiStyle{}, color});
  g_window = rect;
  g_dragRequested = false;
  if (content) content(id);
  if (g_dragRequested && g_dragId == -1 && pointerDown) {
    // The area is relative to the window and cut to its size, so DragWindow's default 10000 covers
    // the whole window.
    Rect area{rect.x + g_dragArea.x, rect.y + g_dragArea.y, std::min(g_dragArea.width, rect.width),
              std::min(g_dragArea.height, rect.height)};
    if (area.Contains(pointer)) {
      g_dragId = id;
      // Keeping the grab offset stops the window jumping: grabbed at 130 with x 100, it sits at
      // 120 once the pointer reaches 150.
      g_dragOffset = pointer - glm::vec2(rect.x, rect.y);
    }
  }
  g_window = Rect{};
  return rect;
}

void Gui::Label(Rect rect, const std::string& text, const GuiStyle& style) {
  GuardCommandGrowth();
  Rect r = rect;
  r.x += g_window.x;
  r.y += g_window.y;
  g_commands.push_back({Command::Kind::Label, r, text, style, color});
}

void Gui::DragWindow(Rect area) {
  g_dragRequested = true;
  g_dragArea = area;
}

}  // namespace ash
