/*
 * Carries a projectile along a curve to a point fixed at launch. OnEnable stores the player's
 * position and starts a tween, whose completion calls Arrived to deal the damage and destroy the
 * object. Arrived makes no distance check of its own, so moving away from the stored point does
 * not cancel the hit.
 */
#include "game/zombies/Projectile.h"

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "game/state/LevelReport.h"
#include "kits/fps/damage.h"
#include "kits/fps/kit.h"

using namespace ash;

void Projectile::OnEnable() {
  AddFireLight();
  LevelReport* level = LevelReport::current.get();
  GameObject* player = level ? level->Player() : nullptr;
  if (!player || !level->NavigationDestination()) {
    log::warn("projectile '{}' enabled without a level player and navigation destination; it stays put",
              gameObject().name);
    return;
  }
  targetPostransform = player->self();
  targetPos = player->transform().position();
  MoveTowardsDestination();
}

void Projectile::AddFireLight() {
  // A light already present is kept, so enabling again adds no second one.
  if (gameObject().GetComponent<Light>()) return;
  Light* light = gameObject().AddComponent<Light>();
  light->type = Light::Type::Point;
  light->color = Color{1.0f, 0.5f, 0.15f, 1};
  light->intensity = 2.2f;
  light->range = 9;
  light->flicker = 0.4f;
  light->flickerSpeed = 12;
}

void Projectile::MoveTowardsDestination() {
  const Vec3 from = transform().position();
  // From (0, 1, 0) to (10, 1, 0) the midpoint (5, 1, 0) rises to (5, 3, 0), and the Catmull-Rom
  // curve passes through it.
  const Vec3 over = (from + targetPos) * 0.5f + Vec3(0, kArcRise, 0);
  // The flight lasts as many seconds as the projectile is metres from the zombies' destination,
  // whatever the distance to the player.
  float seconds = 0;
  if (LevelReport* level = LevelReport::current.get())
    if (GameObject* dest = level->NavigationDestination())
      seconds = glm::length(dest->transform().position() - from);
  tween::Path(transform(), {from, over, targetPos}, seconds, tween::PathType::CatmullRom, 10)
      .OnComplete([this] { Arrived(); });
}

void Projectile::Arrived() {
  fps::Kit::Of(world()).DamageLocalPlayer(fps::DamageInfo(kHitDamage, &transform(), fps::DamageType::KillZone));
  // The damage info points to this transform, so destruction comes after it.
  world().Destroy(gameObject());
}
