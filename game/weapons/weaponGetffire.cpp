/*
 * Registers an empty handler in Awake, so the message finds a receiver; Start only writes a debug
 * line.
 */
#include "game/weapons/weaponGetffire.h"

#include "engine/core/log.h"

void weaponGetffire::Awake() { RegisterMessage("FireMessage", &weaponGetffire::FireMessage); }

void weaponGetffire::Start() { ash::log::debug("weaponGetffire on '{}'", gameObject().name); }
