#pragma once
// The on-screen crosshair: a ray through the screen centre every frame (after the look has moved
// the camera), the enemy-check notification and the laser hit record.
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "kits/fps/kit.h"

namespace ash::fps {

class Crosshair : public Component {
 public:
  float range = 1000;                       // metres
  LayerMask checkMask = 0;                  // 0: the kit's bullet blockers
  LayerMask enemyLayers = LayerBit(kEnemyLayer);  // objects that turn the crosshair to enemyColor
  Ref<Image> image;                         // default: on this object
  Color normalColor = Color::white();
  Color enemyColor = Color::red();

  // Raised every frame the centre ray hits an object, with the object of the collider it hit
  // (whatever its layer; listeners decide what counts).
  Event<GameObject&> onEnemyCheck;

  // The laser hit record: where the centre ray ended this frame (the hit point, or `range` ahead).
  bool laserHasHit = false;
  Vec3 laserHitPoint{0};
  bool onEnemy = false;

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace ash::fps
