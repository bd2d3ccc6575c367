// The kit damage handler (ignored hits, health cap, death delay, instant kill, death step), the
// player's float entry and "Damage" message, and the time utility.
#include <gtest/gtest.h>

#include "tests/kits/fps/rig.h"

using namespace ash;
using namespace ash::fps;

namespace {

struct Victim : DamageHandler {
  int deaths = 0;
  bool keepObject = false;
  void Die() override {
    ++deaths;
    if (!keepObject) DamageHandler::Die();
  }
};

// Receives the death template's "SetSource".
struct Corpse : Component {
  Ref<GameObject> from;
  bool got = false;
  void Awake() override {
    RegisterMessage("SetSource", [this](const std::any& a) {
      got = true;
      if (auto* r = std::any_cast<Ref<GameObject>>(&a)) from = *r;
    });
  }
};

struct Stage {
  VirtualClock clock{0.01};
  World world{clock, 3};
  GameObject& obj = world.CreateObject("zombie");
  Victim* v = obj.AddComponent<Victim>();
  GameObject& shooter = world.CreateObject("shooter");
  Stage() {
    v->maxHealth = 10;
    v->health = 10;
  }
  DamageInfo Hit(float amount) { return DamageInfo(amount, &shooter.transform(), DamageType::Bullet); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
};

TEST(DamageHandler, IgnoresHitsWhenDisabledInactiveOrDead) {
  struct Case {
    const char* what;
    std::function<void(Stage&)> setUp;
    float expectedHealth;
  };
  const Case cases[] = {
      {"live and enabled", [](Stage&) {}, 7},
      {"handler disabled", [](Stage& s) { s.v->SetEnabled(false); }, 10},
      {"object inactive", [](Stage& s) { s.obj.SetActive(false); }, 10},
      {"already dead", [](Stage& s) { s.v->health = 0; }, 0},
      {"a negative hit heals up to the maximum only", [](Stage& s) { s.v->health = 5; s.v->Damage(s.Hit(-20)); }, 7},
  };
  for (const Case& c : cases) {
    Stage s;
    c.setUp(s);
    s.v->Damage(s.Hit(3));
    EXPECT_FLOAT_EQ(s.v->health, c.expectedHealth) << c.what;
  }
  Stage s;
  s.v->Damage(s.Hit(3));
  EXPECT_EQ(s.v->source.get(), &s.shooter);  // an applied hit records who dealt it
  EXPECT_EQ(s.v->originator.get(), &s.shooter);
}

TEST(DamageHandler, DiesOnceAfterTheDelayOrAtOnceOnAnInstantKill) {
  Stage s;
  s.v->deathDelay = Vec2(0.5f, 0.5f);
  s.v->keepObject = true;
  s.v->Damage(s.Hit(25));
  s.v->Damage(s.Hit(25));  // already at zero: ignored, no second death
  s.Frames(45);
  EXPECT_EQ(s.v->deaths, 0);
  s.Frames(10);
  EXPECT_EQ(s.v->deaths, 1);
  s.Frames(100);
  EXPECT_EQ(s.v->deaths, 1);

  // A delay drawn within the range; the game clock (not the wall clock) runs it.
  Stage r;
  r.v->deathDelay = Vec2(1.0f, 2.0f);
  r.v->keepObject = true;
  r.world.time.timeScale = 0.5f;
  r.v->Damage(r.Hit(10));
  r.Frames(195);  // 0.975 s of game time
  EXPECT_EQ(r.v->deaths, 0);
  r.Frames(210);  // 2.025 s of game time
  EXPECT_EQ(r.v->deaths, 1);

  // Healed while the delay runs (a health kit): no death; the next lethal hit counts again.
  Stage h;
  h.v->deathDelay = Vec2(0.5f, 0.5f);
  h.v->keepObject = true;
  h.v->Damage(h.Hit(10));
  h.Frames(20);
  h.v->health = h.v->maxHealth;
  h.Frames(50);
  EXPECT_EQ(h.v->deaths, 0);
  h.v->Damage(h.Hit(10));
  h.Frames(55);
  EXPECT_EQ(h.v->deaths, 1);

  Stage i;
  i.v->deathDelay = Vec2(5, 5);
  i.v->instantKill = true;
  i.v->keepObject = true;
  i.v->Damage(i.Hit(10));
  EXPECT_EQ(i.v->deaths, 1);
}

TEST(DamageHandler, DeathStepSpawnsTemplatesWithTheSourceAndRemovesTheObject) {
  Stage s;
  s.obj.transform().SetPosition(Vec3(3, 0, 4));
  s.v->deathTemplates = {Template{"corpse", [](GameObject& g) { g.AddComponent<Corpse>(); }}, Template{}};
  s.v->instantKill = true;
  s.v->Damage(s.Hit(10));
  Corpse* c = s.world.FindObjectOfType<Corpse>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->got);
  EXPECT_EQ(c->from.get(), &s.shooter);
  EXPECT_EQ(c->transform().position(), Vec3(3, 0, 4));
  EXPECT_FALSE(s.v->instantKill);
  s.Frames(1);
  EXPECT_EQ(s.world.Find("zombie"), nullptr);

