/*
 * Casts a ray from the kit's camera along its forward direction in LateUpdate, records where it
 * ends and colours the image by the layer it met. Without a camera the update returns early and
 * the previous record stays.
 */
#include "kits/fps/crosshair.h"

#include "kits/fps/player.h"

namespace ash::fps {

void Crosshair::Awake() {
  if (!image)
    if (Image* i = gameObject().GetComponent<Image>()) image = i->self<Image>();
}

void Crosshair::LateUpdate() {
  const Kit& kit = Kit::Of(world());
  PlayerCamera* cam = kit.camera.get();
  if (!cam) return;
  const Vec3 origin = cam->transform().position();
  const Vec3 dir = cam->transform().forward();
  RayHit hit;
  laserHasHit = kit.Raycast(origin, dir, range, checkMask ? checkMask : kit.bulletBlockers, hit);
  laserHitPoint = laserHasHit ? hit.point : origin + dir * range;
  onEnemy = laserHasHit && (enemyLayers & LayerBit(hit.object->layer)) != 0;
  if (Image* i = image.get()) i->color = onEnemy ? enemyColor : normalColor;
  if (laserHasHit) onEnemyCheck.Invoke(*hit.object);
}

}  // namespace ash::fps
