// Animator: clip events, parameters and transitions, playing by name, poses, the frame phase.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

using namespace ash;

namespace {

// Records the animation events that reach its object.
struct Receiver : Component {
  std::vector<std::string> calls;
  std::function<void(const std::string&)> onCall;
  void Listen(const std::string& method) {
    RegisterMessage(method, [this, method](const std::any&) {
      calls.push_back(method);
      if (onCall) onCall(method);
    });
  }
};

struct Rig {
  VirtualClock clock{0.1};
  World world{clock};
  GameObject& obj = world.CreateObject("zombie");
  Receiver* rx = obj.AddComponent<Receiver>();
  Animator* anim = obj.AddComponent<Animator>();
};

std::shared_ptr<AnimatorController> WalkAttack() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "walk-attack";
  c->AddTrigger("Attack");
  c->AddTrigger("DIE");
  c->AddBool("Dead");
  AnimatorLayer& l = c->layers[0];
  l.AddState("Walk", 1.0f, true).events.push_back({0.5f, "Step", {}});
  AnimatorState& attack = l.AddState("Attack", 1.0f, false);
  attack.events.push_back({0.5f, "Damageplayer", {}});
  attack.events.push_back({1.0f, "DamageEnd", {}});
  l.AddState("Die", 2.0f, false);
  l.AddState("Hit", 1.0f, false);
  l.AddTransition("Walk", "Attack").WhenTrigger("Attack");
  l.AddTransition("Attack", "Walk").AtExitTime(1.0f);
  l.AddAnyStateTransition("Die").WhenTrigger("DIE");
  l.AddAnyStateTransition("Die").WhenBool("Dead", true);
  EXPECT_TRUE(c->Validate());
  return c;
}

int Count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

