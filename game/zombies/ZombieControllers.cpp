/*
 * Builds the zombies' animation controllers as graphs of states, timed clip events, joint curves
 * and transitions. Each builder starts from Make, fills layer 0 and names a default state. The
 * four ordinary kinds add their own entrance and then call AddOrdinaryCommon for the shared
 * attack, hit, crawl and death parts, while the bosses, the dog and the enemy wire their graphs
 * themselves. Key and event times are fractions of the clip, so 0.5 in a 1.2 s state is 0.6 s. The
 * accessors at the end build a controller on first use and hand out the same one afterwards.
 */
#include "game/zombies/ZombieControllers.h"

#include <memory>

#include "game/zombies/Boss2ZombieMOvement.h"

namespace zombie_controllers {
namespace {

using ash::AnimatorController;
using ash::AnimatorLayer;
using ash::AnimatorState;
using ash::JointCurve;
using ash::Vec3;

JointCurve Rot(const std::string& joint, std::vector<JointCurve::Key> keys) {
  JointCurve c;
  c.joint = joint;
  c.channel = JointCurve::Channel::Rotation;
  c.keys = std::move(keys);
  return c;
}
// Goes through Rot for the joint and keys and then changes the channel, so the keys are offsets in
// metres instead of angles.
JointCurve Pos(const std::string& joint, std::vector<JointCurve::Key> keys) {
  JointCurve c = Rot(joint, std::move(keys));
  c.channel = JointCurve::Channel::Position;
  return c;
}
// A swing of `degrees` about x, forth and back over the clip (legs and arms of a gait).
JointCurve Swing(const std::string& joint, float degrees, float phase = 0) {
  // Only zero and non-zero phases differ: non-zero flips the sign, which is half a cycle. With 25
  // degrees the left leg goes 25, -25, 25 and the right leg, given phase 1, goes -25, 25, -25. The
  // first and last keys are equal so the loop has no jump.
  const float a = phase == 0 ? degrees : -degrees;
  return Rot(joint, {{0, Vec3(a, 0, 0)}, {0.5f, Vec3(-a, 0, 0)}, {1, Vec3(a, 0, 0)}});
}
// Arms held forward, the zombie reach.
std::vector<JointCurve> Reach(float sway) {
  // The hands sway in opposite directions around -80 degrees. With a sway of 8 the left hand goes
  // -72, -88, -72 while the right goes -88, -72, -88.
  return {Rot("LeftHand", {{0, Vec3(-80 + sway, 0, 0)}, {0.5f, Vec3(-80 - sway, 0, 0)}, {1, Vec3(-80 + sway, 0, 0)}}),
          Rot("RightHand", {{0, Vec3(-80 - sway, 0, 0)}, {0.5f, Vec3(-80 + sway, 0, 0)}, {1, Vec3(-80 - sway, 0, 0)}})};
}
// Takes the curves by value so that they can be moved out one by one; the order of both lists is
// kept.
void Add(std::vector<JointCurve>& to, std::vector<JointCurve> more) {
  for (auto& c : more) to.push_back(std::move(c));
}

// Adds a looping walk or run. The two footsteps lie half a cycle apart to match the opposed legs;
// at 1.2 s they sound at 0.06 s and 0.66 s. A null navEvent leaves the agent alone. WalkNavmesh
// and RunNavmesh clear isStopped in zombiepathfind, which is how a zombie moves again after the
// stop made for its attack.
AnimatorState& Gait(AnimatorLayer& l, const std::string& name, float length, float legSwing, const char* navEvent) {
  AnimatorState& s = l.AddState(name, length, true);
  s.events = {{0.05f, "WalkSound", {}}, {0.55f, "WalkSound", {}}};
  if (navEvent) s.events.push_back({0.0f, navEvent, {}});
  s.pose = {Swing("LeftLeg", legSwing), Swing("RightLeg", legSwing, 1)};
  Add(s.pose, Reach(8));
  return s;
}

// States and transitions every ordinary controller shares. `locomotion` is where a finished
// attack or hit reaction returns to.
void AddOrdinaryCommon(AnimatorController& c, const std::string& locomotion, std::vector<std::string> upright) {
  // Entrance states named in `upright` are added by the builder before this call. The list is
  // taken by value, so extending it below does not touch the caller's.
  for (const char* t : {"HealthDown", "Crawl", "DIE", "Up", "Run", "Walk", "JumpBegin", "Attack"}) c.AddTrigger(t);
  AnimatorLayer& l = c.layers[0];
  // A builder that starts in Walk or Run has already added that state to make it the default, so
  // only the other one is added here. The two entrance controllers get both.
  if (l.FindState("Walk") < 0) Gait(l, "Walk", 1.2f, 25, "WalkNavmesh");
  if (l.FindState("Run") < 0) Gait(l, "Run", 0.7f, 40, "RunNavmesh");

  AnimatorState& attack = l.AddState("Attack", 1.2f, false);
  // The blow lands at 0.5, 0.6 s into the clip, when the right hand has come down from -150 to -40
  // degrees. Move the events and the hand key together.
  attack.events = {{0.05f, "AttackGrowl", {}}, {0.5f, "Damageplayer", {}}, {0.5f, "HitSound", {}}};
  attack.pose = {Rot("RightHand", {{0, Vec3(-80, 0, 0)}, {0.35f, Vec3(-150, 0, 0)}, {0.5f, Vec3(-40, 0, 0)}, {1, Vec3(-80, 0, 0)}}),
                 Rot("LeftHand", {{0, Vec3(-80, 0, 0)}, {1, Vec3(-80, 0, 0)}}),
                 Rot("Body", {{0, Vec3(0)}, {0.5f, Vec3(15, 0, 0)}, {1, Vec3(0)}})};

  AnimatorState& hit = l.AddState("HealthDown", 0.8f, false);
  // DamageEnd comes at 0.76 s, before the state exits at 0.8 s, so the agent is enabled again by
  // the time locomotion resumes. If a Crawl trigger cuts the reaction short, the crawl clip sends
  // its own DamageEnd at 1.44 s.
  hit.events = {{0.95f, "DamageEnd", {}}};
  hit.pose = {Rot("Body", {{0, Vec3(0)}, {0.3f, Vec3(-20, 10, 0)}, {1, Vec3(0)}}),
              Rot("Head", {{0, Vec3(0)}, {0.3f, Vec3(-30, 0, 0)}, {1, Vec3(0)}})};

  AnimatorState& crawl = l.AddState("Crawl", 1.6f, true);
  crawl.events = {{0.1f, "CrawlSound", {}}, {0.9f, "DamageEnd", {}}};  // a survived hit ends within a crawl cycle
  crawl.pose = {Rot("Body", {{0, Vec3(80, 0, 0)}, {1, Vec3(80, 0, 0)}}), Pos("Body", {{0, Vec3(0)}, {1, Vec3(0)}}),
                Swing("LeftHand", 30), Swing("RightHand", 30, 1)};
  AnimatorState& crawlAttack = l.AddState("CrawlAttack", 1.4f, false);
  crawlAttack.events = {{0.05f, "AttackGrowl", {}}, {0.6f, "Damageplayer", {}}, {0.6f, "HitSound", {}}};
  crawlAttack.pose = {Rot("Body", {{0, Vec3(80, 0, 0)}, {0.6f, Vec3(60, 0, 0)}, {1, Vec3(80, 0, 0)}}),
                      Pos("Body", {{0, Vec3(0)}, {1, Vec3(0)}}),
                      Rot("RightHand", {{0, Vec3(0)}, {0.6f, Vec3(-120, 0, 0)}, {1, Vec3(0)}})};

  AnimatorState& die = l.AddState("DIE", 1.5f, false);
  die.pose = {Rot("Body", {{0, Vec3(0)}, {0.7f, Vec3(-85, 0, 0)}, {1, Vec3(-90, 0, 0)}}),
              Pos("Body", {{0, Vec3(0)}, {0.7f, Vec3(0)}, {1, Vec3(0)}})};

  // Death can interrupt every state, including the crouched and crawling entrances that are not in
  // `upright`.
  l.AddAnyStateTransition("DIE").WhenTrigger("DIE").WithDuration(0.15f);
  // A head shot plays "DIE" even when health is left: that zombie drags itself on, headless.
  c.AddBool("Alive", true);
  // Alive starts out true, so a zombie that is to stay down needs it set to false before the 1.5 s
  // clip ends; otherwise DIE flows into Crawl.
  l.AddTransition("DIE", "Crawl").AtExitTime(1.0f).WhenBool("Alive", true).WithDuration(0.3f);
  upright.push_back("Walk");
  upright.push_back("Run");
  // For the jump entrance the list is now StandUp, Idle, Jump, Walk and Run. The first three get
  // five transitions each and the two gaits four each, 23 in all.
  for (const std::string& from : upright) {
    l.AddTransition(from, "Attack").WhenTrigger("Attack").WithDuration(0.1f);
    l.AddTransition(from, "HealthDown").WhenTrigger("HealthDown").WithDuration(0.1f);
    l.AddTransition(from, "Crawl").WhenTrigger("Crawl").WithDuration(0.2f);
    // The name checks here and below keep a gait from getting a transition to itself, so a
    // repeated Walk trigger does not restart the walk.
    if (from != "Walk") l.AddTransition(from, "Walk").WhenTrigger("Walk").WithDuration(0.2f);
    if (from != "Run") l.AddTransition(from, "Run").WhenTrigger("Run").WithDuration(0.2f);
  }
  // Crawl is taken in the middle of an attack or a hit reaction instead of waiting for the clip to
  // end.
  for (const char* from : {"Attack", "HealthDown"}) l.AddTransition(from, "Crawl").WhenTrigger("Crawl").WithDuration(0.2f);
  // There is no way back from HealthDown to Attack: a reaction plays to its end unless Crawl or
  // DIE takes over.
  l.AddTransition("Attack", "HealthDown").WhenTrigger("HealthDown").WithDuration(0.1f);
  // The return state is fixed per controller and does not remember the gait before the attack.
  // With "Walk" here, a running zombie walks after its blow until Run is triggered again.
  l.AddTransition("Attack", locomotion).AtExitTime(1.0f).WithDuration(0.15f);
  l.AddTransition("HealthDown", locomotion).AtExitTime(1.0f).WithDuration(0.15f);
  // The same Attack trigger picks the ground attack while crawling. Crawl leads only to
  // CrawlAttack and DIE, so a zombie that has started this crawl does not stand up again.
  l.AddTransition("Crawl", "CrawlAttack").WhenTrigger("Attack");
  l.AddTransition("CrawlAttack", "Crawl").AtExitTime(1.0f);
}

// Builders index layers[0] without adding a layer, so they rely on a new controller already having
// one.
std::shared_ptr<AnimatorController> Make(const std::string& name) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  return c;
}

// A still pose held by a looping state (crouching, standing idle).
AnimatorState& Hold(AnimatorLayer& l, const std::string& name, std::vector<JointCurve> pose) {
  AnimatorState& s = l.AddState(name, 1.0f, true);
  s.pose = std::move(pose);
  return s;
}

// Adds both StandUp and Idle, reached from the state `from` by the Up trigger. The zombie then
// waits in Idle until a trigger moves it on. Call it before AddOrdinaryCommon, which receives
// these two names as upright states.
void AddStandUp(AnimatorController& c, const std::string& from) {
  AnimatorLayer& l = c.layers[0];
  AnimatorState& up = l.AddState("StandUp", 1.0f, false);
  up.pose = {Rot("Body", {{0, Vec3(40, 0, 0)}, {1, Vec3(0)}}), Pos("Body", {{0, Vec3(0, -0.5f, 0)}, {1, Vec3(0)}})};
  Hold(l, "Idle", Reach(4));
  l.AddTransition(from, "StandUp").WhenTrigger("Up").WithDuration(0.2f);
  l.AddTransition("StandUp", "Idle").AtExitTime(1.0f);
}

}  // namespace

