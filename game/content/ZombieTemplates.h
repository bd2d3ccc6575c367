#pragma once
// The zombie object templates, one per MissionController::ZombieType, their death templates
// (corpses that keep the lost limbs) and the boss fireball.
//
// Ordinary zombies (kinds 0-2, 5, 6): root on layer 25 with a NavMeshAgent and zombiepathfind
// (both disabled: the level or the entrance enables them), an Animator with the four
// controllers, DamageHandler_Zombie and ZombieNormalSoundZombie on the children "Voice" and
// "Steps". The model hangs under "Body" (the animation pivot): "Torso" (body hits), "Head"
// ("ZombieHead"), "LeftHand"/"RightHand" ("ZombieHand"), "LeftLeg"/"RightLeg" ("ZombieLeg"),
// each with its own collider on layer 25. "HealthCanvas/HealthBar" holds the health Image.
// Bosses (3, 4) tag their arms "BossLeft"/"BossRight"; dogs (7-9) run on four legs.
#include <string>
#include <vector>

#include "engine/core/world.h"

// "Zombie_" + the kind's name ("Zombie_MaleZombie" ...); "ZombieCorpse_" + name for the corpse.
std::string ZombieTemplateName(int kind);
std::string ZombieCorpseTemplateName(int kind);
inline const std::string kBossFireBallTemplate = "BossFireBall";

ash::Template ZombieTemplate(int kind);
ash::Template ZombieCorpseTemplate(int kind);
// The thrown fireball: a glowing sphere with the enemy projectile component.
ash::Template BossFireBallTemplate();

// Registers every zombie, corpse and the fireball in world.templates (the fireball only when no
// other area registered one under that name).
void RegisterZombieTemplates(ash::World& world);
// One template per ZombieType value, in order (the level's `zombiemodels`).
std::vector<ash::Template> ZombieModels();
