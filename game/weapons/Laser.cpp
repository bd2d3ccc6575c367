#include "game/weapons/Laser.h"

#include "engine/render/render.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/kit.h"

using namespace ash;

void Laser::Start() {
  if (LineRenderer* line = gameObject().GetComponent<LineRenderer>()) lr = line->self<LineRenderer>();
}

std::pair<Vec3, Vec3> Laser::LineEnds() const {
  const Vec3 from = transform().position();
  const Vec3 ahead = transform().forward();
  const fps::Kit& kit = fps::Kit::Of(world());
  fps::RayHit hit;
  // "Unlimited" is a ray far past any level; every layer but the one rays ignore.
  constexpr float kUnlimited = 1e6f;
  if (kit.Raycast(from, ahead, kUnlimited, fps::kAllLayers & ~fps::LayerBit(fps::kIgnoreRaycastLayer), hit)) {
    // The line ends where the crosshair's centre ray ended, not at the laser's own hit.
    if (const fps::Crosshair* crosshair = world().FindObjectOfType<fps::Crosshair>())
      return {from, crosshair->laserHitPoint};
    return {from, hit.point};  // no crosshair in the scene: the laser's own hit
  }
  return {from, from + ahead * kMissLength};
}

void Laser::Update() {
  LineRenderer* line = lr.get();
  if (!line) return;
  const auto [from, to] = LineEnds();
  if (line->positionCount() < 2) line->SetPositionCount(2);
  line->SetPosition(0, from);
  line->SetPosition(1, to);
}