// Adds Walk before the common part so that it can be the default state; attacks and reactions
// return to it.
static ash::AnimatorControllerPtr BuildWalkAtOnce() {
  auto c = Make("ZombieWalkAtOnce");
  AnimatorLayer& l = c->layers[0];
  Gait(l, "Walk", 1.2f, 25, "WalkNavmesh");
  l.defaultState = "Walk";
  AddOrdinaryCommon(*c, "Walk", {});
  return c;
}

// The mirror of the walking kind: Run is the default and also the state that attacks and reactions
// return to.
static ash::AnimatorControllerPtr BuildRunAtOnce() {
  auto c = Make("ZombieRunAtOnce");
  AnimatorLayer& l = c->layers[0];
  Gait(l, "Run", 0.7f, 40, "RunNavmesh");
  l.defaultState = "Run";
  AddOrdinaryCommon(*c, "Run", {});
  return c;
}

// The zombie holds a crouch until Up or JumpBegin arrives. Crouch is not passed as an upright
// state, so apart from DIE no other trigger moves it.
static ash::AnimatorControllerPtr BuildJumpEntrance() {
  auto c = Make("ZombieJumpEntrance");
  AnimatorLayer& l = c->layers[0];
  Hold(l, "Crouch", {Rot("Body", {{0, Vec3(35, 0, 0)}, {1, Vec3(35, 0, 0)}}), Pos("Body", {{0, Vec3(0, -0.45f, 0)}, {1, Vec3(0, -0.45f, 0)}}),
                     Rot("LeftLeg", {{0, Vec3(-70, 0, 0)}, {1, Vec3(-70, 0, 0)}}), Rot("RightLeg", {{0, Vec3(-70, 0, 0)}, {1, Vec3(-70, 0, 0)}})});
  l.defaultState = "Crouch";
  AddStandUp(*c, "Crouch");
  AnimatorState& jump = l.AddState("Jump", 1.0f, false);
  jump.pose = {Rot("LeftLeg", {{0, Vec3(0)}, {0.3f, Vec3(-50, 0, 0)}, {0.9f, Vec3(-20, 0, 0)}, {1, Vec3(0)}}),
               Rot("RightLeg", {{0, Vec3(0)}, {0.3f, Vec3(-50, 0, 0)}, {0.9f, Vec3(-20, 0, 0)}, {1, Vec3(0)}}),
               Rot("LeftHand", {{0, Vec3(-80, 0, 0)}, {0.4f, Vec3(-160, 0, 0)}, {1, Vec3(-80, 0, 0)}}),
               Rot("RightHand", {{0, Vec3(-80, 0, 0)}, {0.4f, Vec3(-160, 0, 0)}, {1, Vec3(-80, 0, 0)}})};
  // A jump may start straight from the crouch without standing up first, and it ends in Idle.
  for (const char* from : {"Crouch", "StandUp", "Idle"}) l.AddTransition(from, "Jump").WhenTrigger("JumpBegin");
  l.AddTransition("Jump", "Idle").AtExitTime(1.0f).WithDuration(0.1f);
  AddOrdinaryCommon(*c, "Walk", {"StandUp", "Idle", "Jump"});
  return c;
}

