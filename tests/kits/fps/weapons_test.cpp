// Weapons: numbering and switching, fire rate, magazine drain and the dry notification, reload,
// the hit-scan record.
#include <gtest/gtest.h>

#include "tests/kits/fps/rig.h"

using namespace ash;
using namespace ash::fps;
using ash::fps::test::PlayerRig;

namespace {

TEST(WeaponHandler, NumbersWeaponsByNameAndEquipsOneAtATime) {
  PlayerRig r;
  r.Frames(1);
  EXPECT_EQ(r.handler->currentWeapon(), 1);
  EXPECT_EQ(r.handler->current(), r.pistol);
  EXPECT_TRUE(r.pistol->gameObject().activeSelf());
  EXPECT_FALSE(r.rifle->gameObject().activeSelf());

  EXPECT_TRUE(r.events->setWeapon.TryStart(2));
  EXPECT_EQ(r.handler->current(), r.rifle);
  EXPECT_FALSE(r.pistol->gameObject().activeSelf());
  EXPECT_FALSE(r.events->setWeapon.TryStart(3));  // no third weapon
  EXPECT_EQ(r.handler->currentWeapon(), 2);

  // A weapon added later (as level set-up does) arrives active and is put away.
  r.AddGun("3Extra", r.rifleMag, 1);
  r.Frames(1);
  EXPECT_FALSE(r.world.Find("3Extra"));
  EXPECT_TRUE(r.events->setWeapon.TryStart(3));
}

TEST(WeaponShooter, FireRateLimitsShots) {
  struct Case {
    WeaponShooter::Mode mode;
    int heldFrames;  // at 100 frames per second
    int expectedShots;
  };
  for (Case c : {Case{WeaponShooter::Mode::FullAuto, 95, 10}, Case{WeaponShooter::Mode::FullAuto, 5, 1},
                 Case{WeaponShooter::Mode::SemiAuto, 95, 1}}) {
    PlayerRig r;
    r.Frames(1);
    r.events->setWeapon.TryStart(2);  // rifle: 10 shots per second, 30 rounds
    r.rifle->mode = c.mode;
    r.events->attack.TryStart();
    r.Frames(c.heldFrames);
    r.events->attack.TryStop();
    r.Frames(50);
    EXPECT_EQ(30 - r.rifle->ammoInMagazine(), c.expectedShots) << int(c.mode) << " held " << c.heldFrames;
  }

  // Fire attempts obey the same rate: two in one frame fire once.
  PlayerRig r;
  r.Frames(1);
  EXPECT_TRUE(r.events->attackOnce.TryStart());
  EXPECT_FALSE(r.events->attackOnce.TryStart());
  r.Frames(25);  // the pistol fires 4 per second
  EXPECT_TRUE(r.events->attackOnce.TryStart());
  EXPECT_EQ(r.pistol->ammoInMagazine(), 4);
}

struct DryCounter : WeaponShooter {
  int dry = 0;
  void DryFire() override { ++dry; }
};

TEST(WeaponShooter, EmptyingAMagazineReportsTheWeaponOnceAndThenDryFires) {
  PlayerRig r;
  r.Frames(1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(r.events->attackOnce.TryStart()) << "shot " << i;
    r.Frames(25);
  }
  EXPECT_TRUE(r.depleted.empty());
  // The last round: the report arrives during the shot, and a switch made from it is safe.
  GameObject& flash = r.world.CreateObject("flash", &r.pistol->transform());
  r.pistol->muzzleFlash = flash.self();
  r.inventory->currentWeaponDepleted.Add(&flash, [&](int n) { r.events->setWeapon.TryStart(n == 1 ? 2 : 1); });
  EXPECT_TRUE(r.events->attackOnce.TryStart());
  EXPECT_EQ(r.pistol->ammoInMagazine(), 0);
  EXPECT_EQ(r.depleted, std::vector<int>{1});
  EXPECT_EQ(r.handler->currentWeapon(), 2);
  EXPECT_FALSE(flash.activeSelf());
  r.inventory->currentWeaponDepleted.Remove(&flash);
  r.events->setWeapon.TryStart(1);
  r.Frames(25);
  EXPECT_FALSE(r.events->attackOnce.TryStart());  // dry
  EXPECT_EQ(r.depleted, std::vector<int>{1});

  // A magazine type that is kept when depleted is not reported.
  r.events->setWeapon.TryStart(2);
  r.events->attack.TryStart();
  r.Frames(400);
  EXPECT_EQ(r.rifle->ammoInMagazine(), 0);
  EXPECT_EQ(r.depleted, std::vector<int>{1});

  // An empty magazine calls DryFire, not Fire.
  PlayerRig d;
  GameObject& g = d.world.CreateObject("3Dry", &d.weaponRoot.transform());
  DryCounter* dc = g.AddComponent<DryCounter>();
  dc->itemType = d.pistolMag;
  d.inventory->FindItem(*d.pistolMag)->bankCount = 0;
  d.Frames(1);
  d.events->setWeapon.TryStart(3);
  EXPECT_FALSE(d.events->attackOnce.TryStart());
  EXPECT_EQ(dc->dry, 1);
}

TEST(WeaponShooter, ReloadTakesItsTimeAndMovesSpareUnits) {
  PlayerRig r;
  r.Frames(1);
  EXPECT_FALSE(r.events->reload.TryStart());  // full magazine
  for (int i = 0; i < 4; ++i) {
    r.events->attackOnce.TryStart();
    r.Frames(25);
  }
  EXPECT_FALSE(r.events->reload.TryStart());  // no spare units
  r.inventory->AddUnits(r.nineMil, 3);
  ASSERT_TRUE(r.events->reload.TryStart());
  EXPECT_TRUE(r.events->reloading());
  EXPECT_FALSE(r.events->attackOnce.TryStart());  // no shots while reloading
  r.Frames(95);
  EXPECT_EQ(r.pistol->ammoInMagazine(), 2);
  r.Frames(10);
  EXPECT_FALSE(r.events->reloading());
  EXPECT_EQ(r.pistol->ammoInMagazine(), 5);  // 2 + the 3 spare
  EXPECT_EQ(r.inventory->GetUnitCount(*r.nineMil), 0);

  // Switching weapons cancels a reload: nothing is moved.
  r.inventory->AddUnits(r.nineMil, 10);
  ASSERT_TRUE(r.events->reload.TryStart());
  r.Frames(50);
  r.events->setWeapon.TryStart(2);
  EXPECT_FALSE(r.events->reloading());
  r.Frames(100);
  r.events->setWeapon.TryStart(1);
  EXPECT_EQ(r.pistol->ammoInMagazine(), 5);
  EXPECT_EQ(r.inventory->GetUnitCount(*r.nineMil), 10);
}

// Records the damage it receives.
struct Target : DamageHandler {
  std::vector<DamageInfo> hits;
  void Damage(const DamageInfo& d) override {
    hits.push_back(d);
    DamageHandler::Damage(d);
  }
};

TEST(HitscanBullet, RayAtTheEndOfItsFirstFrameRecordsTheStruckCollider) {
  PlayerRig r;
  GameObject& zombie = r.world.CreateObject("zombie");
  zombie.transform().SetPosition(Vec3(0, 0, 10));
  Target* t = zombie.AddComponent<Target>();
  GameObject& head = r.world.CreateObject("head", &zombie.transform());
  head.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
  head.tag = "ZombieHead";
  head.layer = kEnemyLayer;
  head.AddComponent<SphereCollider>()->radius = 0.3f;
  const Template bullet{"bullet", [](GameObject& g) { g.AddComponent<HitscanBullet>()->damage = 25; }};
  r.pistol->projectileTemplate = bullet;
  r.Frames(1);
  r.events->attackOnce.TryStart();  // from the camera at 1.7 m, straight ahead
  EXPECT_TRUE(t->hits.empty());     // the ray waits for the end of the bullet's first frame
  r.Frames(1);
  ASSERT_EQ(t->hits.size(), 1u);
  const DamageInfo& d = t->hits[0];
  EXPECT_EQ(d.type, DamageType::Bullet);
  EXPECT_EQ(d.HitObject(), &head.transform());
  EXPECT_EQ(d.Originator(), &r.player.transform());
  EXPECT_NEAR(d.hitPoint.z, 9.7f, 0.02f);
  EXPECT_FLOAT_EQ(t->health, 75);
  EXPECT_EQ(r.world.FindObjectsOfType<ImpactEffect>().size(), 2u);  // sparks and a decal
  r.Frames(1);
  EXPECT_EQ(r.world.FindObjectsOfType<HitscanBullet>().size(), 0u);
}

}  // namespace

