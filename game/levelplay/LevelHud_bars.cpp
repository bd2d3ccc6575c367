// LevelHud: the zombies' floating health bars kept off the HUD. A zombie close to the camera
// keeps a bar no wider than kMaxBarWidth on screen; a bar that would be drawn in the top band
// (the health bar, the kill counters, the boss bar) or above it is lowered to just under it, at
// the same distance from the camera; a bar that would fall under another of the HUD's
// rectangles (slots, buttons) is not drawn that frame. Only the bars' drawing changes: their
// offset and size as authored come back as soon as they are clear.
#include <algorithm>
#include <cmath>

#include "engine/render/render.h"
#include "engine/ui/interface.h"
#include "game/levelplay/LevelHud.h"

namespace {
constexpr float kGapBelowBand = 4;   // screen pixels between the band and a lowered bar
constexpr float kMaxBarWidth = 110;  // reference pixels (times the canvas scale on screen)

bool Overlaps(const ash::Rect& a, const ash::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

void LevelHud::PlaceBars() {
  ash::Camera* cam = ash::Camera::main(world());
  if (!cam || barKeepOut.empty()) return;
  std::vector<ash::Rect> keepOut;
  for (const auto& rt : barKeepOut)
    if (const ash::RectTransform* r = rt.get(); r && r->gameObject().activeInHierarchy())
      keepOut.push_back(ash::ScreenRectOf(*r));
    else
      keepOut.push_back(ash::Rect{});
  const float screenH = ash::Canvas::screenSize.y;
  const float focal = float(cam->pixelHeight()) / (2 * std::tan(cam->fieldOfView * 3.14159265f / 360));
  const ash::Rect& band = keepOut[0];
  const ash::Canvas* canvas = barKeepOut[0] ? barKeepOut[0]->gameObject().GetComponentInParent<ash::Canvas>() : nullptr;
  const float maxWidth = kMaxBarWidth * (canvas ? canvas->scaleFactor() : 1.0f);
  for (const Enemy& e : enemies_)
    for (const Enemy::Bar& b : e.bars) {
      ash::Billboard* bar = b.bar.get();
      if (!bar || !bar->gameObject().activeInHierarchy()) continue;
      ash::Vec3 offset = b.offset;
      ash::Vec2 size = b.size;
      const ash::Vec3 base = bar->transform().position();
      const ash::Vec3 p = cam->WorldToScreenPoint(base + offset);
      if (p.z > cam->nearClipPlane) {
        const float shrink = std::min(1.0f, maxWidth / std::max(b.size.x * focal / p.z, 1e-3f));
        size = b.size * shrink;
        const float halfW = std::max(size.x * 0.5f * focal / p.z, 1.0f);
        const float halfH = std::max(size.y * 0.5f * focal / p.z, 1.0f);
        ash::Rect r{p.x - halfW, screenH - p.y - halfH, 2 * halfW, 2 * halfH};  // top-left origin
        if (band.width > 0 && Overlaps(r, ash::Rect{band.x, -1e6f, band.width, band.y + band.height + 1e6f})) {
          r.y = band.y + band.height + kGapBelowBand;
          const ash::Vec3 lowered = cam->ScreenToWorldPoint(ash::Vec3(p.x, screenH - (r.y + halfH), p.z));
          offset = lowered - base;
        }
        for (size_t i = 1; i < keepOut.size(); ++i)
          if (keepOut[i].width > 0 && Overlaps(r, keepOut[i])) size = ash::Vec2(0);
      }
      bar->offset = offset;
      bar->size = size;
    }
}