static ash::AnimatorControllerPtr BuildCrawlEntrance() {
  auto c = Make("ZombieCrawlEntrance");
  AnimatorLayer& l = c->layers[0];
  // CrawlOut is separate from the common Crawl although the pose is the same: it can lead to
  // StandUp, and it sends no DamageEnd because no hit preceded it.
  AnimatorState& out = l.AddState("CrawlOut", 1.6f, true);
  out.events = {{0.1f, "CrawlSound", {}}};
  out.pose = {Rot("Body", {{0, Vec3(80, 0, 0)}, {1, Vec3(80, 0, 0)}}), Pos("Body", {{0, Vec3(0)}, {1, Vec3(0)}}),
              Swing("LeftHand", 30), Swing("RightHand", 30, 1)};
  l.defaultState = "CrawlOut";
  AddStandUp(*c, "CrawlOut");
  AddOrdinaryCommon(*c, "Walk", {"StandUp", "Idle"});
  return c;
}

// The gaits carry no navigation event; ZombieBossMovement drives the agent, and the hit clips
// report their start and end to it.
static ash::AnimatorControllerPtr BuildBossZombie2() {
  auto c = Make("BossZombie2");
  for (const char* t : {"Attack", "Walk", "Run", "Idle", "Die", "HealthDownM", "HealthDownL", "HealthDownR"}) c->AddTrigger(t);
  AnimatorLayer& l = c->layers[0];
  AnimatorState& walk = Gait(l, "Walk", 1.6f, 20, nullptr);
  walk.events = {{0.05f, "WalkSound", {}}, {0.55f, "WalkSound", {}}};
  Hold(l, "Idle", Reach(3));
  l.defaultState = "Walk";
  AnimatorState& run = Gait(l, "Run", 0.9f, 35, nullptr);
  run.events = {{0.05f, "WalkSound", {}}, {0.55f, "WalkSound", {}}};
  AnimatorState& attack = l.AddState("Attack", 1.6f, false);
  // Damage, sound and camera shake share one moment, 0.8 s into the clip, when both hands reach
  // the bottom of the swing at -30 degrees.
  attack.events = {{0.05f, "RoarBoss", {}}, {0.5f, "AttackOnPlayer", {}}, {0.5f, "HitSound", {}}, {0.5f, "ShakeCamera", {}}};
  attack.pose = {Rot("LeftHand", {{0, Vec3(-80, 0, 0)}, {0.35f, Vec3(-170, 0, 0)}, {0.5f, Vec3(-30, 0, 0)}, {1, Vec3(-80, 0, 0)}}),
                 Rot("RightHand", {{0, Vec3(-80, 0, 0)}, {0.35f, Vec3(-170, 0, 0)}, {0.5f, Vec3(-30, 0, 0)}, {1, Vec3(-80, 0, 0)}})};
  for (const char* name : {"HealthDownM", "HealthDownL", "HealthDownR"}) {
    AnimatorState& h = l.AddState(name, 1.0f, false);
    // The start and end events form a pair, at 0 and 0.95 s of a 1 s clip. The end has to stay
    // below 1.0 so that it comes before the exit to Walk. Only Die can cut the reaction off
    // between the two.
    h.events = {{0.0f, "OnDamageStart", {}}, {0.05f, "HitReactionAudioPlay", {}}, {0.95f, "OnDamageEnd", {}}};
    // The body turns 25 degrees for L, -25 for R and not at all for M.
    const float yaw = std::string(name) == "HealthDownL" ? 25.0f : std::string(name) == "HealthDownR" ? -25.0f : 0.0f;
    h.pose = {Rot("Body", {{0, Vec3(0)}, {0.3f, Vec3(-20, yaw, 0)}, {1, Vec3(0)}})};
  }
  AnimatorState& die = l.AddState("Die", 2.5f, false);
  die.events = {{0.0f, "DieAudioplay", {}}};
  die.pose = {Rot("Body", {{0, Vec3(0)}, {0.6f, Vec3(-85, 0, 0)}, {1, Vec3(-90, 0, 0)}}),
              Pos("Body", {{0, Vec3(0)}, {0.6f, Vec3(0)}, {1, Vec3(0)}})};

  l.AddAnyStateTransition("Die").WhenTrigger("Die").WithDuration(0.2f);
  // Attack is left out of this list, so a hit does not break off this boss's attack; only Die
  // does.
  const std::vector<std::string> moving = {"Walk", "Idle", "Run"};
  for (const std::string& from : moving) {
    l.AddTransition(from, "Attack").WhenTrigger("Attack").WithDuration(0.15f);
    for (const char* h : {"HealthDownM", "HealthDownL", "HealthDownR"}) l.AddTransition(from, h).WhenTrigger(h).WithDuration(0.1f);
    // Trigger and state share a name, so `to` serves as both. Three states give six transitions
    // among themselves.
    for (const std::string& to : moving)
      if (to != from) l.AddTransition(from, to).WhenTrigger(to).WithDuration(0.25f);
  }
  l.AddTransition("Attack", "Walk").AtExitTime(1.0f).WithDuration(0.2f);
  for (const char* h : {"HealthDownM", "HealthDownL", "HealthDownR"}) l.AddTransition(h, "Walk").AtExitTime(1.0f).WithDuration(0.2f);
  return c;
}

