// Tweens: end points of moves, jumps and paths, easing, game time, killing without completion.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

using namespace ash;

namespace {

// Drives tweens frame by frame on a virtual clock and checks where the object ends up and how
// often its completion callback ran. Each test builds its own Stage, starts tweens on its
// transform and advances the world in steps of 0.02 s, so 50 frames make one second. The order of
// the members matters: the world is built on the clock, and obj and t are references into the
// world.
struct Stage {
  VirtualClock clock{0.02};
  World world{clock};
  GameObject& obj = world.CreateObject("zombie");
  Transform& t = obj.transform();
  int completions = 0;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Tween, MoveEasesOutQuadOnGameTimeAndCompletesOnce) {
  Stage s;
  tween::Move(s.t, Vec3(0, 0, 10), 2.0f).OnComplete([&] { ++s.completions; });
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) s.world.Frame();
  };
  frames(50);  // 1 s
  // 10 * (1 - 0.5 * 0.5) = 7.5; one frame more or less would shift this by about 0.1, far beyond
  // the tolerance.
  ExpectNear(s.t.position(), Vec3(0, 0, 7.5f), 1e-3f);  // OutQuad(0.5) = 0.75
  s.world.time.timeScale = 0.5f;                       // the second half takes 2 s of real time
  // Each frame now adds 0.01 s of game time, so the remaining second takes 100 frames: 98 stop
  // just short and 4 more pass the end.
  frames(98);
  EXPECT_EQ(s.completions, 0);
  frames(4);
  EXPECT_EQ(s.completions, 1);
  ExpectNear(s.t.position(), Vec3(0, 0, 10));
  s.world.RunFor(1.0);
  EXPECT_EQ(s.completions, 1);
  EXPECT_FALSE(tween::IsTweening(s.t));
}

TEST(Tween, JumpRisesAboveTheLineAndLandsOnTheEnd) {
  struct Case {
    float power;
    int jumps;
  };
  for (Case c : {Case{1.5f, 1}, Case{2.0f, 3}}) {
    Stage s;
    s.t.SetPosition(Vec3(0, 2, 0));
    const Vec3 end(0, 2 - 1.926f, 2);
    float highest = -1e9f;
    tween::Jump(s.t, end, c.power, c.jumps, 1.0f).SetEase(tween::Ease::Linear).OnComplete([&] { ++s.completions; });
    // The jump takes 50 frames; frame 25 falls on the top of the single arc and of the middle one
    // of three, so the sampled maximum can meet the power.
    for (int i = 0; i < 60; ++i) {
      s.world.Frame();
      // Height above the straight line from start to end.
      const float along = s.t.position().z / 2.0f;
      highest = std::max(highest, s.t.position().y - (2 + (end.y - 2) * along));
    }
    EXPECT_NEAR(highest, c.power, 0.02f) << c.jumps << " jumps";
    EXPECT_EQ(s.completions, 1);
    ExpectNear(s.t.position(), end);
  }
}

TEST(Tween, CatmullRomPathPassesItsWaypointsAndEndsOnTheLast) {
  Stage s;
  const Vec3 player(12, 0, 0);
  const Vec3 over = (Vec3(0) + player) * 0.5f + Vec3(0, 2, 0);
  tween::Path(s.t, {Vec3(0), over, player}, 12.0f, tween::PathType::CatmullRom, 10)
      .SetEase(tween::Ease::Linear)
      .OnComplete([&] { ++s.completions; });
  float highest = 0;
  // 599 frames are 11.98 s, just short of the 12 s path; the 0.1 s after the loop carries it past
  // the end.
  for (int i = 0; i < 599; ++i) {
    s.world.Frame();
    highest = std::max(highest, s.t.position().y);
  }
  EXPECT_EQ(s.completions, 0);
  EXPECT_NEAR(highest, 2.0f, 0.05f);  // the arc reaches the raised midpoint
  s.world.RunFor(0.1);
  EXPECT_EQ(s.completions, 1);
  ExpectNear(s.t.position(), player);
}

TEST(Tween, KillStopsWhereItIsWithoutCompleting) {
  Stage s;
  tween::Move(s.t, Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++s.completions; });
  tween::Jump(s.t, Vec3(10, 0, 0), 1.0f, 1, 1.0f).OnComplete([&] { ++s.completions; });
  GameObject& other = s.world.CreateObject("other");
  tween::Move(other.transform(), Vec3(5, 0, 0), 1.0f);
  s.world.RunFor(0.5);
  const Vec3 at = s.t.position();
  EXPECT_EQ(tween::Kill(s.t), 2);
  s.world.RunFor(1.0);
  EXPECT_EQ(s.completions, 0);
  ExpectNear(s.t.position(), at);
  ExpectNear(other.transform().position(), Vec3(5, 0, 0));  // other targets are left alone

  // Killing with completion jumps to the end and runs the callback; a dead target ends quietly.
  tween::Move(s.t, Vec3(0, 0, 3), 1.0f).OnComplete([&] { ++s.completions; });
  EXPECT_EQ(tween::Kill(s.t, true), 1);
  EXPECT_EQ(s.completions, 1);
  ExpectNear(s.t.position(), Vec3(0, 0, 3));
  tween::Move(s.t, Vec3(9), 1.0f).OnComplete([&] { ++s.completions; });
  s.world.Destroy(s.obj);
  s.world.RunFor(2.0);
  EXPECT_EQ(s.completions, 1);
}

TEST(Tween, ACallbackMayStartTheNextTween) {
  Stage s;
  // The outer callback adds a tween to the same target while its own tween is finishing. Only the
  // inner callback counts, so a count of 1 proves that both ran, 0.5 s each.
  tween::Move(s.t, Vec3(1, 0, 0), 0.5f).OnComplete([&] {
    tween::Move(s.t, Vec3(1, 0, 1), 0.5f).OnComplete([&] { ++s.completions; });
  });
  s.world.RunFor(1.1);
  EXPECT_EQ(s.completions, 1);
  ExpectNear(s.t.position(), Vec3(1, 0, 1));
}

}  // namespace
