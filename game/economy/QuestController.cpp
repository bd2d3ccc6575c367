#include "game/economy/QuestController.h"
void QuestController::OnEnable() { instance = self<QuestController>(); }
void QuestController::StartQuest() {}
void QuestController::UpdateQuesTData(int) {}
bool QuestController::Achieved(int) { return false; }
