// Effect lifetime helpers: timed removal, the timed swap, the yaw clamp, the per-frame turn and
// the random sound.
#include <gtest/gtest.h>

#include "game/weapons/DestroyObject.h"
#include "game/weapons/DisableAfterCustomTime.h"
#include "game/weapons/RotateAtAnyAxis.h"
#include "game/weapons/RotationLimit.h"
#include "game/weapons/SoundUtility.h"
#include "tests/game/weapons/weapon_rig.h"

using namespace ash;
using weapons::test::WeaponRig;

namespace {

// Frames are counted at 0.01 s of real time each, while the wait runs on scaled time: 1 s at scale
// 0.5 takes about 200 frames, or 2 s. The tolerance leaves room for two frames of slack.
TEST(DestroyObject, RemovesItsObjectAfterTheWait) {
  struct Case {
    float waitTime, timeScale;
    float expectGoneAt;  // seconds of real time from the first frame
  };
  for (Case c : {Case{0, 1, 0.01f}, Case{1.0f, 1, 1.0f}, Case{1.0f, 0.5f, 2.0f}}) {
    WeaponRig r;
    r.w().time.timeScale = c.timeScale;
    GameObject& fx = r.w().CreateObject("Fx");
    fx.AddComponent<DestroyObject>()->waitTime = c.waitTime;
    Ref<GameObject> ref = fx.self();
    int frames = 0;
    // The reference turns false once the object is destroyed. The 1000-frame cap ends the loop if
    // that never happens, and the resulting 10 s then fails the check below.
    while (ref && frames < 1000) {
      r.w().Frame();
      ++frames;
    }
    EXPECT_NEAR(frames * 0.01f, c.expectGoneAt, 0.025f) << c.waitTime << " at scale " << c.timeScale;
  }
}

TEST(DisableAfterCustomTime, SwapsAfterTheTimeOnEveryEnabling) {
  WeaponRig r;
  GameObject& fx = r.w().CreateObject("Fx");
  GameObject& next = r.w().CreateObject("Next");
  next.SetActive(false);
  fx.SetActive(false);  // set up before its first enabling, as a template is
  DisableAfterCustomTime* d = fx.AddComponent<DisableAfterCustomTime>();
  d->timeOfdisable = 0.5f;
  d->gameobjetToEnable = next.self();
  fx.SetActive(true);
  // The two runs straddle the 0.5 s limit: nothing may have changed at 0.45 s, and both objects
  // must have switched by 0.55 s.
  r.w().RunFor(0.45);
  EXPECT_TRUE(fx.activeSelf());
  EXPECT_FALSE(next.activeSelf());
  r.w().RunFor(0.1);
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_TRUE(next.activeSelf());

  // Disabled before the time is up: nothing is swapped, and the next enabling starts afresh.
  next.SetActive(false);
  fx.SetActive(true);
  r.w().RunFor(0.3);
  fx.SetActive(false);
  // Only 0.2 s of the wait was left at the disabling, so a timer that kept running would have
  // enabled the other object well within this second.
  r.w().RunFor(1);
  EXPECT_FALSE(next.activeSelf());
  fx.SetActive(true);
  r.w().RunFor(0.55);
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_TRUE(next.activeSelf());

  // Its own object as the one to enable: it ends disabled.
  GameObject& self = r.w().CreateObject("Self");
  self.SetActive(false);
  DisableAfterCustomTime* s = self.AddComponent<DisableAfterCustomTime>();
  // Enabling has to come before disabling in the swap, since the reverse order would leave this
  // object active. timeOfdisable keeps its default, which must run out within the 0.05 s below.
  s->gameobjetToEnable = self.self();
  self.SetActive(true);
  r.w().RunFor(0.05);
  EXPECT_FALSE(self.activeSelf());
}

TEST(RotationLimit, ClampsTheYawAsTheEngineReportsIt) {
  struct Case {
    float maxlimit, minLimit, yaw, expected;
  };
  // maxlimit acts as the lower bound and minLimit as the upper. Yaw is read as 0 to 360, so 350
  // counts as above 30 and becomes 30, not -10. With the bounds crossed at 60 and 10, the lower
  // one wins first: 30 is under 60 and becomes 60, while 70 passes that test and drops to 10.
  for (Case c : {Case{-30, 30, 20, 20}, Case{-30, 30, 350, 30}, Case{10, 60, 5, 10}, Case{10, 60, 80, 60},
                 Case{60, 10, 30, 60}, Case{60, 10, 70, 10}}) {
    WeaponRig r;
    GameObject& g = r.w().CreateObject("Turret");
    g.transform().SetLocalEulerAngles(Vec3(10, c.yaw, 0));
    RotationLimit* l = g.AddComponent<RotationLimit>();
    l->maxlimit = c.maxlimit;
    l->minLimit = c.minLimit;
    r.Frames(1);
    const Vec3 e = g.transform().localEulerAngles();
    EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), std::fmod(c.expected + 360.0f, 360.0f), 1e-2f)
        << c.maxlimit << ".." << c.minLimit << " yaw " << c.yaw;
    // The pitch set above must survive, as only the yaw may be replaced.
    EXPECT_NEAR(e.x, 10, 1e-2f);
  }
}

// 2 degrees times 10 frames gives 20. The turn is not scaled by frame time; a per-second rate
// would give far less over these short frames.
TEST(RotateAtAnyAxis, TurnsByItsAnglesEveryFrame) {
  WeaponRig r;
  GameObject& g = r.w().CreateObject("Fan");
  g.AddComponent<RotateAtAnyAxis>()->axisDummy = Vec3(0, 2, 0);
  r.Frames(10);
  EXPECT_NEAR(g.transform().eulerAngles().y, 20, 1e-2f);
}

TEST(SoundUtility, PlaysOneRandomClipAtTheTimeScale) {
  WeaponRig r;
  AudioSource* source = r.w().CreateObject("Speaker").AddComponent<AudioSource>();
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(4800, 0.1f);
  const std::vector<AudioClipPtr> clips{clip};
  const std::vector<AudioClipPtr> none;
  const std::vector<AudioClipPtr> emptyEntry{nullptr};

  r.w().time.timeScale = 0.5f;
  SoundUtility::PlayRandomSound(source, &clips);
  EXPECT_FLOAT_EQ(source->pitch, 0.5f);
  EXPECT_EQ(source->oneShotCount(), 1);

  // The random pitch is multiplied by the time scale, so 0.8 to 1.2 at scale 0.5 must land between
  // 0.4 and 0.6.
  SoundUtility::PlayRandomSound(source, &clips, Vec2(0.8f, 1.2f));
  EXPECT_GE(source->pitch, 0.4f);
  EXPECT_LE(source->pitch, 0.6f);
  EXPECT_EQ(source->oneShotCount(), 2);

  // Nothing to play: nothing changes.
  source->pitch = 1;
  // The cast gives the null entry the same type as the others, which the braced list needs to
  // deduce its element type. The time scale is still 0.5, so a stray pitch write would show
  // against the 1 set above.
  for (const std::vector<AudioClipPtr>* list : {&none, &emptyEntry, static_cast<const std::vector<AudioClipPtr>*>(nullptr)})
    SoundUtility::PlayRandomSound(source, list);
  SoundUtility::PlayRandomSound(nullptr, &clips);
  EXPECT_FLOAT_EQ(source->pitch, 1);
  EXPECT_EQ(source->oneShotCount(), 2);
}

}  // namespace
