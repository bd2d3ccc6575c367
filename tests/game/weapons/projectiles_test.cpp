// Projectiles: the visible projectile's steps and arrival, the flame projectile that never
// travels, and the laser line.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "game/weapons/FlameBulletFx.h"
#include "game/weapons/Laser.h"
#include "game/weapons/NewBulletFx.h"
#include "kits/fps/crosshair.h"
#include "kits/fps/damage.h"
#include "tests/game/weapons/weapon_rig.h"

using namespace ash;
using weapons::test::WeaponRig;

namespace {

struct Impact : Component {};

// A projectile fired along +z from the origin at a wall whose surface is `wallZ` away.
struct ShotRig : WeaponRig {
  fps::DamageHandler* wallHealth = nullptr;
  explicit ShotRig(float wallZ) {
    if (wallZ > 0) {
      GameObject& wall = Box("Wall", Vec3(0, 0, wallZ + 0.5f), Vec3(4, 4, 1));
      wallHealth = wall.AddComponent<fps::DamageHandler>();
    }
  }
  template <class Bullet>
  Bullet* Fire() {
    const Template t{"Projectile", [](GameObject& g) {
                       Bullet* b = g.AddComponent<Bullet>();
                       b->range = 100;
                       b->spawnObject = Template{"Impact", [](GameObject& i) { i.AddComponent<Impact>(); }};
                     }};
    return w().Instantiate(t, Vec3(0), Quat(1, 0, 0, 0))->template GetComponent<Bullet>();
  }
};

TEST(NewBulletFx, FliesToItsTargetInMetreStepsAndOnlyThenSpawnsItsImpact) {
  ShotRig r(25.5f);
  NewBulletFx* b = r.Fire<NewBulletFx>();
  Ref<GameObject> projectile = b->gameObject().self();
  float firstStepAt = -1;  // the ray is cast, and the first step made, at the end of the first frame
  std::vector<float> positions{0};
  const float arrived = r.TimeWhen(
      [&] {
        if (projectile) {
          const float z = projectile->transform().position().z;
          if (z != positions.back()) positions.push_back(z);
          if (positions.size() == 2 && firstStepAt < 0) firstStepAt = r.w().time.time;
        }
        return r.w().FindObjectOfType<Impact>() != nullptr;
      },
      5);
  ASSERT_GT(arrived, 0);
  EXPECT_NEAR(arrived - firstStepAt, 2.6f, 0.02f);
  ASSERT_EQ(positions.size(), 27u);  // start + 26 steps, the last one half a metre
  for (size_t i = 1; i + 1 < positions.size(); ++i) EXPECT_NEAR(positions[i] - positions[i - 1], 1.0f, 1e-4f);
  EXPECT_NEAR(positions.back(), 25.5f, 1e-4f);
  EXPECT_NEAR(r.w().FindObjectOfType<Impact>()->transform().position().z, 25.5f, 1e-4f);
  EXPECT_FALSE(projectile);                      // removed on arrival
  EXPECT_FLOAT_EQ(r.wallHealth->health, 100);    // it deals no damage itself
}

TEST(NewBulletFx, MissAndFlameProjectilesSpawnNothing) {
  {
    ShotRig r(0);  // nothing in range: the kit removes it
    Ref<GameObject> p = r.Fire<NewBulletFx>()->gameObject().self();
    r.Frames(2);
    EXPECT_FALSE(p);
    EXPECT_FALSE(r.w().FindObjectOfType<Impact>());
  }
  {
    ShotRig r(5);  // a flame projectile's hit starts nothing: it stays, unmoved, harmless
    Ref<GameObject> p = r.Fire<FlameBulletFx>()->gameObject().self();
    r.Frames(200);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->transform().position(), Vec3(0));
    EXPECT_FALSE(r.w().FindObjectOfType<Impact>());
    EXPECT_FLOAT_EQ(r.wallHealth->health, 100);
  }
}

TEST(Laser, EndsAtTheCrosshairRecordOrFarAhead) {
  for (bool wall : {false, true}) {
    WeaponRig r;
    if (wall) r.Box("Wall", Vec3(0, 1.5f, 10.5f), Vec3(6, 6, 1));
    fps::Crosshair* crosshair = r.w().CreateObject("Crosshair").AddComponent<fps::Crosshair>();
    GameObject& sight = r.w().CreateObject("LaserSight", &r.weaponRoot.transform());
    sight.transform().SetPosition(Vec3(0.3f, 1.4f, 0));
    LineRenderer* line = sight.AddComponent<LineRenderer>();
    sight.AddComponent<Laser>();
    r.Frames(3);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), Vec3(0.3f, 1.4f, 0));
    if (wall) {
      // The crosshair's ray from the eye, not the laser's own hit lower and to the right.
      ASSERT_TRUE(crosshair->laserHasHit);
      EXPECT_EQ(line->GetPosition(1), crosshair->laserHitPoint);
      EXPECT_NEAR(line->GetPosition(1).y, 1.7f, 1e-3f);
    } else {
      EXPECT_EQ(line->GetPosition(1), Vec3(0.3f, 1.4f, Laser::kMissLength));
    }
  }
}

}  // namespace
