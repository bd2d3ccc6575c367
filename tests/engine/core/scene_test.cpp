// Scenes: single and additive loads at the end of the frame, aliases, loaded notification.
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace ash;

// Loads scenes through registered builders and checks what is open after each frame. A LoadScene
// call only queues the load; the frame's end runs the builder and then the notification, so each
// request is followed by a Frame before its result is read. The second test does the same for
// templates, whose builder fills in a root object.
TEST(SceneManager, LoadsAtEndOfFrameWithModeAndAliases) {
  VirtualClock clock;
  World world(clock);
  std::vector<std::string> built;
  world.scenes.Register("UiMission", [&](World& w, Scene&) { built.push_back("menu"); w.CreateObject("menuRoot"); });
  // The alias differs only in letter case. The scene still reports its registered name, as the
  // active scene and in the notification.
  world.scenes.AddAlias("Uimission", "UiMission");
  world.scenes.Register("Overlay", [&](World& w, Scene&) { built.push_back("overlay"); w.CreateObject("overlayRoot"); });
  std::vector<std::string> loaded;
  world.scenes.sceneLoaded.Add(nullptr, [&](Scene& s, LoadSceneMode m) {
    loaded.push_back(s.name() + ":" + ToString(m));
  });

  world.scenes.LoadScene("Uimission");
  EXPECT_TRUE(built.empty()) << "loads wait for the end of the frame";
  world.Frame();
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(world.scenes.GetActiveScene()->name(), "UiMission");

  world.scenes.LoadScene("Overlay", LoadSceneMode::Additive);
  world.Frame();
  EXPECT_EQ(world.scenes.GetActiveScene()->name(), "UiMission") << "additive keeps the active scene";
  EXPECT_NE(world.Find("menuRoot"), nullptr);
  EXPECT_NE(world.Find("overlayRoot"), nullptr);

  world.scenes.LoadScene("UiMission");
  world.Frame();
  EXPECT_EQ(world.Find("overlayRoot"), nullptr) << "a single load replaces every open scene";
  EXPECT_EQ(loaded, (std::vector<std::string>{"UiMission:Single", "Overlay:Additive", "UiMission:Single"}));

  world.scenes.LoadScene("NoSuchScene");  // refused with a log line
  world.Frame();
  EXPECT_EQ(world.scenes.GetActiveScene()->name(), "UiMission");
}

TEST(Templates, InstantiateRunsTheBuilderAndPlacesTheRoot) {
  VirtualClock clock;
  World world(clock);
  // The lid gets no offset of its own, so its world position must equal the root's, (1, 2, 3), if
  // the placement reaches children.
  Template t{"Crate", [](GameObject& root) { root.world().CreateObject("lid", &root.transform()); }};
  world.templates.Register(t);
  GameObject* o = world.InstantiateByName("Crate", Vec3(1, 2, 3));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
  ASSERT_NE(o->transform().Find("lid"), nullptr);
  EXPECT_EQ(o->transform().Find("lid")->position(), Vec3(1, 2, 3));
  EXPECT_EQ(world.InstantiateByName("Missing"), nullptr);
}
