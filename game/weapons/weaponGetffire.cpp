#include "game/weapons/weaponGetffire.h"

#include "engine/core/log.h"

void weaponGetffire::Awake() { RegisterMessage("FireMessage", &weaponGetffire::FireMessage); }

void weaponGetffire::Start() { ash::log::info("weaponGetffire on '{}'", gameObject().name); }
