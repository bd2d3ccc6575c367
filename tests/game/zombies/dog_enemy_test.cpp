// Dogs and the generic enemy.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"
#include "game/zombies/DamageHandler_Enemy.h"
#include "game/zombies/DogDmageHandler.h"
#include "game/zombies/PathFindDog.h"
#include "game/zombies/ZombieControllers.h"
#include "tests/game/zombies/zombie_world.h"

using ash::fps::DamageInfo;
using ash::fps::DamageType;
using MC = MissionController;
using zombie_test::ZombieWorld;

TEST(DogZombie, AttacksWithinTheStoppingDistanceOfTheStoredDestination) {
  ZombieWorld zw;
  ash::GameObject& dog = zw.Spawn(MC::DogZombie);
  auto* move = dog.GetComponent<PathFindDog>();
  move->destination = zw.destination->self();
  // Enabling copies the destination's position, here the origin, into positiondestination. The
  // order matters: the destination object is moved only after this line, so the stored point and
  // the object's position differ.
  move->SetEnabled(true);
  zw.destination->transform().SetPosition(ash::Vec3(100, 0, 0));  // moved after: the dog keeps its target
  EXPECT_EQ(move->positiondestination, ash::Vec3(0));
  // The dog stands exactly stoppingDistance from the stored origin but about 100 units from the
  // moved object, so an attack can only come from measuring to the stored point.
  dog.transform().SetPosition(ash::Vec3(0, 0, move->agent->stoppingDistance));
  move->Update();
  EXPECT_TRUE(move->animator->IsTriggerSet("Attack")) << "equality counts";
}

TEST(DogZombie, OnlyTheBossDogsBiteHurts) {
  struct Case {
    int kind;
    // Player health after one bite, starting from 100: the two boss kinds take 5, the ordinary dog
    // nothing.
    float health;
  } cases[] = {{MC::DogZombie, 100}, {MC::BossZombie1, 95}, {MC::BossZombieBoss5, 95}};
  for (const Case& c : cases) {
    ZombieWorld zw;
    // The bite is called directly, so neither range nor animation plays a part in the result.
    zw.Spawn(c.kind).GetComponent<PathFindDog>()->AttackPlayer();
    EXPECT_FLOAT_EQ(zw.playerHealth->health, c.health) << c.kind;
  }
}

TEST(DogZombie, EveryHitFlinchesAndStopsIt) {
  ZombieWorld zw;
  ash::GameObject& dog = zw.Spawn(MC::DogZombie);
  auto* h = dog.GetComponent<DogDmageHandler>();
  auto* anim = dog.GetComponent<ash::Animator>();
  // The first hit of 5 already takes this below zero, so the second pass strikes a dog with no
  // health left and still expects the flinch and the stop.
  h->health = 1;
  for (int i = 0; i < 2; ++i) {  // the second hit lands after its health ran out
    // Both triggers and the stop flag are put back before each hit, otherwise the second pass
    // would succeed on what the first one left behind.
    anim->ResetTrigger("Hitreaction1");
    anim->ResetTrigger("Hitreaction2");
    dog.GetComponent<PathFindDog>()->agent->isStopped = false;
    h->Damage(DamageInfo(5, &zw.player->transform(), DamageType::Bullet));
    // Either reaction is accepted, since the test does not depend on which of the two is picked.
    EXPECT_TRUE(anim->IsTriggerSet("Hitreaction1") || anim->IsTriggerSet("Hitreaction2")) << i;
    EXPECT_TRUE(dog.GetComponent<PathFindDog>()->agent->isStopped) << i;
  }
}

TEST(DogZombie, OrdinaryDogCountedThreeSecondsAfterDieBossDogAtOnce) {
  struct Case {
    int kind;
    // Seconds between Die and the moment the level's kill count rises.
    double countedAfter;
  } cases[] = {{MC::DogZombie, 3.0}, {MC::BossZombie1, 0.0}};
  for (const Case& c : cases) {
    ZombieWorld zw;
    ash::GameObject& dog = zw.Spawn(c.kind);
    auto* h = dog.GetComponent<DogDmageHandler>();
    // With no delay Die runs in the next frame, so the time read after that frame can stand for
    // the time of death.
    h->deathDelay = {0, 0};
    h->Damage(DamageInfo(1000, &zw.player->transform(), DamageType::Bullet));
    zw.w().Frame();
    const double died = zw.w().time.time;
    // Polls frame by frame for the report. The limit of 4 s leaves room for the ordinary dog's 3
    // s, and the 0.1 s tolerance below absorbs the frames in between.
    ASSERT_TRUE(zw.RunUntil([&] { return zw.gp->zombieno == 1; }, 4.0)) << c.kind;
    EXPECT_NEAR(zw.w().time.time - died, c.countedAfter, 0.1) << c.kind;
    EXPECT_EQ(zw.gp->zombienoList[size_t(c.kind)], 1) << c.kind;
    // Only the boss dog adds to the lifetime boss counter; the ordinary dog leaves it at 0.
    EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfBossZombie, 0), c.kind == MC::DogZombie ? 0 : 1);
    zw.w().Frame();
    EXPECT_EQ(zw.w().Find(ZombieTemplateName(c.kind)), nullptr) << "replaced by its corpse";
    EXPECT_NE(zw.w().Find(ZombieCorpseTemplateName(c.kind)), nullptr);
  }
}

TEST(GenericEnemy, CannotBeHurtWhileAttacking) {
  ZombieWorld zw;
  ash::GameObject& e = zw.w().CreateObject("Enemy");
  // This enemy is assembled by hand from an animator, an agent and the handler instead of being
  // spawned from a zombie kind.
  e.AddComponent<ash::Animator>()->SetController(zombie_controllers::Enemy());
  e.AddComponent<ash::NavMeshAgent>();
  auto* h = e.AddComponent<DamageHandler_Enemy>();
  h->Player = zw.player->self();
  auto* anim = e.GetComponent<ash::Animator>();
  anim->Play("Attack");
  // The handler looks at the animator's current state when the hit arrives. During "Attack" the
  // damage is dropped and the state is left alone; the same hit during "Walk" takes 10 and moves
  // to "Hit".
  h->Damage(DamageInfo(10, &zw.player->transform(), DamageType::Bullet));
  EXPECT_FLOAT_EQ(h->health, 100);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Attack")) << "no \"Hit\"";
  anim->Play("Walk");
  h->Damage(DamageInfo(10, &zw.player->transform(), DamageType::Bullet));
  EXPECT_FLOAT_EQ(h->health, 90);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
}