// Here the clips steer the agent: Walk sends NavmeshMove at its start and every other state sends
// NavmeshStop at its own. A new state that stands still needs the stop event and a way back to
// Walk.
static ash::AnimatorControllerPtr BuildBossZombie3() {
  auto c = Make("BossZombie3");
  for (const char* t : {"Attack", "Die", "HealthDownLeft", "HealthDownRight", "Walk"}) c->AddTrigger(t);
  AnimatorLayer& l = c->layers[0];
  AnimatorState& walk = Gait(l, "Walk", 1.8f, 18, nullptr);
  walk.events = {{0.0f, "NavmeshMove", {}}, {0.05f, "WalkSound", {}}, {0.55f, "WalkSound", {}}};
  l.defaultState = "Walk";
  AnimatorState& attack = l.AddState("Attack", 1.8f, false);
  attack.events = {{0.0f, "NavmeshStop", {}}, {0.05f, "RoarBoss", {}}, {0.55f, "AttackOnPlayer", {}}, {0.55f, "HitSound", {}}};
  attack.pose = {Rot("RightHand", {{0, Vec3(-60, 0, 0)}, {0.4f, Vec3(-170, 0, 0)}, {0.55f, Vec3(-20, 0, 0)}, {1, Vec3(-60, 0, 0)}})};
  // The three throws: wind-up with the glow, the fireball leaves the hand at 55 %.
  const char* throwHand[3] = {"RightHand", "LeftHand", "RightHand"};
  // No transition leads into a throw, so it has to be started by state name. Taking the names from
  // kThrowStates keeps the graph in step with the movement class.
  for (int i = 0; i < 3; ++i) {
    AnimatorState& t = l.AddState(Boss2ZombieMOvement::kThrowStates[i], 2.2f, false);
    // In the 2.2 s clip the glow starts at 0.044 s, the ball appears at 1.21 s and the glow ends
    // at 1.98 s.
    t.events = {{0.0f, "NavmeshStop", {}},   {0.02f, "EmissionPulse", {}}, {0.05f, "GrowlSound", {}},
                {0.55f, "InstataniateFireBall", {}}, {0.9f, "EmmisionOff", {}}};
    // The wind-up leans -30 degrees for the first throw, 30 for the second and 0 for the third.
    // The hand peaks at 0.45 and is down at 0.6, so the release falls within the forward swing.
    t.pose = {Rot(throwHand[i], {{0, Vec3(-40, 0, 0)}, {0.45f, Vec3(-190, i == 2 ? 0.0f : (i == 1 ? 30.0f : -30.0f), 0)},
                                 {0.6f, Vec3(-60, 0, 0)}, {1, Vec3(-40, 0, 0)}})};
    l.AddTransition(Boss2ZombieMOvement::kThrowStates[i], "Walk").AtExitTime(1.0f).WithDuration(0.2f);
  }
  for (const char* name : {"HealthDownLeft", "HealthDownRight"}) {
    AnimatorState& h = l.AddState(name, 0.9f, false);
    // No end event is needed: the return to Walk sends NavmeshMove.
    h.events = {{0.0f, "NavmeshStop", {}}, {0.05f, "HitReactionAudioPlay", {}}};
    const float yaw = std::string(name) == "HealthDownLeft" ? 25.0f : -25.0f;
    h.pose = {Rot("Body", {{0, Vec3(0)}, {0.3f, Vec3(-15, yaw, 0)}, {1, Vec3(0)}})};
    l.AddTransition(name, "Walk").AtExitTime(1.0f).WithDuration(0.2f);
  }
  AnimatorState& die = l.AddState("Die", 2.5f, false);
  // EmmisionOff is repeated here because a death during a throw would otherwise skip the one at
  // 0.9 of the throw clip.
  die.events = {{0.0f, "NavmeshStop", {}}, {0.0f, "EmmisionOff", {}}, {0.0f, "DieAudioplay", {}}};
  die.pose = {Rot("Body", {{0, Vec3(0)}, {0.6f, Vec3(-85, 0, 0)}, {1, Vec3(-90, 0, 0)}}),
              Pos("Body", {{0, Vec3(0)}, {0.6f, Vec3(0)}, {1, Vec3(0)}})};
  l.AddAnyStateTransition("Die").WhenTrigger("Die").WithDuration(0.2f);
  l.AddTransition("Walk", "Attack").WhenTrigger("Attack").WithDuration(0.15f);
  l.AddTransition("Attack", "Walk").AtExitTime(1.0f).WithDuration(0.2f);
  // Hits interrupt walking and attacking but not the throws, which in this graph only Die can cut
  // short.
  for (const char* from : {"Walk", "Attack"})
    for (const char* h : {"HealthDownLeft", "HealthDownRight"}) l.AddTransition(from, h).WhenTrigger(h).WithDuration(0.1f);
  return c;
}

