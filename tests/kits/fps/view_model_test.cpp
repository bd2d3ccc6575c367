// The first-person model and the shot effects: the model rests before the camera, kicks, dips,
// raises and swings without moving the aim; tracers and casings are pooled, capped and die on their
// own; flashes and fires light up and go out. None of it draws from the world's generator.
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "kits/fps/effects.h"
#include "tests/kits/fps/rig.h"

using namespace ash;
using namespace ash::fps;
using ash::fps::test::PlayerRig;

namespace {

// One millimetre, the tolerance for a pose that should have settled at rest.
constexpr float kEps = 1e-3f;

// The model's origin in the camera's space.
Vec3 InCamera(const PlayerRig& r, const GameObject& model) {
  // Undoing the camera's rotation makes the result independent of where the player stands or
  // looks. With an unturned camera at (0, 1.7, 0), a model at (0.15, 1.55, 0.3) gives (0.15,
  // -0.15, 0.3), the rest position below.
  const Transform& cam = r.cameraObj.transform();
  return glm::inverse(cam.rotation()) * (model.transform().position() - cam.position());
}

// The next value of a world's generator: equal in two worlds of one seed while neither drew.
float NextDraw(World& w) { return w.random.value(); }

struct ModelRig : PlayerRig {
  GameObject* model = nullptr;
  ViewModel* view = nullptr;
  const Vec3 rest{0.15f, -0.15f, 0.3f};

