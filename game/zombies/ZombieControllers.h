#pragma once
// The zombies' animation controllers, as data. Clip events call the components' registered
// methods by name (Damageplayer, DamageEnd, RunNavmesh, WalkNavmesh, sound events ...). Joint
// curves drive the child "Body" of a zombie model and its limbs ("Head", "LeftHand",
// "RightHand", "LeftLeg", "RightLeg").
#include "engine/anim/animator.h"

namespace zombie_controllers {

// Ordinary zombies (DamageHandler_Zombie.animatorZombie entries 0..3): triggers "HealthDown",
// "Crawl", "DIE", "Up", "Run", "Walk", "JumpBegin", "Attack".
ash::AnimatorControllerPtr WalkAtOnce();       // entry 0: starts walking
ash::AnimatorControllerPtr RunAtOnce();        // entry 1: starts running
ash::AnimatorControllerPtr JumpEntrance();     // entry 2: crouched on a train or wall, stands, jumps
ash::AnimatorControllerPtr CrawlEntrance();    // entry 3: crawls out, stands

// Boss_Zombie2: "Attack", "Walk", "Run", "Idle", "Die", "HealthDownM", "HealthDownL", "HealthDownR".
ash::AnimatorControllerPtr BossZombie2();
// BossZommbie3: "Attack", "Die", "HealthDownLeft", "HealthDownRight" and the three throw states.
ash::AnimatorControllerPtr BossZombie3();
// Dog and dog-like bosses: "Attack", "Run", "Hitreaction1", "Hitreaction2".
ash::AnimatorControllerPtr Dog();
// DamageHandler_Enemy: states "Attack" and "Hit", bool "Attack", trigger "Dying".
ash::AnimatorControllerPtr Enemy();

}  // namespace zombie_controllers
