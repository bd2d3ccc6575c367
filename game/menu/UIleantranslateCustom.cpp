/*
 * Moves a UI element by a screen-space drag, keeps it inside a fixed box and colours the marker of
 * a side it is pushed past. The wanted position is worked out first, its overshoot goes to the
 * markers, and only then is it clamped and applied.
 */
#include "game/menu/UIleantranslateCustom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

using namespace ash;

namespace {
// Clear red, compared in 8-bit channels.
const Color kFadeTarget{1, 0, 0, 0};
int Channel(float f) { return int(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }
bool Same8Bit(const Color& a, const Color& b) {
  return Channel(a.r) == Channel(b.r) && Channel(a.g) == Channel(b.g) && Channel(a.b) == Channel(b.b) &&
         Channel(a.a) == Channel(b.a);
}
}  // namespace

void UIleantranslateCustom::TranslateUI(glm::vec2 screenDelta) {
  Camera* cam = FindCamera();
  if (!cam) {
    log::error("UIleantranslateCustom '{}': no camera to translate through", gameObject().name);
    return;
  }
  Vec3 screen = ToScreen(Position(), *cam);
  screen.x += screenDelta.x;
  screen.y += screenDelta.y;
  Vec3 p = FromScreen(screen, *cam);
  // Must run before the clamp, which would wipe out the overshoot: at x = 102.4 the left marker
  // gets 0.4.
  Mark(leftimage, p.x > kLimitX, p.x - kLimitX);
  Mark(rightImage, p.x < -kLimitX, -kLimitX - p.x);
  p.x = std::clamp(p.x, -kLimitX, kLimitX);
  p.y = std::clamp(p.y, kMinY, kMaxY);
  SetPosition(p);
}

void UIleantranslateCustom::Mark(const Ref<Image>& marker, bool pushed, float by) {
  Image* img = marker.get();
  if (!img) return;
  if (!pushed) {
    img->color = Color::white();
    return;
  }
  img->color = Lerp(Color::white(), Color::red(), by);
  StartCoroutine(Fade(marker));
}

Routine UIleantranslateCustom::Fade(Ref<Image> marker) {
  while (Image* img = marker.get()) {
    // Each step covers a tenth of what remains, so exact floats would approach the target very
    // slowly; 8-bit rounding ends the loop.
    if (Same8Bit(img->color, kFadeTarget)) break;
    co_await Wait{kFadeStepSeconds};
    if (Image* still = marker.get()) still->color = Lerp(still->color, kFadeTarget, kFadeFraction);
  }
}
