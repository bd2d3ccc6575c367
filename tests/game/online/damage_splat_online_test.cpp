// The local player's hit and death feedback in a match of two humans and one teammate on the
// in-memory room server: only the character this device's player controls splatters the lens
// and leaves a death camera; the other human's character (on this client) and the AI teammate
// (controlled by the master) give no feedback, whether hit here or relayed.
#include <gtest/gtest.h>

#include "game/levelplay/DamageSplat.h"
#include "tests/game/online/online_rig.h"

using namespace ash;
using test::OnlineRig;

namespace {

DamageSplat* AddSplat(OnlineRig& on, OnlineRig::Client& c) {
  DamageSplat* splat = nullptr;
  on.In(c, [&] {
    splat = c.w().CreateObject("DamageSplat").AddComponent<DamageSplat>();
    splat->newcam = Template{"DeathCam", [](GameObject& o) { o.name = "DeathCam"; }};
  });
  return splat;
}

GameObject* Teammate(OnlineRig& on, OnlineRig::Client& c) {
  auto all = on.All<DummyFire>(c);
  return all.empty() ? nullptr : &all.front()->gameObject();
}

// The other human's character as `c` sees it.
GameObject* Other(OnlineRig::Client& c) {
  for (auto* v : character::NetworkSession::Of(c.w())->Views())
    if (!v->IsMine() && v->gameObject().GetComponent<character::CharacterLocomotion>() &&
        !v->gameObject().GetComponent<DummyFire>())
      return &v->gameObject();
  return nullptr;
}

void Hit(OnlineRig& on, OnlineRig::Client& c, GameObject& target, float amount, GameObject* attacker) {
  on.In(c, [&] {
    target.GetComponent<character::CharacterHealth>()->Damage(amount, target.transform().position(), Vec3(0, 0, 1), 0,
                                                              1, 0, attacker, nullptr);
  });
}

}  // namespace

TEST(OnlineDamageSplat, OnlyTheLocalHumansCharacterSplattersAndGetsTheDeathCamera) {
  OnlineRig on;
  auto& a = on.AddClient(12, 60);
  auto& b = on.AddClient(12, 60, /*charNo=*/1);
  ASSERT_TRUE(on.MeetWithATeammate(a, b));
  // B's feedback starts after both characters entered: it finds its own among the views.
  DamageSplat* sa = AddSplat(on, a);
  on.RunFor(0.1);
  DamageSplat* sb = AddSplat(on, b);
  on.RunFor(0.1);
  GameObject* mineA = on.MyCharacter(a);
  GameObject* mineB = on.MyCharacter(b);
  ASSERT_TRUE(mineA && mineB && Teammate(on, a) && Other(a) && Other(b));
  EXPECT_EQ(sa->character.get(), mineA);
  EXPECT_EQ(sb->character.get(), mineB);
  EXPECT_TRUE(DamageSplat::IsLocalHumanCharacter(*mineA));
  EXPECT_FALSE(DamageSplat::IsLocalHumanCharacter(*Teammate(on, a))) << "the master controls it, an AI drives it";
  EXPECT_FALSE(DamageSplat::IsLocalHumanCharacter(*Other(a)));

  // A's own character hit on A (applied and relayed): A splatters; B sees the relayed hit on
  // its copy of A's character and does not.
  Hit(on, a, *mineA, 10, mineA);
  on.RunFor(0.2);
  EXPECT_EQ(sa->splatters, 1);
  EXPECT_FLOAT_EQ(sa->lastSplatterDamage, DamageSplat::kSplatterDamage);
  EXPECT_EQ(sb->splatters, 0);
  // B's character hit from A (asked of B, applied there, relayed back): only B splatters.
  Hit(on, a, *Other(a), 10, mineA);
  on.RunFor(0.3);
  EXPECT_EQ(sb->splatters, 1);
  EXPECT_EQ(sa->splatters, 1);
  // The teammate hit on the master: nobody.
  Hit(on, a, *Teammate(on, a), 10, mineA);
  on.RunFor(0.2);
  EXPECT_EQ(sa->splatters + sb->splatters, 2);

  // A's character dies: a death camera on A at eye height where it fell, none on B.
  const Vec3 at = mineA->transform().position();
  Hit(on, a, *mineA, 500, mineA);
  on.RunFor(0.3);
  GameObject* camA = a.w().Find("DeathCam");
  ASSERT_NE(camA, nullptr);
  EXPECT_NEAR(camA->transform().position().x, at.x, 1e-3);
  EXPECT_NEAR(camA->transform().position().y, DamageSplat::kDeathCameraHeight, 1e-3);
  EXPECT_NEAR(camA->transform().position().z, at.z, 1e-3);
  EXPECT_EQ(b.w().Find("DeathCam"), nullptr);
  EXPECT_FALSE(Other(b)->GetComponent<character::CharacterHealth>()->IsAlive()) << "the death reached B";
}
