// What weapons do inside a level: the flame's damage on ordinary zombies, and the boss's
// fireball that flies to the player in an arc.
#include <gtest/gtest.h>

#include "engine/render/render.h"

#include "game/levelplay/Gameplay.h"
#include "game/weapons/DamageONcollision.h"
#include "game/weapons/NewBulletFx.h"
#include "game/zombies/Projectile.h"
#include "game/content/WeaponTemplates.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "kits/fps/damage.h"
#include "tests/game/weapons/weapon_rig.h"

using namespace ash;
using weapons::test::WeaponRig;

namespace {

// A flame trigger 4 m long in front of the origin, along +z.
DamageONcollision* AddFlame(WeaponRig& r) {
  GameObject& flame = r.w().CreateObject("FlameTrigger");
  flame.layer = fps::kIgnoreRaycastLayer;
  BoxCollider* box = flame.AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(1, 2, 4);
  box->center = Vec3(0, 1, 2);
  return flame.AddComponent<DamageONcollision>();
}

// A zombie-like target at `at` with `limbs` layer-25 colliders and one collider on another layer.
template <class Handler>
Handler* AddTarget(WeaponRig& r, const std::string& name, const Vec3& at, int limbs) {
  GameObject& root = r.w().CreateObject(name);
  root.transform().SetPosition(at);
  root.SetActive(false);
  Handler* h = root.AddComponent<Handler>();
  h->maxHealth = h->health = 1000;
  for (int i = 0; i < limbs; ++i) r.Box("Limb", at + Vec3(0, 0.5f + 0.5f * float(i), 0), Vec3(0.3f), fps::kEnemyLayer,
                                        &root.transform());
  r.Box("Prop", at + Vec3(0, 0.2f, 0), Vec3(0.2f), 0, &root.transform());
  root.SetActive(true);
  return h;
}

TEST(DamageONcollision, BurnsOrdinaryZombiesPerColliderPerPhysicsStep) {
  WeaponRig r;
  AddFlame(r);
  DamageHandler_Zombie* zombie = AddTarget<DamageHandler_Zombie>(r, "Zombie", Vec3(0, 0, 2), 2);
  GameObject& fire = r.w().CreateObject("Fire", &zombie->transform());
  fire.SetActive(false);
  zombie->fireOnZombie = fire.self();
  fps::DamageHandler* boss = AddTarget<fps::DamageHandler>(r, "Boss", Vec3(0.2f, 0, 3), 1);
  fps::DamageHandler* outside = AddTarget<DamageHandler_Zombie>(r, "Far", Vec3(0, 0, 9), 2);

  r.w().RunFor(0.021);  // the first physics step
  EXPECT_TRUE(fire.activeSelf());
  r.w().RunFor(1.0);
  const float steps = std::round(r.w().time.time / r.w().time.fixedDeltaTime);
  // Two layer-25 colliders inside: 2 x 3 per step; the prop on another layer adds nothing.
  EXPECT_NEAR(zombie->health, 1000 - 2 * DamageONcollision::kFlameDamage * steps, 1e-2f);
  EXPECT_FLOAT_EQ(boss->health, 1000);     // not an ordinary zombie's handler
  EXPECT_FLOAT_EQ(outside->health, 1000);  // not in the flame
}

TEST(DamageONcollision, TheFlamethrowersTriggerBurnsOnlyWhileTheTriggerIsHeld) {
  WeaponRig r;
  GameObject* f = r.w().Instantiate(WeaponGameplayLists(1)[4][0], Vec3(0), Quat(1, 0, 0, 0), &r.weaponRoot.transform());
  f->name = "1Flamethrowner";
  r.inventory->AddItem(f->GetComponent<fps::WeaponShooter>()->itemType);
  r.player.AddComponent<fps::WeaponHandler>();
  // One limb 2.5 m in front of the nozzle, at the nozzle's height.
  DamageHandler_Zombie* zombie = AddTarget<DamageHandler_Zombie>(r, "Zombie", Vec3(0.22f, -0.7f, 3), 1);
  r.Frames(1);

  r.w().RunFor(0.3);
  EXPECT_FLOAT_EQ(zombie->health, 1000);  // flames off until the trigger is pulled
  r.events->attack.TryStart();
  r.w().RunFor(0.5);
  const float burnt = zombie->health;
  EXPECT_LT(burnt, 1000 - 10 * DamageONcollision::kFlameDamage);
  r.events->attack.TryStop();
  r.w().RunFor(0.5);
  EXPECT_FLOAT_EQ(zombie->health, burnt);
}

// A level manager that stays out of the way: only the fields the fireball reads.
struct LevelRig : WeaponRig {
  GameObject& destination = w().CreateObject("NavigationDestination");
  fps::PlayerDamageHandler* health = player.AddComponent<fps::PlayerDamageHandler>();
  LevelRig() {
    GameObject& holder = w().CreateObject("Gameplay");
    holder.SetActive(false);
    Gameplay* level = holder.AddComponent<Gameplay>();
    level->SetEnabled(false);
    holder.SetActive(true);
    Gameplay::instance = level->self<Gameplay>();
    LevelReport::current = level->self<LevelReport>();
    level->player = player.self();
    level->navigationDestination = destination.self();
  }
  ~LevelRig() {
    Gameplay::instance.reset();
    LevelReport::current.reset();
  }
};

TEST(Projectile, ArcsToWhereThePlayerStoodInAsManySecondsAsMetresFromTheDestination) {
  LevelRig r;
  r.player.transform().SetPosition(Vec3(0, 0, 0));
  r.destination.transform().SetPosition(Vec3(0, 2, 12));
  GameObject& ball = r.w().CreateObject("FireBall");
  ball.transform().SetPosition(Vec3(0, 2, 24));  // 12 m from the destination, 24 m from the player
  ball.AddComponent<Projectile>();
  Ref<GameObject> ref = ball.self();
  r.player.transform().SetPosition(Vec3(5, 0, 0));  // moving away after the launch does not help

  float highest = 0, lastZ = 24;
  Vec3 last(0.0f);
  const float arrived = r.TimeWhen(
      [&] {
        if (!ref) return true;
        last = ref->transform().position();
        highest = std::max(highest, last.y);
        EXPECT_LE(last.z, lastZ + 1e-4f);
        lastZ = last.z;
        return false;
      },
      20);
  EXPECT_NEAR(arrived, 12.0f, 0.05f);
  EXPECT_GT(highest, 2.9f);  // the path's midpoint is raised 2 m above the straight line (1 m there)
  EXPECT_NEAR(last.x, 0, 0.1f);
  EXPECT_NEAR(last.z, 0, 0.1f);
  EXPECT_FLOAT_EQ(r.health->health, r.health->maxHealth - Projectile::kHitDamage);
}

TEST(NewBulletFx, StartsAtTheMuzzleOfThePlayersCurrentWeapon) {
  LevelRig r;
  GameObject& gun = r.w().CreateObject("1Launcher", &r.weaponRoot.transform());
  fps::WeaponShooter* shooter = gun.AddComponent<fps::WeaponShooter>();
  GameObject& muzzle = r.w().CreateObject("MuzzleFlash", &gun.transform());
  muzzle.transform().SetPosition(Vec3(0.3f, 1.5f, 0.9f));
  shooter->muzzleFlash = muzzle.self();
  r.player.AddComponent<fps::WeaponHandler>();
  r.Frames(1);
  GameObject* rocket = r.w().Instantiate(Template{"Rocket", [](GameObject& g) { g.AddComponent<NewBulletFx>(); }},
                                           Vec3(0, 1.7f, 0), Quat(1, 0, 0, 0));
  EXPECT_EQ(rocket->transform().position(), Vec3(0.3f, 1.5f, 0.9f));
}

TEST(Projectile, WithoutALevelItStaysPut) {
  WeaponRig r;
  GameObject& ball = r.w().CreateObject("FireBall");
  ball.transform().SetPosition(Vec3(1, 2, 3));
  ball.AddComponent<Projectile>();
  r.w().RunFor(2);
  EXPECT_EQ(ball.transform().position(), Vec3(1, 2, 3));
  const Light* fire = ball.GetComponent<Light>();
  ASSERT_TRUE(fire) << "the fireball lights the street as it flies";
  EXPECT_EQ(fire->type, Light::Type::Point);
}

}  // namespace
