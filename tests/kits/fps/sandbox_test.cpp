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

  world.Find("Machinegun")->GetComponent<Button>()->Click();  // the on-screen weapon row
  world.Frame();
  WeaponHandler* handler = world.FindObjectOfType<WeaponHandler>();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->currentWeapon(), 2);

  GameObject* target = world.Find("Target2");  // straight ahead, 12 m
  ASSERT_NE(target, nullptr);
  DamageHandler* h = target->GetComponent<DamageHandler>();
  Button* fire = world.Find("Fire")->GetComponent<Button>();
  fire->pressed = true;  // held on screen
  world.RunFor(0.6);
  fire->pressed = false;
  EXPECT_LE(h->health, 0);
  world.RunFor(1.0);
  EXPECT_FALSE(target->activeSelf());  // dead after its delay, waiting for the respawner
  world.RunFor(3.0);
  EXPECT_TRUE(target->activeSelf());
  EXPECT_EQ(h->health, h->maxHealth);

  // The platform's controls reach the player as well; one-frame presses last one frame.
  kit.input.weaponPressed = 1;
  world.Frame();
  EXPECT_EQ(handler->currentWeapon(), 1);
  EXPECT_EQ(kit.input.weaponPressed, 0);
}
