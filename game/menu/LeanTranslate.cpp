/*
 * Follows one finger at a time and turns its per-frame movement into a new position for the
 * object. Update claims the finger and passes each movement to TranslateUI, which goes from
 * Position through ToScreen, adds the delta in screen pixels, then returns through FromScreen to
 * SetPosition. The two conversions must stay inverses of each other, or the element drifts away
 * from the finger.
 */
#include "game/menu/LeanTranslate.h"

#include "engine/platform/input.h"
#include "engine/ui/interface.h"

using namespace ash;

namespace {
// The search does not stop at the first canvas, so the outermost one decides the scale; with no
// canvas it is 1.
float CanvasScaleOf(const Transform& t) {
  const Canvas* found = nullptr;
  for (const Transform* p = &t; p; p = p->parent())
    if (const auto* c = p->gameObject().GetComponent<Canvas>()) found = c;
  return found ? found->scaleFactor() : 1.0f;
}
}  // namespace

Camera* LeanTranslate::FindCamera() const {
  if (Camera* c = camera.get()) return c;
  return Camera::main(world());
}

void LeanTranslate::Update() {
  const int n = Input::touchCount();
  bool held = false;
  for (int i = 0; i < n; ++i) {
    const Touch t = Input::GetTouch(i);
    if (finger_ < 0 && t.phase == Touch::Phase::Began) {
      const RectTransform* rt = gameObject().GetComponent<RectTransform>();
      if (!rt) continue;
      const Rect r = ScreenRectOf(*rt);
      // Touches count y from the bottom and the rectangle from the top, so y is flipped before the
      // hit test.
      const glm::vec2 topLeft{t.position.x, Canvas::screenSize.y - t.position.y};
      if (r.Contains(topLeft)) finger_ = t.fingerId;
    }
    if (t.fingerId != finger_) continue;
    // Leaving with held still false releases the finger below; a finger missing from the touch
    // list is released the same way.
    if (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) break;
    held = true;
    if (t.deltaPosition != glm::vec2(0)) TranslateUI(t.deltaPosition);
  }
  if (!held) finger_ = -1;
}

Vec3 LeanTranslate::Position() const {
  if (const auto* rt = gameObject().GetComponent<RectTransform>())
    return Vec3(rt->anchoredPosition, gameObject().transform().localPosition().z);
  return gameObject().transform().position();
}

void LeanTranslate::SetPosition(const Vec3& p) {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) {
    rt->anchoredPosition = glm::vec2(p.x, p.y);
    {
      Transform& t = gameObject().transform();
      t.SetLocalPosition(Vec3(t.localPosition().x, t.localPosition().y, p.z));
    }
    return;
  }
  gameObject().transform().SetPosition(p);
}

Vec3 LeanTranslate::ToScreen(const Vec3& p, const Camera& cam) const {
  // An interface element lives in canvas reference pixels: the screen is that times the scale.
  if (gameObject().GetComponent<RectTransform>()) {
    const float s = CanvasScaleOf(gameObject().transform());
    return Vec3(p.x * s, p.y * s, p.z);
  }
  return cam.WorldToScreenPoint(p);
}

Vec3 LeanTranslate::FromScreen(const Vec3& screen, const Camera& cam) const {
  if (gameObject().GetComponent<RectTransform>()) {
    const float s = CanvasScaleOf(gameObject().transform());
    // At scale 2, an anchored x of 100 is 200 on screen; a 30 pixel drag makes 230, which returns
    // as 115. The check avoids dividing by a zero scale.
    return s > 0 ? Vec3(screen.x / s, screen.y / s, screen.z) : screen;
  }
  return cam.ScreenToWorldPoint(screen);
}

void LeanTranslate::TranslateUI(glm::vec2 screenDelta) {
  Camera* cam = FindCamera();
  // Interface elements need a camera here too, although their conversions do not use it.
  if (!cam) return;
  Vec3 screen = ToScreen(Position(), *cam);
  screen.x += screenDelta.x;
  screen.y += screenDelta.y;
  SetPosition(FromScreen(screen, *cam));
}
