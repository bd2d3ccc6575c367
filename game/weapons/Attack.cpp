/*
 * Answers the "AttackBullet" message with a log line naming its object.
 */
#include "game/weapons/Attack.h"

#include "engine/core/log.h"

void Attack::Awake() { RegisterMessage("AttackBullet", &Attack::AttackBullet); }

void Attack::AttackBullet() { ash::log::info("AttackBullet on '{}'", gameObject().name); }
