#include "game/weapons/NewBulletFx.h"

#include "game/state/LevelReport.h"
#include "kits/fps/effects.h"
#include "kits/fps/weapons.h"

using namespace ash;

void NewBulletFx::Awake() {
  HitscanBullet::Awake();
  MoveToMuzzle();
}

void NewBulletFx::MoveToMuzzle() {
  // Without a level, a player, a current shooter or its muzzle the projectile keeps the
  // shooter's fire position.
  GameObject* player = LevelReport::CurrentPlayer();
  fps::WeaponHandler* handler = player ? player->GetComponent<fps::WeaponHandler>() : nullptr;
  fps::WeaponShooter* shooter = handler ? handler->currentShooter() : nullptr;
  if (GameObject* muzzle = shooter ? shooter->muzzle() : nullptr)
    transform().SetPosition(muzzle->transform().position());
}

void NewBulletFx::DoHit() { StartCoroutine(MoveCoroutine(), "MoveCoroutine"); }

Routine NewBulletFx::MoveCoroutine() {
  for (;;) {
    const Vec3 here = transform().position();
    const Vec3 toTarget = hit.point - here;
    const float distance = glm::length(toTarget);
    if (distance <= 0) break;
    // The last step lands exactly on the point, so the loop ends.
    transform().SetPosition(distance <= kStepLength ? hit.point : here + toTarget / distance * kStepLength);
    co_await Wait{kStepInterval};
  }
  // The push is read from the projectile's heading, which TrySpawnFX leaves unchanged; the
  // projectile's object is only removed at the end of the frame.
  TrySpawnFX();
  ApplyForce();
}

void NewBulletFx::TrySpawnFX() {
  if (spawnObject) world().Instantiate(spawnObject, transform().position(), transform().rotation());
  transform().SetPosition(hit.point);
  fps::SurfaceManager::Of(world()).SpawnEffect(world(), hit, impactEvent, audioSource.get(), true);
  world().Destroy(gameObject());
}
