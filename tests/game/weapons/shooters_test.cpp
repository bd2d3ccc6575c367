// The game's shooters: the offset muzzle against walls and targets, the flamethrower's flames
// following the trigger, the grenade in hand, the drag-to-look, and the weapon templates.
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "game/state/Utility.h"
#include "game/weapons/ControlParticleSystem.h"
#include "game/weapons/CrosshairCustom.h"
#include "game/weapons/CustomWeapoShooterForFlameThrowner.h"
#include "game/weapons/Fp_WeaponShooterExtended.h"
#include "game/weapons/TouchCam.h"
#include "game/content/WeaponTemplates.h"
#include "kits/fps/effects.h"
#include "tests/game/weapons/weapon_rig.h"

using namespace ash;
using weapons::test::WeaponRig;

namespace {

void ExpectNear(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(Fp_WeaponShooterExtended, SpawnsBesideTheCameraAndConvergesOnTheCrosshairPoint) {
  // The player faces +x (yaw 90): camera space right is world -z. Offset (0.2, -0.15, 0.8) puts
  // the muzzle at (0.8, 1.55, -0.2) for a camera at (0, 1.7, 0).
  const Vec3 kOffset(0.2f, -0.15f, 0.8f);
  const Vec3 kMuzzle(0.8f, 1.55f, -0.2f);
  const Vec3 kEye(0, 1.7f, 0);
  struct Case {
    const char* what;
    Vec3 offset;
    bool fixRotation;
    float wallX;  // surface facing the player at this x; 0 = nothing in front
    Vec3 wantPosition;
    Vec3 wantForward;
    bool wantBlocked;
  };
  const Vec3 toTarget = glm::normalize(Vec3(20, 1.7f, 0) - kMuzzle);
  const Case cases[] = {
      {"muzzle against a wall", kOffset, true, 0.5f, Vec3(0.5f, 1.7f, 0), Vec3(1, 0, 0), true},
      {"aiming at the sky", kOffset, true, 0, kMuzzle, Vec3(1, 0, 0), false},
      {"target under the crosshair", kOffset, true, 20, kMuzzle, toTarget, false},
      {"no convergence asked", kOffset, false, 20, kMuzzle, Vec3(1, 0, 0), false},
      {"zero offset", Vec3(0.0f), true, 20, kEye, Vec3(1, 0, 0), false},
  };
  for (const Case& c : cases) {
    WeaponRig r;
    r.player.transform().SetEulerAngles(Vec3(0, 90, 0));
    if (c.wallX > 0) r.Box("Wall", Vec3(c.wallX + 0.5f, 1.7f, 0), Vec3(1, 4, 4));
    GameObject& gun = r.w().CreateObject("1Gun", &r.weaponRoot.transform());
    Fp_WeaponShooterExtended* s = gun.AddComponent<Fp_WeaponShooterExtended>();
    s->projectileOffset = c.offset;
    s->fixRotationOffset = c.fixRotation;
    s->recoil = Vec2(0);
    s->projectileTemplate = Template{"Shot", [](GameObject&) {}};
    r.physics.SyncTransforms();

    s->Fire();
    GameObject* shot = r.w().Find("Shot");
    ASSERT_TRUE(shot) << c.what;
    ExpectNear(shot->transform().position(), c.wantPosition, 1e-3f, c.what);
    ExpectNear(shot->transform().forward(), c.wantForward, 1e-3f, c.what);
    EXPECT_EQ(s->m_blockedSpawnPosition, c.wantBlocked) << c.what;
  }
}

// A flamethrower from the templates under a player with a weapon handler; weapon 2 is a pistol.
struct FlameRig : WeaponRig {
  std::vector<std::vector<Template>> lists = WeaponGameplayLists(1);
  CustomWeapoShooterForFlameThrowner* flamer = nullptr;
  fps::WeaponHandler* handler = nullptr;
  FlameRig() {
    GameObject* f = w().Instantiate(lists[4][0], Vec3(0), Quat(1, 0, 0, 0), &weaponRoot.transform());
    f->name = "1Flamethrowner";
    GameObject* p = w().Instantiate(lists[0][0], Vec3(0), Quat(1, 0, 0, 0), &weaponRoot.transform());
    p->name = "2Pistol";
    flamer = f->GetComponent<CustomWeapoShooterForFlameThrowner>();
    inventory->AddItem(flamer->itemType);
    inventory->AddItem(p->GetComponent<fps::WeaponShooter>()->itemType);
    handler = player.AddComponent<fps::WeaponHandler>();
    Frames(1);
  }
  // Emitters and trigger agree, or the test fails; returns whether they are on.
  bool FlamesOn() {
    ControlParticleSystem* c = flamer->Flames();
    EXPECT_TRUE(c);
    if (!c) return false;
    const bool trigger = c->colliderObject->GetComponent<Collider>()->enabled();
    for (const Ref<ParticleSystem>& ps : c->listparticle) EXPECT_EQ(ps->emission.enabled, trigger);
    return trigger;
  }
};

TEST(CustomWeapoShooterForFlameThrowner, FlamesFollowTheTriggerAndStopWhenFuelRunsOut) {
  FlameRig r;
  ASSERT_EQ(r.handler->current(), r.flamer);
  EXPECT_FALSE(r.FlamesOn());  // the template starts with them off

  r.events->attack.TryStart();
  EXPECT_TRUE(r.FlamesOn());
  r.Frames(20);
  EXPECT_TRUE(r.FlamesOn());
  r.events->attack.TryStop();
  EXPECT_FALSE(r.FlamesOn());
  r.Frames(20);

  // Out of fuel while the trigger is still held: off at the next shot attempt.
  r.flamer->magazine()->bankCount = 1;
  r.inventory->RemoveUnits(*r.flamer->itemType->unitType, 1000);
  r.events->attack.TryStart();
  EXPECT_TRUE(r.FlamesOn());
  r.Frames(15);
  EXPECT_TRUE(r.events->attack.Active());
  EXPECT_EQ(r.flamer->ammoInMagazine(), 0);
  EXPECT_FALSE(r.FlamesOn());
}

TEST(CustomWeapoShooterForFlameThrowner, ASwitchOnTheLastShotLeavesThePutAwayWeaponCold) {
  // The level switches weapons when a magazine runs dry, from inside the fire step.
  FlameRig r;
  r.inventory->currentWeaponDepleted.Add(&r, [&r](int) { r.events->setWeapon.TryStart(2); });
  r.flamer->magazine()->bankCount = 1;
  r.events->attack.TryStart();
  EXPECT_EQ(r.handler->currentWeapon(), 2);
  EXPECT_FALSE(r.FlamesOn());
  r.events->setWeapon.TryStart(1);
  r.Frames(2);
  EXPECT_FALSE(r.FlamesOn());
}

TEST(GranadeShowinHand, ModelShowsExactlyWhileGrenadesAreStored) {
  WeaponRig r;
  auto unit = std::make_shared<fps::UnitType>(fps::UnitType{"Grenade", 10});
  GameObject* hand = r.w().Instantiate(GrenadeInHandTemplate(unit), Vec3(0), Quat(1, 0, 0, 0),
                                         &r.weaponRoot.transform());
  MeshRenderer* model = hand->GetComponentInChildren<MeshRenderer>();
  ASSERT_TRUE(model);
  for (int count : {0, 2, 1, 0}) {
    PlayerPrefs::SetInt(Utility::GRANADE, count);
    r.Frames(1);
    EXPECT_EQ(model->enabled(), count != 0) << count;
  }
}

TEST(TouchCam, DragsTurnTheObjectAndNeverLeaveRoll) {
  struct Case {
    float mouseX, mouseY;
  };
  for (Case c : {Case{10, 0}, Case{0, 8}, Case{0, 60}, Case{25, -70}, Case{-40, 55}}) {
    WeaponRig r;
    GameObject& cam = r.w().CreateObject("MenuCam");
    TouchCam* t = cam.AddComponent<TouchCam>();
    for (int i = 0; i < 3; ++i) t->ApplyDrag(c.mouseX, c.mouseY);  // 60 x 3.5 x 3 tips far past vertical
    const Vec3 e = cam.transform().eulerAngles();
    const float roll = std::fmod(e.z + 180.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(roll, 0, 1e-2f) << c.mouseX << "," << c.mouseY;
    EXPECT_NEAR(t->X, e.x, 1e-2f);
    EXPECT_NEAR(t->Y, e.y, 1e-2f);
  }
  // A plain horizontal drag is a yaw of speed degrees per unit.
  WeaponRig r;
  TouchCam* t = r.w().CreateObject("MenuCam").AddComponent<TouchCam>();
  t->ApplyDrag(10, 0);
  EXPECT_NEAR(t->Y, 35, 1e-3f);
  EXPECT_NEAR(t->X, 0, 1e-3f);
}

TEST(WeaponTemplates, EveryKindAndLevelIsAWorkingWeaponThatImprovesWithLevel) {
  WeaponRig r;
  const auto lists = WeaponGameplayLists(weapons::kDefaultUpgradeLevels);
  ASSERT_EQ(lists.size(), size_t(weapons::kWeaponKinds));
  for (int kind = 0; kind < weapons::kWeaponKinds; ++kind) {
    ASSERT_EQ(lists[size_t(kind)].size(), size_t(weapons::kDefaultUpgradeLevels));
    for (int level = 0; level < weapons::kDefaultUpgradeLevels; ++level) {
      const std::string what = "kind " + std::to_string(kind) + " level " + std::to_string(level);
      GameObject* g = r.w().Instantiate(lists[size_t(kind)][size_t(level)], Vec3(0), Quat(1, 0, 0, 0),
                                          &r.weaponRoot.transform());
      ASSERT_TRUE(g) << what;
      fps::WeaponShooter* s = g->GetComponent<fps::WeaponShooter>();
      ASSERT_TRUE(s) << what;
      // What level set-up relies on: a unit-bank magazine, the crosshair holder, a projectile.
      ASSERT_TRUE(s->itemType && s->itemType->isUnitBank()) << what;
      EXPECT_TRUE(s->itemType->removeWhenDepleted) << what;
      EXPECT_TRUE(g->GetComponent<CrosshairCustom>()) << what;
      EXPECT_TRUE(s->projectileTemplate) << what;
      EXPECT_TRUE(s->muzzleFlash && !s->muzzleFlash->activeSelf()) << what;
      EXPECT_TRUE(s->fireSound) << what;
      EXPECT_EQ(kind == 4, dynamic_cast<CustomWeapoShooterForFlameThrowner*>(s) != nullptr) << what;
      if (kind == 4) {
        EXPECT_TRUE(static_cast<CustomWeapoShooterForFlameThrowner*>(s)->Flames()) << what;
      }
      if (level > 0) {
        const weapons::WeaponStats lower = weapons::StatsFor(kind, level - 1), here = weapons::StatsFor(kind, level);
        EXPECT_GE(here.damage, lower.damage) << what;
        EXPECT_GT(here.magazine, lower.magazine) << what;
        EXPECT_LE(here.recoilUp, lower.recoilUp) << what;
      }
      r.w().Destroy(*g);
    }
  }
  // The level count follows the weapon data.
  for (int levels : {1, 3, 8}) {
    for (const auto& list : WeaponGameplayLists(levels)) EXPECT_EQ(list.size(), size_t(levels));
  }
}

TEST(WeaponTemplates, FirstPersonModelsSitLowerRightOverTheWorldAndShotsKeepTheirFixedMuzzle) {
  WeaponRig r;
  r.weaponRoot.transform().SetLocalPosition(Vec3(0, 1.6f, 0));  // as the level builds the player
  Camera* cam = r.cameraObj.AddComponent<Camera>();
  cam->nearClipPlane = 0.05f;
  const glm::vec2 screen = Canvas::screenSize;
  Canvas::screenSize = {1280, 720};
  const auto lists = WeaponGameplayLists(weapons::kDefaultUpgradeLevels);
  // Where shots from the muzzle (the rocket) and the flame trigger start in the weapon root's
  // space: the places they had before the model moved into view; the game plays as before.
  const Vec3 kRocketStart{0.22f, -0.15f, 0.98f}, kFlameTrigger{0.22f, -0.18f, 0.92f};
  for (int kind = 0; kind < weapons::kWeaponKinds; ++kind)
    for (int level : {0, weapons::kDefaultUpgradeLevels - 1}) {
      const std::string what = "kind " + std::to_string(kind) + " level " + std::to_string(level);
      const Template& t = lists[size_t(kind)][size_t(level)];
      GameObject* g = r.w().Instantiate(t, Vec3(0), Quat(1, 0, 0, 0), &r.weaponRoot.transform());
      GameObject* twin = r.w().Instantiate(t, Vec3(0), Quat(1, 0, 0, 0), &r.weaponRoot.transform());
      ASSERT_TRUE(g && twin) << what;
      r.Frames(40);  // raised into view
      auto* s = g->GetComponent<fps::WeaponShooter>();
      Transform* model = g->transform().Find("Model");
      ASSERT_TRUE(model && model->gameObject().GetComponent<fps::ViewModel>()) << what;
      // Every part of the model is drawn over the world and casts no shadow; meshes are shared.
      const auto parts = model->gameObject().GetComponentsInChildren<MeshRenderer>(true);
      ASSERT_GE(parts.size(), 3u) << what;  // metal, furniture, flash
      for (MeshRenderer* m : parts) EXPECT_TRUE(m->overlay && !m->castShadows) << what << " " << m->gameObject().name;
      EXPECT_EQ(model->gameObject().GetComponent<MeshRenderer>()->mesh,
                twin->transform().Find("Model")->gameObject().GetComponent<MeshRenderer>()->mesh) << what;
      // The flash: additive light at the barrel, with a light of its own.
      GameObject* flash = s->muzzleFlash.get();
      ASSERT_TRUE(flash && flash->transform().IsChildOf(model)) << what;
      EXPECT_TRUE(flash->GetComponent<Light>() && flash->GetComponent<fps::LightPulse>()) << what;
      const MeshRenderer* glow = flash->GetComponentInChildren<MeshRenderer>(true);
      ASSERT_TRUE(glow) << what;
      EXPECT_TRUE(glow->sharedMaterial->additive) << what;
      // The barrel's tip is in the lower right, inside the weapon's screen area.
      const Vec3 v = cam->WorldToViewportPoint(flash->transform().position());
      EXPECT_GT(v.x, 0.5f) << what;
      EXPECT_LT(v.x, 0.85f) << what;
      EXPECT_LT(v.y, 0.45f) << what;  // bottom-left origin: below 45 % from the bottom
      EXPECT_GT(v.z, 0.1f) << what;
      if (kind == 3) ExpectNear(s->muzzle()->transform().localPosition(), kRocketStart, 1e-5f, what);
      if (kind == 4) ExpectNear(g->transform().GetChild(0)->localPosition(), kFlameTrigger, 1e-5f, what);
      r.w().Destroy(*g);
      r.w().Destroy(*twin);
      r.Frames(1);
    }
  Canvas::screenSize = screen;
}

}  // namespace
