/*
 * Moves each quest from not achieved through claimable to claimed, keeping that state in the
 * store. StartQuest compares the stored counters with kConditions, promotes quests and refreshes
 * the buttons. UpdateQuesTData pays a claimable quest, then calls StartQuest again so the page
 * shows the result. Quests count from 1, the arrays from 0.
 */
#include "game/economy/QuestController.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/state/Counters.h"
#include "game/state/MenuHooks.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;

namespace {

// Holds the key's address, which can be taken before the string is constructed, so the table does
// not depend on static initialisation order.
struct Condition {
  const std::string* counter;
  int threshold;
};
// Quest n at index n - 1.
const Condition kConditions[QuestController::kQuestCount] = {
    {&Utility::NoofHeadshotIn1LevelHighest, 5}, {&Utility::NoOfZombiesKill, 50},
    {&Utility::NoofHeadshotIn1LevelHighest, 10}, {&Utility::NoOfBossZombie, 5},
    {&Utility::NoOfZombiesKill, 100},           {&Utility::NoofHeadshotIn1LevelHighest, 20},
};

// A quest with no entry in the reward list pays 0 instead of reading past its end.
int Reward(const std::vector<int>& list, int i) { return i >= 1 && size_t(i) <= list.size() ? list[size_t(i - 1)] : 0; }

}  // namespace

void QuestController::OnEnable() { instance = self<QuestController>(); }

bool QuestController::Achieved(int i) {
  if (i < 1 || i > kQuestCount) return false;
  const Condition& c = kConditions[i - 1];
  // Reaching the threshold is enough: quest 2 holds at exactly 50.
  return PlayerPrefs::GetInt(*c.counter, 0) >= c.threshold;
}

void QuestController::StartQuest() {
  // Only NotAchieved is promoted, so a claimed quest is not offered again and a claimable one
  // stays so even if its counter drops.
  for (int n = 1; n <= kQuestCount; ++n)
    if (PlayerPrefs::GetInt(Utility::QuestKey(n), NotAchieved) == NotAchieved && Achieved(n))
      PlayerPrefs::SetInt(Utility::QuestKey(n), Claimable);

  // Stops at the shorter of the quest count and the button list.
  for (int n = 1; n <= kQuestCount && size_t(n) <= claimButtons.size(); ++n) {
    ash::GameObject* o = claimButtons[size_t(n - 1)].get();
    if (!o) continue;
    const int state = PlayerPrefs::GetInt(Utility::QuestKey(n), NotAchieved);
    o->SetActive(true);
    auto* button = o->GetComponent<ash::Button>();
    if (state == NotAchieved || state == Claimable) {
      if (button) button->interactable = state == Claimable;
    } else {
      if (o->transform().childCount() > 0)
        if (auto* t = o->transform().GetChild(0)->gameObject().GetComponent<ash::Text>()) t->text = "CLAIMED";
      if (button) button->interactable = false;
    }
  }
}

void QuestController::UpdateQuesTData(int i) {
  if (i < 1 || i > kQuestCount) {
    ash::log::warn("QuestController: no quest {}", i);
    return;
  }
  // A second press ends here, because the first one stored Claimed.
  if (PlayerPrefs::GetInt(Utility::QuestKey(i), NotAchieved) != Claimable) return;
  if (!MenuHooks::MenuUp()) {
    // The rewards go through the menu's balances; without them the claim waits.
    ash::log::warn("QuestController: quest {} cannot be paid without the menu; it stays claimable", i);
    return;
  }
  const int gold = Reward(goldList, i), cash = Reward(cashList, i);
  // The claim and its rewards in one transaction: a crash never pays twice or loses the pay.
  ash::PrefsBatch claim;
  claim.SetInt(Utility::QuestKey(i), Claimed);
  claim.SetInt(Utility::GOLD, counters::StoredPlus(Utility::GOLD, gold));
  claim.SetInt(Utility::CASH, counters::StoredPlus(Utility::CASH, cash));
  if (!PlayerPrefs::Commit(claim)) {
    ash::log::warn("QuestController: the claim of quest {} could not be stored; it stays claimable", i);
    return;
  }
  // Called after the commit, so the menu hears of balances that are already stored.
  MenuHooks::CurrenciesChanged();
  world().trace.Emit("quest_claimed", {{"n", i}});
  StartQuest();
}
