/*
 * Logs the name of its object once when the component starts.
 */
#include "game/levelplay/GameplayUi.h"

#include "engine/core/log.h"

void GameplayUi::Start() { ash::log::info("GameplayUi: started on '{}'", gameObject().name); }
