// The kit's sandbox scene end to end: the platform's controls drive the player, shots land on
// the targets, a destroyed target comes back.
#include <gtest/gtest.h>

#include "kits/fps/sandbox.h"
#include "tests/kits/fps/rig.h"

using namespace ash;
using namespace ash::fps;

TEST(KitSandbox, HeldFireWithTheMachineGunDestroysATargetThatThenReturns) {
  VirtualClock clock{1.0 / 60};
  World world{clock, 5};
  RegisterKitSandbox(world.scenes);
  world.scenes.LoadScene("KitSandbox");
  world.ApplyPendingLoads();
  Kit& kit = Kit::Of(world);
  world.Frame();

  kit.input.weaponPressed = 2;
  world.Frame();
  WeaponHandler* handler = world.FindObjectOfType<WeaponHandler>();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->currentWeapon(), 2);

  GameObject* target = world.Find("Target2");  // straight ahead, 12 m
  ASSERT_NE(target, nullptr);
  DamageHandler* h = target->GetComponent<DamageHandler>();
  kit.input.fireHeld = true;
  world.RunFor(0.6);
  kit.input.fireHeld = false;
  EXPECT_LE(h->health, 0);
  world.RunFor(1.0);
  EXPECT_FALSE(target->activeSelf());  // dead after its delay, waiting for the respawner
  world.RunFor(3.0);
  EXPECT_TRUE(target->activeSelf());
  EXPECT_EQ(h->health, h->maxHealth);
}
