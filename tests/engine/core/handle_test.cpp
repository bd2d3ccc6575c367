// Generation-checked handles: a handle reads as absent once its target is destroyed, however the
// target went and whoever gets its slot next.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"

using namespace ash;

namespace {

struct Part : Component {};

TEST(Handles, StaleAfterDestroyAndSlotReuse) {
  VirtualClock clock;
  World world(clock);
  auto& a = world.CreateObject("a");
  Part* part = a.AddComponent<Part>();
  const Ref<GameObject> objRef = a.self();
  const Ref<Part> partRef = part->self<Part>();
  const Ref<Component> baseRef = partRef;  // converted handles share the id
  const LifeId oldId = a.lifeId();
  world.Destroy(a);
  world.Frame();
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(partRef);
  EXPECT_FALSE(baseRef);
  EXPECT_EQ(partRef.get(), nullptr);

  // Freed slots are handed out again (last freed first): the new owners are alive, the old
  // handles stay dead although they name the same slots.
  std::vector<Ref<GameObject>> fresh;
  bool reused = false;
  for (int i = 0; i < 4; ++i) {
    GameObject& b = world.CreateObject("b");
    Part* q = b.AddComponent<Part>();
    fresh.push_back(b.self());
    reused = reused || b.lifeId().index == oldId.index || q->lifeId().index == oldId.index;
  }
  EXPECT_TRUE(reused) << "the slot of the destroyed object went to a new one";
  for (const auto& r : fresh) EXPECT_TRUE(r);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(partRef);
  EXPECT_FALSE(objRef == fresh.front()) << "a stale handle equals no live one";
  EXPECT_TRUE(objRef == nullptr);
}

TEST(Handles, EveryWayOfDyingEndsTheHandle) {
  struct Case {
    const char* name;
    void (*kill)(World&, GameObject&, Part&);
  };
  const Case cases[] = {
      {"component destroyed", [](World& w, GameObject&, Part& p) { w.Destroy(p); }},
      {"object destroyed", [](World& w, GameObject& o, Part&) { w.Destroy(o); }},
      {"parent destroyed", [](World& w, GameObject& o, Part&) { w.Destroy(o.transform().parent()->gameObject()); }},
      {"destroyed at once", [](World& w, GameObject& o, Part&) { w.DestroyImmediate(o); }},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    World world(clock);
    auto& parent = world.CreateObject("parent");
    auto& o = world.CreateObject("o", &parent.transform());
    Part* p = o.AddComponent<Part>();
    const Ref<Part> ref = p->self<Part>();
    const std::shared_ptr<LifeToken> token = p->lifeToken();  // the reference-counted flag agrees
    c.kill(world, o, *p);
    world.Frame();
    EXPECT_FALSE(ref) << c.name;
    EXPECT_FALSE(token->alive) << c.name;
  }
}

TEST(Handles, SlotsAreGivenBack) {
  const size_t before = LifeTable::LiveCount();
  {
    VirtualClock clock;
    World world(clock);
    for (int i = 0; i < 100; ++i) world.CreateObject("o").AddComponent<Part>();
    EXPECT_EQ(LifeTable::LiveCount(), before + 200);
  }
  EXPECT_EQ(LifeTable::LiveCount(), before) << "a world that goes frees every slot";
}

}  // namespace
