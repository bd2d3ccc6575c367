// Bosses: hit reactions, a single kill report, counting at Die, throw timer, idle attack test.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"
#include "game/zombies/Boss2ZombieMOvement.h"
#include "game/zombies/DamageHandlerZombieBos2.h"
#include "game/zombies/DamageHandler_BossZombie.h"
#include "game/zombies/ZombieBossMovement.h"
#include "tests/game/zombies/zombie_world.h"

using ash::fps::DamageInfo;
using ash::fps::DamageType;
using MC = MissionController;
using zombie_test::ZombieWorld;

namespace {
// Builds the hit for one struck part: a bullet hit that carries the part's transform and position,
// with the player as both source and originator. A null part gives an explosion with damage and
// source alone, so a table row can ask for a blast by passing no part.
DamageInfo HitOn(ZombieWorld& zw, ash::GameObject* part, float damage) {
  ash::Transform* src = &zw.player->transform();
  if (!part) return DamageInfo(damage, src, DamageType::Explosion);
  return DamageInfo::Hit(damage, src, src, DamageType::Bullet, &part->transform(), part->transform().position());
}
}  // namespace

TEST(BossZombie2, PartReactionOnEveryThirdHitAndAFrontStaggerForStrongHits) {
  ZombieWorld zw;
  ash::GameObject& boss = zw.Spawn(MC::Boss_Zombie2);
  auto* h = boss.GetComponent<DamageHandler_BossZombie>();
  auto* anim = boss.GetComponent<ash::Animator>();
  zw.w().Frame();  // Start: counter 0
  ASSERT_EQ(h->minimumHealthDown, 2);
  ASSERT_EQ(zw.Part(boss, "Body/LeftHand")->tag, "BossLeft");
  // Six hits of 1 damage stay under the threshold of 2, so only the hit count can set the left
  // trigger: it must be set on hits 3 and 6 and on no other.
  for (int hit = 1; hit <= 6; ++hit) {
    // A set trigger would still be set at the next check, so it is cleared first and each check
    // sees only its own hit. No frame runs inside the loop.
    anim->ResetTrigger("HealthDownL");
    h->Damage(HitOn(zw, zw.Part(boss, "Body/LeftHand"), 1));
    EXPECT_EQ(anim->IsTriggerSet("HealthDownL"), hit % 3 == 0) << hit;
    EXPECT_FALSE(anim->IsTriggerSet("HealthDownM")) << hit;
  }
  // This is the seventh hit, and 7 % 3 is 1, so the count alone would not cause a reaction. The
  // damage of 2.5 against the threshold of 2 does.
  h->Damage(HitOn(zw, zw.Part(boss, "Body/Torso"), 2.5f));
  EXPECT_TRUE(anim->IsTriggerSet("HealthDownM")) << "damage above minimumHealthDown";
}

TEST(BossZombie2, LethalHitReportsTheKillOnceAndDieCountsTheLifetimeKill) {
  ZombieWorld zw;
  ash::GameObject& boss = zw.Spawn(MC::Boss_Zombie2);
  auto* h = boss.GetComponent<DamageHandler_BossZombie>();
  h->health = 5;
  // Damage equal to the remaining health is lethal: 5 - 5 leaves 0. The second blow lands in the
  // same frame, before Die has run, and must not report again.
  h->Damage(HitOn(zw, zw.Part(boss, "Body/Head"), 5));
  h->Damage(HitOn(zw, zw.Part(boss, "Body/Head"), 5));
  EXPECT_FLOAT_EQ(h->healthImage->fillAmount, 0);
  EXPECT_TRUE(boss.GetComponent<ash::Animator>()->IsTriggerSet("Die"));
  EXPECT_FALSE(boss.GetComponent<ash::NavMeshAgent>()->enabled());
  EXPECT_EQ(zw.gp->zombieno, 1) << "reported at once, and only once";
  EXPECT_EQ(zw.gp->zombienoList[MC::Boss_Zombie2], 1) << "the level counts the kind with the report";
  EXPECT_EQ(zw.dead[MC::Boss_Zombie2]->text, "1");
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfZombiesKill, 0), 0) << "lifetime counters wait for Die";
  // Long enough for Die to run. It adds the lifetime counters, while the level's own counts must
  // stay at 1.
  zw.Run(3.5);
  EXPECT_EQ(zw.gp->zombienoList[MC::Boss_Zombie2], 1);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfBossZombie, 0), 1);
  EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfZombiesKill, 0), 1);
  EXPECT_EQ(zw.gp->zombieno, 1);
}