TEST(Animator, EventsFireOncePerCrossing) {
  struct Case {
    const char* what;
    std::vector<float> steps;  // seconds per tick
    int expectedSteps;         // "Step" at 0.5 of a 1 s looping clip
  };
  const Case cases[] = {
      {"small ticks over 2.55 s", std::vector<float>(51, 0.05f), 3},
      {"a tick landing exactly on the event, then more", {0.5f, 0.0f, 0.1f, 0.1f}, 1},
      {"one long tick over three loops", {3.2f}, 3},
      {"no time passes", {0.0f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    Rig r;
    r.rx->Listen("Step");
    r.anim->SetController(WalkAttack());
    for (float dt : c.steps) r.anim->Tick(dt);
    EXPECT_EQ(Count(r.rx->calls, "Step"), c.expectedSteps) << c.what;
  }

  // A clip that does not loop fires each event once however long it is held.
  Rig r;
  r.rx->Listen("Damageplayer");
  r.rx->Listen("DamageEnd");
  r.anim->SetController(WalkAttack());
  r.anim->Play("Attack");
  r.anim->Tick(0.5f);
  r.anim->Tick(0.5f);  // exactly 1.0: DamageEnd, then the exit-time transition to Walk
  r.anim->Tick(0.4f);
  EXPECT_EQ(r.rx->calls, (std::vector<std::string>{"Damageplayer", "DamageEnd"}));
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
}

TEST(Animator, EventsAtTheStartFireOnEntry) {
  Rig r;
  r.rx->Listen("Begin");
  auto c = std::make_shared<AnimatorController>();
  c->layers[0].AddState("Hit", 1.0f, false).events.push_back({0.0f, "Begin", {}});
  r.anim->SetController(c);
  r.anim->Tick(0.1f);
  r.anim->Tick(0.1f);
  EXPECT_EQ(Count(r.rx->calls, "Begin"), 1);
  r.anim->Play("Hit");  // replaying restarts the clip, so the start event fires again
  r.anim->Tick(0.1f);
  EXPECT_EQ(Count(r.rx->calls, "Begin"), 2);
}

TEST(Animator, TriggersAreConsumedByTheTransitionThatUsesThem) {
  Rig r;
  r.anim->SetController(WalkAttack());
  r.anim->SetTrigger("Attack");
  r.anim->Tick(0.1f);
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  EXPECT_FALSE(r.anim->IsTriggerSet("Attack"));
  // Back in Walk after the clip ends; the spent trigger does not send it round again.
  r.anim->Tick(1.0f);
  r.anim->Tick(0.1f);
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

  // A trigger set where no transition uses it waits for one that does.
  r.anim->Play("Attack");
  r.anim->SetTrigger("Attack");
  r.anim->Tick(0.5f);
  EXPECT_TRUE(r.anim->IsTriggerSet("Attack"));
  r.anim->Tick(0.5f);  // exit to Walk ...
  r.anim->Tick(0.1f);  // ... where the pending trigger starts the attack again
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Attack"));

  // ResetTrigger withdraws a pending trigger.
  r.anim->Play("Walk");
  r.anim->SetTrigger("Attack");
  r.anim->ResetTrigger("Attack");
  r.anim->Tick(0.1f);
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
}

TEST(Animator, TriggersByIdActAsByName) {
  const int attack = Animator::ParameterId("Attack");
  EXPECT_GE(attack, 0);
  EXPECT_EQ(Animator::ParameterId("Attack"), attack);  // one id per name, whoever asks
  EXPECT_NE(Animator::ParameterId("DIE"), attack);

  // The same script by name and by id leaves the two animators in the same states.
  Rig byName, byId;
  for (Rig* r : {&byName, &byId}) r->anim->SetController(WalkAttack());
  auto both = [&](const char* trigger, bool reset, float dt) {
    byName.anim->SetTrigger(trigger);
    byId.anim->SetTrigger(Animator::ParameterId(trigger));
    if (reset) {
      byName.anim->ResetTrigger(trigger);
      byId.anim->ResetTrigger(Animator::ParameterId(trigger));
    }
    EXPECT_EQ(byName.anim->IsTriggerSet(trigger), byId.anim->IsTriggerSet(trigger)) << trigger;
    byName.anim->Tick(dt);
    byId.anim->Tick(dt);
    const AnimatorStateInfo a = byName.anim->GetCurrentAnimatorStateInfo(0), b = byId.anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(a.name, b.name) << trigger;
    EXPECT_FLOAT_EQ(a.normalizedTime, b.normalizedTime) << trigger;
    EXPECT_EQ(byName.anim->IsTriggerSet("Attack"), byId.anim->IsTriggerSet("Attack")) << trigger;
  };
  both("Attack", false, 0.1f);
  EXPECT_TRUE(byId.anim->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  both("Attack", false, 0.2f);  // pending while the attack plays
  EXPECT_TRUE(byId.anim->IsTriggerSet("Attack"));
  both("Attack", true, 1.0f);   // withdrawn: back to Walk and it stays there
  both("Attack", true, 0.1f);
  EXPECT_TRUE(byId.anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  both("NoSuchTrigger", false, 0.1f);  // unknown: ignored alike
  both("Dead", false, 0.1f);           // a bool's name is no trigger
  EXPECT_TRUE(byId.anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  both("DIE", false, 0.1f);
  EXPECT_TRUE(byId.anim->GetCurrentAnimatorStateInfo(0).IsName("Die"));

  // Ids no name has, and any id on an animator without a controller, change nothing.
  byId.anim->SetTrigger(-1);
  byId.anim->SetTrigger(1 << 30);
  byId.anim->ResetTrigger(-1);
  Rig idle;
  idle.anim->SetTrigger(attack);
  idle.anim->Tick(0.1f);
  EXPECT_FALSE(idle.anim->IsTriggerSet("Attack"));

  // A trigger the controller gains after it was set is known by id as by name.
  auto c = WalkAttack();
  Rig late;
  late.anim->SetController(c);
  late.anim->SetTrigger(Animator::ParameterId("Hit"));
  EXPECT_FALSE(late.anim->IsTriggerSet("Hit"));
  c->AddTrigger("Hit");
  late.anim->SetTrigger(Animator::ParameterId("Hit"));
  EXPECT_TRUE(late.anim->IsTriggerSet("Hit"));
}

TEST(Animator, AnyStateBoolsPlaySpeedAndUnknownNames) {
  Rig r;
  r.anim->SetController(WalkAttack());
  EXPECT_FALSE(r.anim->GetBool("Dead"));
  r.anim->SetBool("Dead", true);
  r.anim->Tick(0.1f);
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Die"));
  // An any-state transition does not restart the state it leads to while its condition holds.
  r.anim->Tick(0.5f);
  EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);

  // Play by name from a normalized time; speed scales the clock; 0 freezes.
  r.anim->SetBool("Dead", false);
  r.anim->Play("Hit", 0, 0.25f);
  r.anim->speed = 2;
  r.anim->Tick(0.1f);
  EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.45f, 1e-5f);
  r.anim->speed = 0;
  r.anim->Tick(1.0f);
  EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.45f, 1e-5f);

  // Unknown names change nothing.
  r.anim->SetTrigger("NoSuchTrigger");
  r.anim->SetBool("NoSuchBool", true);
  r.anim->Play("NoSuchState");
  r.anim->Play("Walk", 3);
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_FALSE(r.anim->GetCurrentAnimatorStateInfo(7).IsName("Hit"));
}

TEST(Animator, ExitTimeOfALoopIsMetOncePerLoop) {
  Rig r;
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Go");
  c->layers[0].AddState("Idle", 1.0f, true);
  c->layers[0].AddState("Run", 1.0f, true);
  c->layers[0].AddTransition("Idle", "Run").WhenTrigger("Go").AtExitTime(0.9f);
  r.anim->SetController(c);
  r.anim->Tick(0.95f);  // past 0.9 with no trigger
  r.anim->SetTrigger("Go");
  r.anim->Tick(0.5f);  // 1.45: not at 0.9 of a loop
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  r.anim->Tick(0.5f);  // 1.95 crosses 1.9
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

TEST(Animator, AnEventThatChangesTheStateCutsTheRestOff) {
  Rig r;
  r.rx->Listen("Damageplayer");
  r.rx->Listen("DamageEnd");
  r.rx->onCall = [&](const std::string& m) {
    if (m == "Damageplayer") r.anim->Play("Hit");
  };
  r.anim->SetController(WalkAttack());
  r.anim->Play("Attack");
  r.anim->Tick(1.0f);  // both events lie in this tick; the first moves the animator to Hit
  EXPECT_EQ(r.rx->calls, std::vector<std::string>{"Damageplayer"});
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
}

TEST(Animator, ControllerSwapRestartsFromTheDefaultState) {
  Rig r;
  r.anim->SetController(WalkAttack());
  r.anim->SetBool("Dead", true);
  r.anim->SetTrigger("Attack");
  auto crawl = std::make_shared<AnimatorController>(*WalkAttack());
  crawl->layers[0].defaultState = "Hit";
  r.anim->SetController(crawl);
  EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_FALSE(r.anim->GetBool("Dead"));
  EXPECT_FALSE(r.anim->IsTriggerSet("Attack"));
}

TEST(Animator, PoseCurvesMoveChildJointsAndRestWhenUnused) {
  Rig r;
  GameObject& arm = r.world.CreateObject("RightArm", &r.obj.transform());
  auto c = std::make_shared<AnimatorController>();
  AnimatorState& swing = c->layers[0].AddState("Swing", 1.0f, true);
  swing.pose.push_back({"RightArm", JointCurve::Channel::Rotation, {{0.0f, Vec3(0)}, {0.5f, Vec3(90, 0, 0)}, {1.0f, Vec3(0)}}});
  swing.pose.push_back({"", JointCurve::Channel::Scale, {{0.0f, Vec3(1)}, {0.5f, Vec3(1.2f)}, {1.0f, Vec3(1)}}});
  c->layers[0].AddState("Still", 1.0f, true);
  r.anim->SetController(c);
  r.anim->Tick(0.25f);
  EXPECT_NEAR(arm.transform().localEulerAngles().x, 45.0f, 0.01f);
  EXPECT_NEAR(r.obj.transform().localScale().x, 1.1f, 1e-4f);  // the animator's own object pulses
  r.anim->Play("Still");
  r.anim->Tick(0.1f);
  EXPECT_NEAR(glm::angle(arm.transform().localRotation()), 0.0f, 1e-4f);
  EXPECT_NEAR(r.obj.transform().localScale().x, 1.0f, 1e-6f);
}

TEST(Animator, PoseIsRebuiltEachTickAcrossLayersAndFades) {
  Rig r;
  r.world.CreateObject("Arm", &r.obj.transform());
  auto c = std::make_shared<AnimatorController>();
  auto hold = [](AnimatorState& s, const Vec3& euler) {
    s.pose.push_back({"Arm", JointCurve::Channel::Rotation, {{0.0f, euler}, {1.0f, euler}}});
  };
  hold(c->layers[0].AddState("Low", 1.0f, true), Vec3(20, 0, 0));
  c->layers[0].AddState("Still", 1.0f, true);
  c->layers[0].AddTransition("Low", "Still").WhenTrigger("Stop").duration = 1.0f;
  c->AddTrigger("Stop");
  AnimatorLayer& upper = c->layers.emplace_back();
  upper.name = "Upper";
  upper.weight = 0.5f;
  hold(upper.AddState("High", 1.0f, true), Vec3(40, 0, 0));
  r.anim->SetController(c);
  for (int i = 0; i < 3; ++i) {  // values never pile up from one tick to the next
    r.anim->Tick(0.1f);
    ASSERT_EQ(r.anim->pose().size(), 1u);
    EXPECT_NEAR(r.anim->pose().at("Arm").euler.x, 30.0f, 1e-4f);
  }
  r.anim->SetTrigger("Stop");
  r.anim->Tick(0.1f);  // the fade starts at full weight of the state left
  r.anim->Tick(0.5f);  // halfway: base 10, upper layer halfway to 40
  EXPECT_NEAR(r.anim->pose().at("Arm").euler.x, 25.0f, 1e-3f);
  upper.weight = 0;  // the controller is shared data; a weightless layer drops out
  r.anim->Tick(0.6f);  // the fade is over and nothing animates the joint
  EXPECT_TRUE(r.anim->pose().empty());
  EXPECT_NEAR(glm::angle(r.obj.transform().Find("Arm")->localRotation()), 0.0f, 1e-4f);
}

TEST(Animator, AnimatorsSharingAControllerAllSeeItsEdits) {
  // A world resolves a controller once for all its animators; an edit made while they run (set-up
  // code adding states) must reach every one of them, not only the first to notice it.
  VirtualClock clock{0.1};
  World world{clock};
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Go");
  c->layers[0].AddState("Idle", 1.0f, true);
  std::vector<Animator*> anims;
  std::vector<GameObject*> arms;
  for (int i = 0; i < 2; ++i) {
    GameObject& o = world.CreateObject("zombie");
    arms.push_back(&world.CreateObject("Arm", &o.transform()));
    anims.push_back(o.AddComponent<Animator>());
    anims.back()->SetController(c);
    anims.back()->Tick(0.1f);
  }
  AnimatorState& wave = c->layers[0].AddState("Wave", 1.0f, true);
  wave.pose.push_back({"Arm", JointCurve::Channel::Rotation, {{0.0f, Vec3(30, 0, 0)}, {1.0f, Vec3(30, 0, 0)}}});
  c->layers[0].AddTransition("Idle", "Wave").WhenTrigger("Go");
  for (int i = 0; i < 2; ++i) {
    anims[size_t(i)]->SetTrigger("Go");
    anims[size_t(i)]->Tick(0.1f);
    EXPECT_TRUE(anims[size_t(i)]->GetCurrentAnimatorStateInfo(0).IsName("Wave")) << "animator " << i;
    EXPECT_NEAR(arms[size_t(i)]->transform().localEulerAngles().x, 30.0f, 1e-3f) << "animator " << i;
  }
}

TEST(Animator, ControllersMadePerObjectDoNotPileUp) {
  // The world keeps resolved controllers for sharing; one made for each object and dropped with
  // it must be let go again, or a long session grows without bound.
  VirtualClock clock{0.1};
  World world{clock};
  std::vector<GameObject*> objects;
  for (int i = 0; i < 100; ++i) {
    auto c = std::make_shared<AnimatorController>();
    c->layers[0].AddState("Idle", 1.0f, true);
    GameObject& o = world.CreateObject("pulse");
    o.AddComponent<Animator>()->SetController(c);
    objects.push_back(&o);
  }
  world.Frame();
  for (GameObject* o : objects) world.Destroy(*o);
  world.Frame();
  world.Frame();
  EXPECT_LE(AnimatorSystem::Of(world).compiledCount(), 32u);
}

TEST(Animator, RunsInTheAnimatePhaseOnScaledTime) {
  Rig r;
  r.rx->Listen("Step");
  r.anim->SetController(WalkAttack());
  r.world.time.timeScale = 0.5f;
  r.world.RunFor(0.4);  // 0.4 s of game time, 0.8 s of real time: the step at 0.5 s is not due
  EXPECT_EQ(Count(r.rx->calls, "Step"), 0);
  r.world.RunFor(0.2);
  EXPECT_EQ(Count(r.rx->calls, "Step"), 1);
  r.anim->SetEnabled(false);  // a disabled animator holds its pose and fires nothing
  r.world.RunFor(2.0);
  EXPECT_EQ(Count(r.rx->calls, "Step"), 1);
  r.anim->SetEnabled(true);
  r.world.time.timeScale = 0;
  for (int i = 0; i < 30; ++i) r.world.Frame();
  EXPECT_EQ(Count(r.rx->calls, "Step"), 1);
}

TEST(Animator, ValidateNamesTheBadField) {
  AnimatorController c;
  c.name = "broken";
  c.layers[0].AddState("A", 0.0f, false);
  c.layers[0].AddTransition("A", "B").WhenTrigger("Nope");
  c.layers[0].AddTransition("A", "A");
  EXPECT_FALSE(c.Validate());
}

}  // namespace