static ash::AnimatorControllerPtr BuildDog() {
  auto c = Make("DogZombie");
  for (const char* t : {"Attack", "Run", "Hitreaction1", "Hitreaction2"}) c->AddTrigger(t);
  AnimatorLayer& l = c->layers[0];
  AnimatorState& run = l.AddState("Run", 0.5f, true);
  run.pose = {Swing("LeftLeg", 35), Swing("RightLeg", 35, 1), Swing("LeftHand", 35, 1), Swing("RightHand", 35)};
  l.defaultState = "Run";
  AnimatorState& bite = l.AddState("Attack", 0.8f, false);
  // The bite counts at 0.4 s, just after the head has dipped and while the body is pushed forward
  // by up to 0.3 m.
  bite.events = {{0.1f, "AttackGrowl", {}}, {0.5f, "AttackPlayer", {}}};
  bite.pose = {Rot("Head", {{0, Vec3(0)}, {0.45f, Vec3(25, 0, 0)}, {0.6f, Vec3(-10, 0, 0)}, {1, Vec3(0)}}),
               Pos("Body", {{0, Vec3(0)}, {0.45f, Vec3(0, 0, 0.3f)}, {1, Vec3(0)}})};
  l.AddTransition("Run", "Attack").WhenTrigger("Attack");
  l.AddTransition("Attack", "Run").AtExitTime(1.0f);
  for (const char* name : {"Hitreaction1", "Hitreaction2"}) {
    AnimatorState& h = l.AddState(name, 0.6f, false);
    h.events = {{0.95f, "StartNavmesh", {}}};
    const float roll = std::string(name) == "Hitreaction1" ? 20.0f : -20.0f;
    h.pose = {Rot("Body", {{0, Vec3(0)}, {0.3f, Vec3(-10, 0, roll)}, {1, Vec3(0)}})};
    // Reactions start from any state, so a hit breaks off a bite as well as the other reaction.
    l.AddAnyStateTransition(name).WhenTrigger(name).WithDuration(0.05f);
    l.AddTransition(name, "Run").WhenTrigger("Run");
    // Fallback when no Run trigger arrives. An exit time of 1.2 on a 0.6 s clip means 0.72 s, so
    // the final pose is held for another 0.12 s; StartNavmesh has been sent by then, at 0.57 s.
    l.AddTransition(name, "Run").AtExitTime(1.2f);
  }
  return c;
}

