// The lifecycle order the game logic relies on, as a table of scenarios run against a probe.
#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

using namespace ash;
using ash::test::AddProbe;
using ash::test::CallLog;
using ash::test::Probe;

namespace {

// Runs short scripts against a fresh world and compares the callbacks the probes recorded, joined
// with spaces, with an expected string. A table row pairs a script with its string; the
// parameterized test applies an empty scene first, so the scripts start with a scene open and
// nothing logged. Scripts log "|" themselves to split what a call did at once from what a later
// step did. The tests after the table cover spawning during Update, handles to destroyed targets,
// and a manager that must stay single across scene loads.
struct Scenario {
  const char* name;
  std::function<void(World&, CallLog&)> run;
  const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is reported by its
// name instead of a dump of the struct's bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class LifecycleOrder : public ::testing::TestWithParam<Scenario> {};

TEST_P(LifecycleOrder, MatchesTable) {
  CallLog log;  // outlives the world, whose teardown still logs
  VirtualClock clock;
  World world(clock);
  world.scenes.Register("Empty", [](World&, Scene&) {});
  world.scenes.LoadScene("Empty");
  // Applies the queued load without running a frame, so no Start or Update phase has passed when
  // the script begins.
  world.ApplyPendingLoads();
  GetParam().run(world, log);
  EXPECT_EQ(log.Joined(), GetParam().expected);
}

const Scenario kScenarios[] = {
    {"create active: Awake, OnEnable now; Start before the first Update, next frame",
     [](World& w, CallLog& log) {
       auto& o = w.CreateObject("a");
       AddProbe(o, log, "a");
       log.Add("|");
       w.Frame();
     },
     "a.Awake a.OnEnable | a.Start a.Update a.LateUpdate"},
    {"create inactive: nothing until activated",
     [](World& w, CallLog& log) {
       auto& o = w.CreateObject("a");
       // Must come before the probe is added: on an active object Awake and OnEnable would run
       // inside AddProbe, ahead of the marker.
       o.SetActive(false);
       AddProbe(o, log, "a");
       w.Frame();
       log.Add("|");
       o.SetActive(true);
       w.Frame();
     },
     "| a.Awake a.OnEnable a.Start a.Update a.LateUpdate"},
    {"disable in Awake: no OnEnable, no Start, no Update",
     [](World& w, CallLog& log) {
       auto& o = w.CreateObject("a");
       // AddProbe would not do here, because it closes its own batch and Awake would have run
       // before the hook could be set. The open batch holds Awake back until log, id and onAwake
       // are in place.
       w.BeginBatch();
       auto* p = o.AddComponent<Probe>();
       p->log = &log;
       p->id = "a";
       p->onAwake = [](Probe& self) { self.SetEnabled(false); };
       w.EndBatch();
       w.Frame();
     },
     "a.Awake"},
    {"destroy in Start: the frame finishes, then OnDisable and OnDestroy; no Update",
     [](World& w, CallLog& log) {
       auto& o = w.CreateObject("a");
       auto* p = AddProbe(o, log, "a");
       // Destroy only marks the object here. Its Update is skipped in this same frame, while
       // OnDisable and OnDestroy wait for the frame's end.
       p->onStart = [](Probe& self) { self.world().Destroy(self.gameObject()); };
       w.Frame();
       // A second frame shows that nothing more is called once the object is gone.
       w.Frame();
     },
     "a.Awake a.OnEnable a.Start a.OnDisable a.OnDestroy"},
    {"deactivate parent: children disable too, parent first",
     [](World& w, CallLog& log) {
       auto& parent = w.CreateObject("p");
       auto& child = w.CreateObject("c", &parent.transform());
       AddProbe(parent, log, "p");
       AddProbe(child, log, "c");
       // Drops the Awake and OnEnable entries from the setup, so the expected string begins with
       // the deactivation.
       log.Clear();
       parent.SetActive(false);
       log.Add("|");
       // A frame spent inactive logs nothing. Reactivation then calls OnEnable at once, but not
       // Awake, which runs a single time per component.
       w.Frame();
       parent.SetActive(true);
     },
     "p.OnDisable c.OnDisable | p.OnEnable c.OnEnable"},
    {"scene unload destroys the scene's objects; a survive-load object lives on",
     [](World& w, CallLog& log) {
       auto& stay = w.CreateObject("stay");
       AddProbe(stay, log, "stay");
       w.DontDestroyOnLoad(stay);
       auto& go = w.CreateObject("go");
       AddProbe(go, log, "go");
       // Gets Awake, OnEnable and Start out of the way, so the log cleared below holds only the
       // frame that does the load.
       w.Frame();
       log.Clear();
       w.scenes.Register("Next", [](World&, Scene&) {});
       w.scenes.LoadScene("Next");
       // The load is applied at the end of this frame, so both objects still get Update and
       // LateUpdate before "go" is torn down.
       w.Frame();
     },
     "stay.Update go.Update stay.LateUpdate go.LateUpdate go.OnDisable go.OnDestroy"},
    {"objects made in a scene builder wake after the whole scene is built",
     [](World& w, CallLog& log) {
       w.scenes.Register("Built", [&log](World& world, Scene&) {
         auto& a = world.CreateObject("a");
         auto* pa = a.AddComponent<Probe>();
         // No batch is needed inside a builder: Awake is held until the builder returns, so
         // setting the log after AddComponent is early enough.
         pa->log = &log;
         pa->id = "a";
         log.Add("built-a");
         auto& b = world.CreateObject("b");
         auto* pb = b.AddComponent<Probe>();
         pb->log = &log;
         pb->id = "b";
         log.Add("built-b");
       });
       w.scenes.LoadScene("Built");
       // Applying the load without a frame keeps Start and Update out of the expected string.
       w.ApplyPendingLoads();
     },
     "built-a built-b a.Awake a.OnEnable b.Awake b.OnEnable"},
};

INSTANTIATE_TEST_SUITE_P(Table, LifecycleOrder, ::testing::ValuesIn(kScenarios));

TEST(Lifecycle, ObjectCreatedDuringUpdateActsNextFrame) {
  CallLog log;
  VirtualClock clock;
  World world(clock);
  auto& spawner = world.CreateObject("spawner");
  auto* p = AddProbe(spawner, log, "s");
  bool spawned = false;
  p->onUpdate = [&](Probe& self) {
    // The hook runs on each Update, so without this guard the second frame would spawn another
    // "late" and change the log.
    if (spawned) return;
    spawned = true;
    AddProbe(self.world().CreateObject("late"), log, "late");
  };
  world.Frame();
  // "late" wakes inside the spawner's Update, but gets no Start, Update or LateUpdate until the
  // next frame.
  EXPECT_EQ(log.Joined(), "s.Awake s.OnEnable s.Start s.Update late.Awake late.OnEnable s.LateUpdate");
  log.Clear();
  world.Frame();
  // Start of the newcomer comes before the spawner's Update, although the spawner is older:
  // pending Starts run ahead of the Update phase.
  EXPECT_EQ(log.Joined(), "late.Start s.Update late.Update s.LateUpdate late.LateUpdate");
}

TEST(Lifecycle, RefTurnsFalsyWhenTargetIsDestroyed) {
  CallLog log;
  VirtualClock clock;
  World world(clock);
  auto& o = world.CreateObject("o");
  Probe* p = AddProbe(o, log, "o");
  Ref<Probe> ref = p->self<Probe>();
  Ref<GameObject> objRef = o.self();
  EXPECT_TRUE(ref);
  world.Destroy(o);
  EXPECT_TRUE(ref) << "destruction is deferred to the end of the frame";
  world.Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(ref.get(), nullptr);
}

struct Manager : Component {
  // Static, so the handle is shared by all worlds in the process and outlives each of them.
  static inline Ref<Manager> instance;
  bool claimed = false;
  void Awake() override { claimed = ClaimSingleInstance(*this, instance); }
};

TEST(Lifecycle, SingleInstanceManagerKeepsTheFirst) {
  VirtualClock clock;
  World world(clock);
  world.scenes.Register("S", [](World& w, Scene&) { w.CreateObject("m").AddComponent<Manager>(); });
  world.scenes.LoadScene("S");
  world.Frame();
  Manager* first = Manager::instance.get();
  ASSERT_NE(first, nullptr);
  world.scenes.LoadScene("S");
  // This load builds a second Manager while the first is alive. The claim must leave the first in
  // place, and only one may remain after the frame.
  world.Frame();
  EXPECT_EQ(Manager::instance.get(), first);
  EXPECT_EQ(world.FindObjectsOfType<Manager>().size(), 1u);
  // Being in the persistent scene is what carries the first manager through a single load.
  EXPECT_EQ(first->gameObject().scene(), world.scenes.persistentScene());
}

}  // namespace
