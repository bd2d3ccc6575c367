// The death camera placement and the event registration of the online feedback component.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/levelplay/DamageSplat.h"
#include "tests/game/sim_world.h"

namespace {

TEST(DamageSplat, DeathCameraStandsAtEyeHeightWhereTheCharacterFell) {
  ash::test::SimWorld sim;
  auto* splat = sim.w().CreateObject("splat").AddComponent<DamageSplat>();
  splat->newcam = ash::Template{"deathcam", [](ash::GameObject&) {}};
  ash::GameObject& dead = sim.w().CreateObject("character");
  dead.transform().SetPosition({3, 0.2f, -4});
  dead.transform().SetEulerAngles({0, 90, 0});
  ash::GameObject* cam = splat->SpawnDeathCamera(dead);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->transform().position(), ash::Vec3(3, DamageSplat::kDeathCameraHeight, -4));
  EXPECT_NEAR(cam->transform().eulerAngles().y, 90, 1e-3);

  // Characters that are not this device's human player get no feedback; unregistered when disabled.
  sim.w().Frame();
  const size_t before = sim.w().objectCount();
  sim.w().events.Raise("PlayerDeath", dead.self());
  EXPECT_EQ(sim.w().objectCount(), before);
  splat->SetEnabled(false);
  sim.w().events.Raise("DamageEvent", dead.self());
  EXPECT_FLOAT_EQ(splat->lastSplatterDamage, 0);
}

}  // namespace