  // With a respawner the object is switched off and comes back with full health.
  Stage r;
  GameObject& keeper = r.world.CreateObject("respawner");
  Respawner* rs = keeper.AddComponent<Respawner>();
  rs->delay = 1;
  r.v->respawner = rs->self<Respawner>();
  r.v->instantKill = true;
  r.v->Damage(r.Hit(10));
  r.Frames(1);
  EXPECT_FALSE(r.obj.activeSelf());
  r.Frames(101);
  EXPECT_TRUE(r.obj.activeSelf());
  EXPECT_FLOAT_EQ(r.v->health, 10);
}

TEST(PlayerDamageHandler, FloatEntryMessageAndLocalPlayerEntry) {
  test::PlayerRig r;
  r.health->health = r.health->maxHealth = 20;
  r.player.SendMessage("Damage", 4.0f);
  r.health->Damage(5.0f);
  EXPECT_TRUE(r.kit.DamageLocalPlayer(DamageInfo(1.0f, nullptr, DamageType::KillZone)));
  EXPECT_FLOAT_EQ(r.kit.LocalPlayerHealth(), 10);
  int deaths = 0;
  r.health->onDeath.Add(&deaths, [&] { ++deaths; });
  r.health->instantKill = true;
  r.health->Damage(50.0f);
  EXPECT_EQ(deaths, 1);
  r.Frames(1);
  EXPECT_TRUE(r.player.activeInHierarchy());  // the player's death keeps the player
}

TEST(TimeUtility, PauseStopsTheClockAndTheFadeStepMovesTowardTheTarget) {
  VirtualClock clock{0.01};
  World world{clock};
  Kit& kit = Kit::Of(world);
  kit.SetPaused(true);
  EXPECT_EQ(world.time.timeScale, 0);
  kit.SetTimeScale(0.5f);  // while paused: the scale to come back to
  EXPECT_EQ(kit.timeScale(), 0);
  kit.SetPaused(false);
  EXPECT_EQ(kit.timeScale(), 0.5f);

  struct Case {
    float from, frameSeconds, speed, expected;
  };
  const Case cases[] = {
      {1.0f, 1.0f / 60, 1, 0.2f},    // the whole remaining distance in one 60 Hz frame
      {1.0f, 0.005f, 1, 0.76f},      // 0.3 of the distance
      {1.0f, 0.005f, 2, 0.52f},      // speed scales the fraction
      {0.205f, 0.001f, 1, 0.2f},     // within 0.01: snaps
      {1.0f, 0.5f, 1, 0.2f},         // a long frame moves at most all of it
  };
  for (const Case& c : cases) {
    kit.SetTimeScale(c.from);
    kit.FadeTimeScaleStep(0.2f, c.speed, c.frameSeconds);
    EXPECT_NEAR(kit.timeScale(), c.expected, 1e-5f) << c.from << " " << c.frameSeconds;
  }
  kit.SetTimeScale(1);
  kit.SetPaused(true);
  kit.FadeTimeScaleStep(0.2f, 1, 1.0f / 60);  // no fade resumes a paused game
  EXPECT_EQ(kit.timeScale(), 0);
}

}  // namespace
