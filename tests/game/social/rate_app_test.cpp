// The rate prompt as the player uses it: real clicks on the built panel, the 0.5 s before the
// decision, the store page or the feedback form, and the mail link's encoding.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/platform/url.h"
#include "engine/ui/interface.h"
#include "game/scenes/SocialPanels.h"
#include "game/scenes/UiBuild.h"
#include "game/social/GameLinks.h"
#include "game/social/RateApp.h"
#include "tests/game/sim_world.h"

namespace {

using namespace ash;

// Builds the rate panel in a headless world, drives it with injected clicks and text, and records
// the addresses it opens. Click acts on a button and runs one frame, then Stars and MailFormShown
// read the state back. A chosen star is acted on only after a delay, so the tests also run the
// clock before they look for the mail form or the store page. The URL opener and the links are
// shared by the whole process, so TearDown puts them back.
struct RateFixture : ::testing::Test {
  test::SimWorld sim;
  std::vector<std::string> opened;
  GameObject* panel = nullptr;
  RateApp* rate = nullptr;

  void SetUp() override {
    Canvas::screenSize = {1280, 720};
    InputSystem::Of(sim.w());
    GameLinks links = GameLinks::Defaults();
    links.storePage = "https://store.example.org/ashgrave";
    links.feedbackEmail = "team@example.org";
    // Set before the panel is built, so the test addresses are in place whenever RateApp reads
    // them.
    GameLinks::Use(links);
    Application::SetURLOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    GameObject& canvas = ui::Canvas(sim.w(), "Canvas");
    panel = &BuildRatePanel(sim.w(), canvas);
    rate = sim.w().FindObjectOfType<RateApp>();
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    panel->SetActive(true);  // as the menu's rate button does
    sim.w().Frame();
  }
  void TearDown() override {
    // The opener captured this fixture's address, so it must be gone before the fixture is
    // destroyed.
    Application::SetURLOpener(nullptr);
    GameLinks::Use(GameLinks::Defaults());
  }
  void Click(const std::string& name) {
    Transform* t = panel->transform().FindDeep(name);
    // A failed ASSERT here leaves Click alone; the calling test goes on with its next line.
    ASSERT_NE(t, nullptr) << name;
    Input::InjectClick(ScreenCenterOf(*t->gameObject().GetComponent<RectTransform>()));
    sim.w().Frame();
  }
  std::string Stars() const {  // "*" lit, "." dark, left to right
    std::string s;
    for (const auto& b : rate->ratebuttons) s += b->gameObject().GetComponent<Image>()->sprite == rate->goldenstarSprite ? '*' : '.';
    return s;
  }
  // Counts the form as shown only when the panel around it is active too, unlike activeSelf.
  bool MailFormShown() const { return rate->sendMailPanel->activeInHierarchy(); }
};

TEST_F(RateFixture, ThreeStarsOpenTheFeedbackFormWhoseTextIsMailed) {
  Click("Star3Button");
  EXPECT_EQ(Stars(), "***..");
  sim.Run(0.4);
  EXPECT_FALSE(MailFormShown());  // the lit stars are seen first
  // 0.4 s and 0.15 s add up to 0.55 s, just past the decision.
  sim.Run(0.15);
  EXPECT_TRUE(MailFormShown());
  EXPECT_TRUE(opened.empty());

  Click("FeedbackInputField");
  Input::InjectText("Too dark & too hard?");
  // Return must add a line break to the text, not submit it; it arrives as %0A in the body.
  Input::InjectTextKey("Return");
  Input::InjectText("More ammo = fun");
  sim.w().Frame();
  Click("SendButton");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            "mailto:team@example.org?subject=FeedBack%20Of%20Ashgrave%20Zombie%20Game"
            "&body=Too%20dark%20%26%20too%20hard%3F%0AMore%20ammo%20%3D%20fun");
  EXPECT_FALSE(panel->activeSelf());
  // Read with activeSelf because the closed panel would hide a form that was left switched on.
  EXPECT_FALSE(rate->sendMailPanel->activeSelf());
  EXPECT_EQ(rate->inputfieldMail->text(), "");
  EXPECT_EQ(Stars(), ".....");
}

TEST_F(RateFixture, FourOrFiveStarsOpenTheStorePageAndResetThePanel) {
  for (const char* star : {"Star4Button", "Star5Button"}) {
    opened.clear();
    // The round before closed the panel, so each star starts by opening it again.
    panel->SetActive(true);
    sim.w().Frame();
    Click(star);
    // Index 4 of "Star4Button" is the digit itself.
    EXPECT_EQ(Stars(), star[4] == '4' ? "****." : "*****");
    sim.Run(0.6);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.org/ashgrave"}) << star;
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(MailFormShown());
    EXPECT_EQ(Stars(), ".....");
  }
}

TEST_F(RateFixture, BackClosesThePanelAndLeavesTheStarsLit) {
  rate->RateStarOnclick(2);
  Click("RateBackButton");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Stars(), "**...");
  rate->RateStarOnclick(9);  // no such star: ignored
  rate->RateStarOnclick(0);
  sim.Run(0.6);  // the decision of the second star still comes: the form opens inside the closed panel
  EXPECT_TRUE(rate->sendMailPanel->activeSelf());
  EXPECT_TRUE(opened.empty());
}

TEST(MailtoLink, SubjectAndBodyArriveUnchanged) {
  const std::string body = "a&b=c?d e\nf\r\n\xC3\xA9#%+";  // "é" as UTF-8
  const std::string link = RateApp::MailtoLink("team@example.org", "S?&=", body);
  EXPECT_EQ(link, "mailto:team@example.org?subject=S%3F%26%3D&body=a%26b%3Dc%3Fd%20e%0Af%0D%0A%C3%A9%23%25%2B");
  const size_t at = link.find("&body=");
  EXPECT_EQ(link.find('&'), at);  // the only separator the handler sees
  // Skips the six characters of "&body=" to decode the body alone.
  EXPECT_EQ(PercentDecode(link.substr(at + 6)), std::optional<std::string>(body));
  EXPECT_EQ(RateApp::MailtoLink("team@example.org", "", ""), "mailto:team@example.org?subject=&body=");
}

}  // namespace
