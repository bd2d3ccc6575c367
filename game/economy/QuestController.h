#pragma once
// The quest page: six lifetime achievements, each claimable once when its counter passes its
// threshold, paying a designer-set amount of gold and cash. Quest state is stored per quest
// under "Quest1".."Quest6": 0 not achieved, 1 claimable, 2 claimed.
#include <vector>

#include "engine/core/world.h"

class QuestController : public ash::Component {
 public:
  static constexpr int kQuestCount = 6;
  enum State : int { NotAchieved = 0, Claimable = 1, Claimed = 2 };

  static inline ash::Ref<QuestController> instance;

  // Six objects in quest order, each with a Button and a Text on its first child.
  std::vector<ash::Ref<ash::GameObject>> claimButtons;
  std::vector<int> goldList, cashList;  // rewards in quest order

  void OnEnable() override;

  // Marks every quest whose counter has passed its threshold as claimable and refreshes the
  // six claim buttons. Called when the quest page opens and after every claim.
  void StartQuest();
  // The claim button of quest i (1..6): pays it once.
  void UpdateQuesTData(int i);

  // Whether quest i's condition holds for the stored counters (false for i outside 1..6).
  static bool Achieved(int i);
};
