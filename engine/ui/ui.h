#pragma once
// The interface model: rectangles on a screen-space canvas, texts, images, buttons, sliders,
// toggles and raw images. Positions are in reference pixels of a 1280x720 canvas that scales
// with the screen. Drawing and hit-testing live beside this model; nothing here needs a window.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/ui/texture.h"

namespace ash {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};
Color Lerp(const Color& a, const Color& b, float t);  // t clamped to [0, 1]

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: top-left corner, y grows downwards
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

// Placement of an interface element inside its parent's rectangle (anchors).
// anchorMin/anchorMax and pivot are fractions of the parent (0,0 bottom-left .. 1,1 top-right);
// anchoredPosition and sizeDelta are in reference pixels.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};

  // The element's rectangle in canvas reference pixels (top-left origin).
  Rect CanvasRect() const;
  // The same placement inside a given parent rectangle (reference pixels, top-left origin); the
  // interface walk computes rectangles top-down with it instead of climbing for each element.
  Rect RectInParent(const Rect& parentRect) const;
};

// Root of an interface tree; its reference size maps onto the screen (scale with screen size).
// Scaling follows the screen: scale = width ratio^(1-match) * height ratio^match (logarithmic
// blend), so the canvas measures screenSize / scale reference pixels and matches the reference
// exactly when the screen has the reference aspect.
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;
  float matchWidthOrHeight = 0.5f;  // [0, 1]: 0 follows the width, 1 the height
  static glm::vec2 screenSize;  // pixels; set by the platform (1280x720 headless)

  float scaleFactor() const;  // screen pixels per reference pixel
  glm::vec2 size() const;     // the canvas area in reference pixels (screenSize / scaleFactor)

  void OnEnable() override;   // registers with the world's InterfaceSystem (drawing, hit tests)
  void OnDisable() override;
};

// Common base of everything drawn on a canvas.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  RectTransform* rect() const { return gameObject().GetComponent<RectTransform>(); }
};

// Clips what this object and its descendants draw to its own rectangle (a window onto content that
// scrolls or overflows, e.g. a ticker), and the pointer too: a press outside the rectangle does not
// reach what is clipped. Masks nest (the intersection applies). Rectangles and texts are cut at the
// edges; a radial fill is drawn whole when it overlaps the rectangle and left out when it does not.
class RectMask : public Component {};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  // Width the text would take on one line at its font size, in reference pixels.
  float preferredWidth() const;
  static float (*measure)(const std::string& text, int fontSize);  // set by the renderer
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
  // the top. Radial360: 0 starts at the bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  TexturePtr sprite;        // none: a flat colour
  std::string spriteName;   // for tests and logs
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;     // [0, 1]
  std::string materialName; // effect material ("" none)
  std::unordered_map<std::string, float> materialFloats;  // named shader values
};

class RawImage : public Graphic {
 public:
  TexturePtr texture;
};

// Buttons, sliders and toggles are not drawn themselves: they tint the Image on their own object
// (normal, pressed, disabled looks) and take pointer input over their RectTransform.
class Selectable : public Component {
 public:
  bool interactable = true;
  Graphic* targetGraphic() const { return gameObject().GetComponent<Image>(); }
  RectTransform* rect() const { return gameObject().GetComponent<RectTransform>(); }

  // Looks: the target image's colour is multiplied by one of these; a sprite set here replaces
  // the image's sprite in that state.
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  TexturePtr pressedSprite, disabledSprite;
  bool pointerHeld = false;  // a pointer pressed on it is held down over it
  Color CurrentTint() const;

  // Raised when a pointer goes down on / comes up from this element (hold-to-act buttons).
  Event<> onPointerDown;
  Event<> onPointerUp;
};

class Button : public Selectable {
 public:
  Event<> onClick;
  // Presses the button as a click would: nothing when not interactable or not active.
  void Click();
  bool pressed = false;  // pointer held on it (drawn with the pressed look)
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  void SetValue(float v);                       // clamped; raises onValueChanged when it changes
  void SetValueWithoutNotify(float v);
  float normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f; }
  Event<float> onValueChanged;
  // Optional parts that follow the value: the fill's right anchor and the handle's anchors are
  // set to the normalized value before each draw (left to right).
  Ref<RectTransform> fillRect, handleRect;

 private:
  float value_ = 0;
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark: drawn only while on

 private:
  bool isOn_ = false;
};

// Immediate-mode interface (the frame-rate counters draw with it). Calls made during OnGUI are
// recorded as commands; the renderer draws them after the canvas, then clears the list.
struct GuiStyle {
  int fontSize = 12;
  Color textColor = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
};

class Gui {
 public:
  struct Command {
    enum class Kind { Window, Label } kind;
    Rect rect;
    std::string text;
    GuiStyle style;
    Color color;
  };
  // Draws window `id` at `rect`; `content` runs with coordinates relative to the window.
  // Returns the rectangle after any drag made this frame.
  static Rect Window(int id, Rect rect, const std::function<void(int)>& content, const std::string& title);
  static void Label(Rect rect, const std::string& text, const GuiStyle& style);
  // Lets the current window be dragged by `area` (window-relative); whole window when empty.
  static void DragWindow(Rect area = {0, 0, 10000, 10000});
  static GuiStyle DefaultLabelStyle() { return GuiStyle{}; }

  static Color color;  // tint for what follows
  static std::vector<Command>& commands();
  static void BeginFrame();

  // Pointer state fed by the platform each frame (screen pixels), used for dragging.
  static glm::vec2 pointer;
  static bool pointerDown;
};

}  // namespace ash
