#pragma once
// The interface of one World as it is drawn and touched: the walk over the canvases (drawing
// order, screen rectangles, looks, animator scale and fade), pointer handling (press, drag,
// release, click) and the geometry the renderer draws. No window or GL needed: headless runs and
// tests press buttons through the same code as the mouse.
//
// Screen points given to the pointer functions are pixels with the origin at the bottom-left
// corner and y up (the Input convention). Rectangles of drawn items are pixels with the origin at
// the top-left corner and y down (like Rect everywhere in the interface).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/font.h"
#include "engine/ui/ui.h"

namespace ash {

class InterfaceAnimator;
class InputField;

// One graphic as drawn this frame.
struct InterfaceItem {
  Graphic* graphic = nullptr;  // Image, Text or RawImage
  Rect rect;                   // screen pixels, top-left origin, after animator scaling
  float pixelScale = 1;        // screen pixels per reference pixel here (font sizes)
  float alpha = 1;             // product of the animator fades above and on it
  Color tint = Color::white(); // the look of a selectable on the same object
  const Texture2D* spriteOverride = nullptr;  // a selectable's pressed/disabled sprite
  TexturePtr spriteOverridePtr;
  bool clipped = false;        // inside a RectMask: only `clip` (screen pixels, top-left origin) shows
  Rect clip;
};

class InterfaceSystem : public WorldSystem {
 public:
  explicit InterfaceSystem(World& world) : world_(world) {}
  static InterfaceSystem& Of(World& w) { return w.GetOrAddSystem<InterfaceSystem>(); }

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

  // Every drawn graphic in drawing order: root canvases by sortingOrder (ties in the order they
  // were enabled), each tree depth first with parents before children. Inactive objects,
  // disabled graphics and check marks of toggles that are off are left out. Also places the
  // fill and handle of sliders. The pointers are valid until objects change.
  void Collect(std::vector<InterfaceItem>& out);

  // --- pointers (screen pixels, bottom-left origin) ---
  void PointerDown(int id, glm::vec2 screenPoint);
  void PointerMove(int id, glm::vec2 screenPoint);
  void PointerUp(int id, glm::vec2 screenPoint);
  void PointerCancel(int id);  // a lost touch: no click
  // The topmost raycast target under the point (null: none), as a press would find it.
  Graphic* RaycastTop(glm::vec2 screenPoint);
  bool IsPointerOverInterface(glm::vec2 screenPoint);
  // Whether the held pointer `id` went down on the interface (its press belongs to a widget).
  bool PointerPressedOnInterface(int id) const;

  // The text field that has the keyboard (null: none). A click on a field gives it the focus; a
  // press anywhere else takes the focus away. Focus(null) clears it. The platform starts SDL text
  // input while a field has focus and hands typed text and editing keys to it.
  InputField* focusedField() const;
  void Focus(InputField* field);
  bool HoldsFocus(const InputField* field) const { return field && focused_.get() == field; }  // even while disabled

  // Screen rectangles of the immediate-mode windows drawn last frame (top-left origin); a press
  // inside one belongs to the window, not to the canvas below.
  const std::vector<Rect>& guiWindows() const { return guiWindows_; }
  // A cursor the gamepad moves (top-left origin pixels); drawn when set.
  std::optional<glm::vec2> virtualCursor;

  // Clears the immediate-mode commands after the frame was drawn.
  void EndFrame() override;

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    bool onInterface = false;
    Ref<Selectable> pressed;
    Ref<Slider> dragging;
  };
  Pointer& PointerFor(int id);
  Selectable* HandlerAt(glm::vec2 screenPoint);
  void SetSliderFromPoint(Slider& s, glm::vec2 screenPoint);
  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Pointer> pointers_;
  std::vector<InterfaceItem> scratch_;
  std::vector<Rect> guiWindows_;
  Ref<InputField> focused_;
};

// Screen helpers for tests and bots: the centre of an element in screen pixels (bottom-left
// origin, ready for Input::InjectPointerDown), and its screen rectangle (top-left origin).
glm::vec2 ScreenCenterOf(const RectTransform& rt);
Rect ScreenRectOf(const RectTransform& rt);

// Vertices the renderer draws for the interface: triangles in screen pixels.
struct InterfaceVertex {
  float x, y;        // pixels, top-left origin
  float u, v;        // texture
  uint8_t r, g, b, a;
  float lx, ly;      // position inside the element, [0, 1] (material effects)
  float emission;    // "_EmissionScaleUI": brightens by this factor (0 none)
  float shine;       // "_NormalizedTime": position of the shine band, < 0 none
};
struct InterfaceBatch {
  const Texture2D* texture = nullptr;
  TexturePtr texturePtr;  // keeps the texture alive while the frame is drawn
  uint32_t first = 0, count = 0;  // vertices
};

// Builds the interface triangles for one frame, batching consecutive items that share a texture
// (flat colours and texts share the font atlas).
class InterfaceGeometry {
 public:
  void Clear();
  void AddItem(const InterfaceItem& item);
  void AddGuiCommands(const std::vector<Gui::Command>& commands);
  void AddCursor(glm::vec2 topLeftPoint);
  // A filled rectangle; uv in the given texture (null: flat colour).
  void AddQuad(const Rect& r, const Rect& uv, Color c, const TexturePtr& tex, float emission = 0, float shine = -1);

  std::vector<InterfaceVertex> vertices;
  std::vector<InterfaceBatch> batches;

 private:
  void UseTexture(const TexturePtr& tex);
  void AddText(const std::string& text, const Rect& r, float pixelSize, TextAnchor align, bool bold, Color c);
  void AddImage(const Image& img, const InterfaceItem& item, Color c);
  void Vertex(float x, float y, float u, float v, Color c, float lx, float ly, float emission, float shine);
  // Two triangles for the rectangle (x0, y0)-(x1, y1), cut to the current clip; uv and the local
  // [0, 1] square are cut in proportion.
  void ClippedQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                   float emission, float shine, bool local);
  std::vector<GlyphQuad> glyphs_;
  bool clipOn_ = false;  // while adding a clipped item
  Rect clip_;
};

}  // namespace ash