TEST(BossZombie3, StaggersLeftOnlyForTheLeftArm) {
  struct Case {
    const char* part;  // "" for a grenade blast
    const char* trigger;
  } cases[] = {{"Body/LeftHand", "HealthDownLeft"},
               {"Body/RightHand", "HealthDownRight"},
               {"Body/Torso", "HealthDownRight"},
               {"", "HealthDownRight"}};
  for (const Case& c : cases) {
    ZombieWorld zw;
    ash::GameObject& boss = zw.Spawn(MC::BossZommbie3);
    auto* h = boss.GetComponent<DamageHandlerZombieBos2>();
    auto* anim = boss.GetComponent<ash::Animator>();
    // An empty part name has '\0' as its first character, so the row passes null and HitOn makes a
    // blast.
    h->Damage(HitOn(zw, *c.part ? zw.Part(boss, c.part) : nullptr, 10));
    EXPECT_TRUE(anim->IsTriggerSet(c.trigger)) << c.part;
    EXPECT_FLOAT_EQ(h->health, h->maxHealth - 10) << "a blast hurts a boss in full: " << c.part;
  }
}

TEST(BossZombie3, OneThrowTenSecondsAfterEachEnabling) {
  ZombieWorld zw;
  ash::GameObject& boss = zw.Spawn(MC::BossZommbie3, "", ash::Vec3(0, 0, 40));
  auto* move = boss.GetComponent<Boss2ZombieMOvement>();
  auto* anim = boss.GetComponent<ash::Animator>();
  // True while layer 0 of the animator is in one of the throw states. RunUntil polls it below.
  auto throwing = [&] {
    for (const char* s : Boss2ZombieMOvement::kThrowStates)
      if (anim->GetCurrentAnimatorStateInfo(0).IsName(s)) return true;
    return false;
  };
  move->SetEnabled(true);
  zw.Run(5);
  move->SetEnabled(false);
  move->SetEnabled(true);  // a new 10 s timer; the old one is gone
  // Now 9.5 s have passed since the second enabling and 14.5 s since the first. The throw must
  // begin within the next second, between 9.5 and 10.5 s on the new timer.
  zw.Run(9.5);
  EXPECT_FALSE(throwing());
  EXPECT_TRUE(zw.RunUntil(throwing, 1.0));
  zw.Run(3);  // the throw ends and no second one follows
  // Fifteen seconds is longer than the ten-second delay, so a timer that repeated would show up
  // here.
  EXPECT_FALSE(zw.RunUntil(throwing, 15.0));
}

TEST(BossZombie2, IdleBossDoesNotAttackAPlayerInRange) {
  ZombieWorld zw;
  ash::GameObject& boss = zw.Spawn(MC::Boss_Zombie2, "", zw.player->transform().position() + ash::Vec3(0, 0, 2));
  auto* move = boss.GetComponent<ZombieBossMovement>();
  move->player = zw.player->self();
  // Position and player stay the same for both Update calls; only isStopped differs, so it alone
  // decides whether the boss attacks. Update is called directly and no frame runs in between.
  move->agent->isStopped = true;
  move->Update();
  EXPECT_FALSE(move->bossAnimator->IsTriggerSet("Attack"));
  move->agent->isStopped = false;
  move->Update();
  EXPECT_TRUE(move->bossAnimator->IsTriggerSet("Attack"));
  // Starting the attack stops the agent again, which puts the boss back in the state that held off
  // the first attack.
  EXPECT_TRUE(move->agent->isStopped);
}