static ash::AnimatorControllerPtr BuildEnemy() {
  auto c = Make("Enemy");
  c->AddTrigger("Attack");
  c->AddTrigger("Dying");
  c->AddBool("Attack", false);
  AnimatorLayer& l = c->layers[0];
  Gait(l, "Walk", 1.2f, 25, nullptr);
  l.defaultState = "Walk";
  AnimatorState& attack = l.AddState("Attack", 1.2f, false);
  attack.events = {{0.9f, "EndAttack", {}}};
  attack.pose = {Rot("RightHand", {{0, Vec3(-80, 0, 0)}, {0.5f, Vec3(-150, 0, 0)}, {0.8f, Vec3(-40, 0, 0)}, {1, Vec3(-80, 0, 0)}})};
  // No transition leads into Hit, so it is entered by state name. An Attack trigger may cut it
  // short; otherwise it returns to Walk.
  AnimatorState& hit = l.AddState("Hit", 0.8f, false);
  hit.pose = {Rot("Body", {{0, Vec3(0)}, {0.4f, Vec3(-20, 0, 0)}, {1, Vec3(0)}})};
  AnimatorState& dying = l.AddState("Dying", 1.5f, false);
  dying.pose = {Rot("Body", {{0, Vec3(0)}, {1, Vec3(-90, 0, 0)}}), Pos("Body", {{0, Vec3(0)}, {1, Vec3(0)}})};
  // Dying has no transition out, so the body keeps lying.
  l.AddAnyStateTransition("Dying").WhenTrigger("Dying").WithDuration(0.15f);
  l.AddTransition("Walk", "Attack").WhenTrigger("Attack");
  l.AddTransition("Hit", "Attack").WhenTrigger("Attack");
  l.AddTransition("Attack", "Walk").AtExitTime(1.0f);
  l.AddTransition("Hit", "Walk").AtExitTime(1.0f);
  return c;
}

// Controllers are immutable once built: every zombie of a kind shares one.
#define ZOMBIE_CONTROLLER(Name)            \
  ash::AnimatorControllerPtr Name() {      \
    static const ash::AnimatorControllerPtr c = Build##Name(); \
    return c;                              \
  }
// The argument must match a Build function above. Initialisation of a local static is thread-safe,
// so two first callers still get one controller.
ZOMBIE_CONTROLLER(WalkAtOnce)
ZOMBIE_CONTROLLER(RunAtOnce)
ZOMBIE_CONTROLLER(JumpEntrance)
ZOMBIE_CONTROLLER(CrawlEntrance)
ZOMBIE_CONTROLLER(BossZombie2)
ZOMBIE_CONTROLLER(BossZombie3)
ZOMBIE_CONTROLLER(Dog)
ZOMBIE_CONTROLLER(Enemy)
#undef ZOMBIE_CONTROLLER

}  // namespace zombie_controllers
