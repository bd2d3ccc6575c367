// Every menu page, the shop's tabs, the rate and feedback panels, the tutorial's panels and the
// splash, laid out as the game builds them at 1280x720 and on a wide phone (1560x720): no two
// texts put ink on each other and no text runs out of its box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/app/app.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/font.h"
#include "engine/ui/layout_check.h"
#include "game/economy/ShopController.h"
#include "game/levelplay/Gameplay.h"
#include "game/menu/UIManager.h"
#include "game/scenes/GameSetup.h"
#include "game/tutorial/TutorialController.h"
#include "tests/game/sim_world.h"

using namespace ash;

namespace {

struct Screen {
  const char* name;
  const char* scene;
  const char* page;                   // menu page opened as --menu-page does; null: none
  std::function<void(World&)> act;    // after the scene settled; null: nothing
  const char* scope;                  // only texts whose path starts with this (a modal panel); "" all
  double seconds = 2.5;               // game time before the check
};

void Press(World& w, const char* name) {
  GameObject* o = w.Find(name);
  ASSERT_TRUE(o) << name;
  o->GetComponent<Button>()->Click();
}

const Screen kScreens[] = {
    {"home", "UiMission", "HOME", nullptr, ""},
    {"map", "UiMission", "MAP", nullptr, ""},
    {"objective", "UiMission", "MISSIONOBJECTIVE", nullptr, ""},
    {"equipment", "UiMission", "EQUIPMENTS", nullptr, ""},
    {"weapon", "UiMission", "WEAPON", nullptr, ""},
    {"settings", "UiMission", "SETTINGS", nullptr, ""},
    {"shop gold", "UiMission", "SHOP", nullptr, ""},
    {"shop cash", "UiMission", "SHOP", [](World&) { ShopController::instance->OpenUI(1); }, ""},
    {"shop items", "UiMission", "SHOP", [](World&) { ShopController::instance->OpenUI(2); }, ""},
    {"quest", "UiMission", "QUEST", nullptr, ""},
    {"rate", "UiMission", "HOME", [](World&) { UIManager::instance->RateUSButtonClick(); }, "MenuCanvas/RatePanel"},
    {"feedback", "UiMission", "HOME",
     [](World& w) {
       UIManager::instance->RateUSButtonClick();
       Press(w, "Star1Button");
     },
     "MenuCanvas/RatePanel/SendMailPanel"},
    {"tutorial intro", "ZombieBg1Tutorial", nullptr, nullptr, ""},
    {"tutorial first lesson", "ZombieBg1Tutorial", nullptr,
     [](World&) { TutorialController::instance->ContinueButtonClicekd(); }, ""},
    {"tutorial map lesson", "ZombieBg1Tutorial", nullptr,
     [](World&) {
       TutorialController& t = *TutorialController::instance;
       t.ContinueButtonClicekd();
       t.textTutorial->SetActive(true);
       t.tutorialtextAndindicator->text = t.TutorialString.at(4);  // the longest lesson text
       t.tutorailMAp->SetActive(true);
     },
     ""},
    {"level shop", "ZombieBg1Tutorial", nullptr, [](World&) { Gameplay::instance->OpenShop(); }, "HUD/ShopPage"},
    {"splash story", "Splash", nullptr, nullptr, "", 12.0},
};

constexpr float kGap = 4.0f;  // screen pixels

bool Touch(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width + kGap && b.x < a.x + a.width + kGap && a.y < b.y + b.height + kGap &&
         b.y < a.y + a.height + kGap;
}

struct ScreensLayout : ::testing::TestWithParam<glm::vec2> {
  void SetUp() override {
    if (!FontLibrary::Instance().LoadDefaults()) GTEST_SKIP() << "no DejaVu fonts on this machine";
  }
  void TearDown() override { Canvas::screenSize = {1280, 720}; }
};

TEST_P(ScreensLayout, NoTextCollidesOrOverflows) {
  const glm::vec2 size = GetParam();
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    Canvas::screenSize = size;
    test::SimWorld sim;
    AppOptions options;
    options.headless = true;
    AppContext ctx{sim.w(), *sim.prefs, options};
    std::string first, error;
    ASSERT_TRUE(SetupGame(ctx, first, error)) << error;
    UIManager::PageState page{};
    if (s.page) {
      ASSERT_TRUE(UIManager::PageFromName(s.page, page));
      UIManager::firstPageOverride = page;
    }
    sim.w().scenes.LoadScene(s.scene);
    sim.Run(s.seconds);
    if (s.act) {
      s.act(sim.w());
      sim.Run(1.0);
    }
    // Ink closer than kGap pixels counts as touching: "GOLD100" reads as one word.
    std::vector<ui_check::DrawnText> texts;
    for (ui_check::DrawnText& t : ui_check::DrawnTexts(sim.w()))
      if (t.path.rfind(s.scope, 0) == 0) texts.push_back(std::move(t));
    EXPECT_FALSE(texts.empty()) << "the screen draws texts";
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_FALSE(texts[i].overflows) << ui_check::Describe(texts[i]);
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(Touch(texts[i].ink, texts[j].ink))
            << ui_check::Describe(texts[i]) << "\n  touches " << ui_check::Describe(texts[j]);
    }
    UIManager::firstPageOverride.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreensLayout, ::testing::Values(glm::vec2{1280, 720}, glm::vec2{1560, 720}),
                         [](const auto& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
