// Quests: thresholds, the claim buttons, paying once.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/economy/QuestController.h"
#include "tests/game/economy/economy_world.h"

using economy_test::EconomyWorld;
using ash::PlayerPrefs;

namespace {

// Drives the quest controller by hand in a headless menu that starts with no gold and no cash. A
// test stores the kill counters, calls Open, then StartQuest, which turns counters into stored
// states and sets up the claim buttons, and UpdateQuesTData(n), which claims quest n. Results are
// read from the store, the balances, the buttons and, last, the trace, since reading it closes it.
struct Quests : EconomyWorld {
  QuestController* qc = nullptr;
  void Open() {
    Launch(0, 0, false);
    qc = w().CreateObject("QuestController").AddComponent<QuestController>();
    // Entry n - 1 belongs to quest n. The amounts differ between quests, so paying from the wrong
    // entry shows up in the balances.
    qc->goldList = {100, 200, 300, 400, 500, 0};
    qc->cashList = {1, 2, 3, 4, 5, 300};
    for (int n = 1; n <= 6; ++n) {
      ash::GameObject& b = w().CreateObject("Quest" + std::to_string(n) + "Button");
      // Starts hidden, so finding it active later shows that StartQuest turned it on.
      b.SetActive(false);
      b.AddComponent<ash::Button>();
      ash::GameObject& caption = w().CreateObject("Text", &b.transform());
      caption.AddComponent<ash::Text>()->text = "CLAIM";
      qc->claimButtons.push_back(b.self());
    }
  }
  // -1 means the key was never written, which is how StartQuest leaves a quest below its
  // threshold.
  int State(int n) const { return PlayerPrefs::GetInt(Utility::QuestKey(n), -1); }
  ash::Button* Claim(int n) const { return qc->claimButtons[size_t(n - 1)]->GetComponent<ash::Button>(); }
  std::string Caption(int n) const {
    return qc->claimButtons[size_t(n - 1)]->transform().GetChild(0)->gameObject().GetComponent<ash::Text>()->text;
  }
};

TEST(Quests, CountersAtTheirThresholdsMakeQuestsClaimable) {
  struct Case {
    int kills, headShots, bosses;
    std::vector<int> claimable;  // quest numbers
  };
  // The first row sits one below 50 kills, 5 head shots and 5 bosses. Quest 3 is pinned no closer
  // than between 6 and 19 head shots.
  const Case cases[] = {
      {49, 4, 4, {}},
      {50, 0, 0, {2}},
      {100, 0, 0, {2, 5}},
      {0, 5, 0, {1}},
      {0, 19, 0, {1, 3}},
      {0, 20, 0, {1, 3, 6}},
      {0, 0, 5, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kills << " kills, " << c.headShots << " head shots, " << c.bosses << " bosses");
    Quests q;
    PlayerPrefs::SetInt(Utility::NoOfZombiesKill, c.kills);
    PlayerPrefs::SetInt(Utility::NoofHeadshotIn1LevelHighest, c.headShots);
    PlayerPrefs::SetInt(Utility::NoOfBossZombie, c.bosses);
    q.Open();
    q.qc->StartQuest();
    for (int n = 1; n <= 6; ++n) {
      const bool on = std::find(c.claimable.begin(), c.claimable.end(), n) != c.claimable.end();
      EXPECT_EQ(q.State(n), on ? 1 : -1) << "quest " << n;
      EXPECT_TRUE(q.qc->claimButtons[size_t(n - 1)]->activeSelf());
      EXPECT_EQ(q.Claim(n)->interactable, on) << "quest " << n;
      EXPECT_EQ(q.Caption(n), "CLAIM");
    }
  }
}

TEST(Quests, AClaimPaysOnceAndTheButtonReadsClaimed) {
  Quests q;
  PlayerPrefs::SetInt(Utility::NoOfBossZombie, 5);
  PlayerPrefs::SetInt(Utility::NoofHeadshotIn1LevelHighest, 20);
  q.Open();
  q.qc->UpdateQuesTData(4);  // not yet evaluated: state 0, nothing happens
  EXPECT_EQ(q.ui->Gold(), 0);
  q.qc->StartQuest();

  // The second call finds state 2, so gold ends at 400 and not 800.
  q.qc->UpdateQuesTData(4);
  q.qc->UpdateQuesTData(4);
  EXPECT_EQ(q.State(4), 2);
  EXPECT_EQ(q.ui->Gold(), 400);
  EXPECT_EQ(q.ui->Cash(), 4);
  EXPECT_EQ(q.StoredGold(), 400);
  EXPECT_EQ(q.Caption(4), "CLAIMED");
  EXPECT_FALSE(q.Claim(4)->interactable);

  // Quest 6 pays no gold and 300 cash.
  q.qc->UpdateQuesTData(6);
  EXPECT_EQ(q.ui->Gold(), 400);
  EXPECT_EQ(q.ui->Cash(), 304);
  EXPECT_EQ(q.Caption(6), "CLAIMED");
  EXPECT_EQ(q.Caption(1), "CLAIM");
  EXPECT_TRUE(q.Claim(1)->interactable);

  // A claim stays claimed on the next opening.
  q.qc->StartQuest();
  // Five bosses still meet the threshold, so the stored 2 has to win over the counter.
  EXPECT_EQ(q.State(4), 2);
  EXPECT_FALSE(q.Claim(4)->interactable);

  // The call made before StartQuest and the repeated claim leave no record.
  const auto traced = q.Traced("quest_claimed");
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]["n"], 4);
  EXPECT_EQ(traced[1]["n"], 6);
}

}  // namespace