namespace {

TEST(Grenade, ThrowsUseUnitsAndTheBlastDamagesEachHandlerOnce) {
  PlayerRig r;
  auto grenades = std::make_shared<UnitType>(UnitType{"Grenade", -1});
  GameObject& g = r.world.CreateObject("3Granade", &r.weaponRoot.transform());
  GrenadeThrower* thrower = g.AddComponent<GrenadeThrower>();
  thrower->grenadeUnit = grenades;
  thrower->grenadeTemplate = Template{"grenade", [](GameObject& o) { o.AddComponent<Grenade>()->fuse = 0.5f; }};
  thrower->throwInterval = 0;
  r.inventory->AddUnits(grenades, 1);

  // A zombie with two colliders 2 m ahead, and one far away.
  GameObject& zombie = r.world.CreateObject("zombie");
  zombie.transform().SetPosition(Vec3(0, 0, 2));
  Target* near = zombie.AddComponent<Target>();
  zombie.AddComponent<BoxCollider>();
  GameObject& head = r.world.CreateObject("head", &zombie.transform());
  head.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
  head.AddComponent<SphereCollider>();
  GameObject& far = r.world.CreateObject("far");
  far.transform().SetPosition(Vec3(0, 0, 40));
  Target* distant = far.AddComponent<Target>();
  far.AddComponent<BoxCollider>();

  r.Frames(1);
  ASSERT_TRUE(r.events->setWeapon.TryStart(3));
  thrower->throwSpeed = 0;  // drops at the camera, 2 m from the zombie
  thrower->throwUp = 0;
  EXPECT_TRUE(r.events->attackOnce.TryStart());
  EXPECT_FALSE(r.events->attackOnce.TryStart());  // no units left
  EXPECT_EQ(r.inventory->GetUnitCount(*grenades), 0);
  r.Frames(60);
  ASSERT_EQ(near->hits.size(), 1u);
  EXPECT_EQ(near->hits[0].type, DamageType::Explosion);
  EXPECT_FALSE(near->hits[0].hitObject);
  EXPECT_EQ(near->hits[0].Originator(), &r.player.transform());
  EXPECT_GT(near->hits[0].damage, 0);
  EXPECT_LT(near->hits[0].damage, 120);  // falls off with distance
  EXPECT_TRUE(distant->hits.empty());
}

}  // namespace