  // The base constructor has already run, so the pistol exists. The model hangs under it and is
  // therefore shown or hidden with the gun. The tip serves both as the gun's muzzle flash and as
  // the view's muzzle point.
  ModelRig() {
    model = &world.CreateObject("Model", &pistol->transform());
    GameObject& tip = world.CreateObject("MuzzleFlash", &model->transform());
    tip.transform().SetLocalPosition(Vec3(0, 0.03f, 0.15f));
    tip.SetActive(false);
    pistol->muzzleFlash = tip.self();
    GameObject& port = world.CreateObject("EjectionPort", &model->transform());
    port.transform().SetLocalPosition(Vec3(0.02f, 0.04f, 0.06f));
    view = model->AddComponent<ViewModel>();
    view->restPosition = rest;
    view->swayMetres = 0;  // exact poses
    view->muzzle = tip.self();
    view->ejectionPort = port.self();
  }
};

TEST(ViewModel, RestsBeforeTheCameraAndKicksWithoutMovingTheAim) {
  ModelRig r;
  // Has the same seed as the rig's world but never runs a frame, so its generator stays at the
  // start. One draw made by the effects would shift the rig's sequence, and the values compared at
  // the end would differ.
  World twin(r.clock, 7);
  // The raise has barely begun after one frame: the model must still be below -0.25, against a
  // rest height of -0.15. Another 0.4 s completes it.
  r.Frames(1);
  EXPECT_LT(InCamera(r, *r.model).y, r.rest.y - 0.1f) << "raised from below when equipped";
  r.Frames(40);
  Vec3 at = InCamera(r, *r.model);
  EXPECT_NEAR(glm::distance(at, r.rest), 0, kEps);

  const Vec3 camPos = r.cameraObj.transform().position();
  const Quat camRot = r.cameraObj.transform().rotation();
  ASSERT_TRUE(r.events->attackOnce.TryStart());
  r.Frames(1);
  at = InCamera(r, *r.model);
  // Forward is positive z and a climbing muzzle is negative pitch. Half the configured kick is
  // enough, so the pose may already be recovering within this frame.
  EXPECT_LT(at.z, r.rest.z - 0.5f * r.view->kickBack) << "kicked back towards the eye";
  EXPECT_LT(r.view->poseEuler().x, -0.5f * r.view->kickPitch) << "muzzle climbs";
  EXPECT_EQ(r.cameraObj.transform().position(), camPos);
  EXPECT_EQ(r.cameraObj.transform().rotation(), camRot);
  EXPECT_EQ(ShotEffects::Of(r.world).activeTracers(), 1);
  EXPECT_EQ(ShotEffects::Of(r.world).activeCasings(), 1);
  r.Frames(50);
  EXPECT_NEAR(glm::distance(InCamera(r, *r.model), r.rest), 0, kEps) << "recovered";

  // Turning: the model trails the view, then settles back.
  r.player.GetComponent<PlayerLook>()->AddLook(8, 0);
  // InCamera takes out the camera's own turn, so what remains is the model's lag, here more than 5
  // mm towards negative x.
  r.Frames(1);
  EXPECT_LT(InCamera(r, *r.model).x, r.rest.x - 0.005f);
  r.Frames(100);
  EXPECT_NEAR(glm::distance(InCamera(r, *r.model), r.rest), 0, kEps);
  EXPECT_EQ(NextDraw(r.world), NextDraw(twin)) << "no draw from the world's generator";
}

TEST(ViewModel, DipsWhileReloadingAndAGrenadeHandSwingsOutAndComesBack) {
  ModelRig r;
  // A reload is refused without spare units or with a full magazine, hence the added units and the
  // shot fired before it.
  r.inventory->AddUnits(r.nineMil, 20);
  r.Frames(40);
  ASSERT_TRUE(r.events->attackOnce.TryStart());
  r.Frames(1);
  ASSERT_TRUE(r.events->reload.TryStart());
  r.Frames(50);  // half of the second's reload
  EXPECT_LT(r.view->posePosition().y, r.rest.y - 0.03f);
  EXPECT_GT(r.view->poseEuler().z, 15) << "tilted to show the magazine well";
  // Frame 130 of a 100-frame reload, which leaves 0.3 s for the pose to settle.
  r.Frames(80);
  EXPECT_NEAR(glm::distance(r.view->posePosition(), r.rest), 0, kEps);

  auto grenades = std::make_shared<UnitType>(UnitType{"Grenade", -1});
  GameObject& g = r.world.CreateObject("3Granade", &r.weaponRoot.transform());
  GrenadeThrower* thrower = g.AddComponent<GrenadeThrower>();
  thrower->grenadeUnit = grenades;
  thrower->grenadeTemplate = Template{"grenade", [](GameObject&) {}};
  // One second between throws is 100 frames. The checks after the throw fall at frames 6, 27, 60
  // and 140: wound back, swung out, lowered while waiting, and at rest once the interval has
  // passed.
  thrower->throwInterval = 1;
  r.inventory->AddUnits(grenades, 2);
  GameObject& hand = r.world.CreateObject("GranadeModel", &g.transform());
  ViewModel* held = hand.AddComponent<ViewModel>();
  held->restPosition = r.rest;
  held->swayMetres = 0;
  // The handler needs a frame to take in a weapon added late before it can be selected as number
  // 3.
  r.Frames(1);
  ASSERT_TRUE(r.events->setWeapon.TryStart(3));
  r.Frames(40);
  ASSERT_TRUE(r.events->attackOnce.TryStart());
  r.Frames(6);
  EXPECT_LT(held->posePosition().z, r.rest.z) << "wound back";
  r.Frames(21);
  EXPECT_GT(held->posePosition().z, r.rest.z + 0.2f) << "swung out ahead";
  r.Frames(33);
  EXPECT_LT(held->posePosition().y, r.rest.y - 0.2f) << "empty hand out of view until the next may go";
  r.Frames(80);
  EXPECT_NEAR(glm::distance(held->posePosition(), r.rest), 0, kEps);
}

TEST(ShotEffects, PoolsAreCappedAndEffectsEndOnTheirOwn) {
  PlayerRig r;
  World twin(r.clock, 7);
  ShotEffects& fx = ShotEffects::Of(r.world);
  const Vec3 port{0.2f, 1.5f, 0.3f};
  // The 40 requests must exceed both caps, or the equalities below fail; raise the count if a cap
  // ever grows beyond it.
  for (int i = 0; i < 40; ++i) {
    fx.Tracer(Vec3(0, 1.6f, 0.5f), Vec3(0, 1.6f, 60));
    fx.Casing(port, Vec3(1, 0, 0), Vec3(0, 1, 0), Quat(1, 0, 0, 0));
  }
  fx.Tracer(Vec3(0), Vec3(0, 0, 0.1f));  // too short to streak: nothing
  EXPECT_EQ(fx.activeTracers(), ShotEffects::kMaxTracers);
  EXPECT_EQ(fx.activeCasings(), ShotEffects::kMaxCasings);
  int tracers = 0, casings = 0;
  // Counts the objects themselves as well as the reported totals, so a pool that creates more than
  // it reports is caught. Each matching name adds 1.
  for (LineRenderer* l : r.world.FindObjectsOfType<LineRenderer>(true)) tracers += l->gameObject().name == "Tracer";
  for (MeshRenderer* m : r.world.FindObjectsOfType<MeshRenderer>(true)) casings += m->overlay && m->gameObject().name == "Casing";
  EXPECT_EQ(tracers, ShotEffects::kMaxTracers);
  EXPECT_EQ(casings, ShotEffects::kMaxCasings);

  r.Frames(30);
  // Every casing left the same port with the same directions, so whichever one is found will do.
  const GameObject* shell = r.world.Find("Casing");
  ASSERT_TRUE(shell);
  EXPECT_GT(shell->transform().position().x, port.x + 0.2f) << "thrown out to the side";
  EXPECT_LT(shell->transform().position().y, port.y) << "falling";
  // By now 0.8 s have passed since the effects were requested, and both pools must be idle without
  // any call to end them.
  r.Frames(50);
  EXPECT_EQ(fx.activeTracers(), 0);
  EXPECT_EQ(fx.activeCasings(), 0);
  EXPECT_EQ(NextDraw(r.world), NextDraw(twin));
}

TEST(ShotEffects, FlashLightsFlareAndFireLightsBurnWhileThereIsFire) {
  PlayerRig r;
  GameObject& flash = r.world.CreateObject("Flash");
  Light* light = flash.AddComponent<Light>();
  LightPulse* pulse = flash.AddComponent<LightPulse>();
  pulse->peak = 3;
  pulse->halfLife = 0.02f;
  flash.SetActive(false);
  r.Frames(1);
  // Activation alone must set the peak, since no frame runs before the check.
  flash.SetActive(true);
  EXPECT_FLOAT_EQ(light->intensity, 3);
  // Two frames are 0.02 s, exactly one half-life, so 3 falls to 1.5.
  r.Frames(2);
  EXPECT_NEAR(light->intensity, 1.5f, 0.05f);
  // After 22 frames, or 11 half-lives, about 0.0015 would remain, and the light must have been
  // switched off.
  r.Frames(20);
  EXPECT_FALSE(light->enabled());
  flash.SetActive(false);
  // The pulse disabled the light when it faded, so showing the object again has to enable it as
  // well as restore the peak.
  flash.SetActive(true);
  EXPECT_TRUE(light->enabled());
  EXPECT_FLOAT_EQ(light->intensity, 3) << "every show flares again";

  GameObject& jet = r.world.CreateObject("Jet");
  ParticleSystem* ps = jet.AddComponent<ParticleSystem>();
  ParticleSystem::MakeFlames(*ps);
  Light* fire = jet.AddComponent<Light>();
  FireLight* burn = jet.AddComponent<FireLight>();
  burn->source = ps->self<ParticleSystem>();
  // Emission stops before the first frame, so no particle has been born when the light is checked.
  ps->emission.enabled = false;
  r.Frames(2);
  EXPECT_FALSE(fire->enabled()) << "no fire, no light";
  ps->emission.enabled = true;
  r.Frames(30);
  EXPECT_TRUE(fire->enabled());
  EXPECT_GT(fire->intensity, 0);
  ps->emission.enabled = false;
  // Stopping emission does not remove flames already alive, so they get three seconds to burn out.
  r.Frames(300);
  EXPECT_FALSE(fire->enabled());
}

}  // namespace
