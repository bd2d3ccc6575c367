// Pursuit of ordinary zombies: attack range, blows, hit-reaction stops, limbs, landing walk.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/NewLadyZombieWalkAnimationTrigger.h"
#include "game/zombies/zombiepathfind.h"
#include "tests/game/zombies/zombie_world.h"

using MC = MissionController;
using zombie_test::ZombieWorld;

namespace {
// A zombie standing `distance` in front of the destination, pursuit on.
zombiepathfind& Pursuing(ZombieWorld& zw, ash::GameObject& z, float distance) {
  // `z` must be of a kind that carries zombiepathfind, since the result is used without a null
  // check. Enabling comes last, so the destination and position are already set for whatever runs
  // on enabling.
  auto* p = z.GetComponent<zombiepathfind>();
  p->destination = zw.destination->self();
  z.transform().SetPosition(zw.destination->transform().position() + ash::Vec3(0, 0, distance));
  p->SetEnabled(true);
  return *p;
}
}  // namespace

TEST(ZombiePursuit, AttacksOnlyStrictlyInsideTheStoppingDistanceAndKeepsRetriggering) {
  // Offset 0 puts the zombie exactly at the stopping distance, where it must not attack; -0.01
  // puts it just inside, where it must. A comparison changed from < to <= would fail the first
  // case.
  for (float offset : {0.0f, -0.01f}) {
    ZombieWorld zw;
    ash::GameObject& z = zw.Spawn(MC::MaleZombie);
    const float stop = z.GetComponent<ash::NavMeshAgent>()->stoppingDistance;
    zombiepathfind& p = Pursuing(zw, z, stop + offset);
    auto* anim = z.GetComponent<ash::Animator>();
    auto* agent = z.GetComponent<ash::NavMeshAgent>();
    p.Update();
    const bool inRange = offset < 0;
    EXPECT_EQ(anim->IsTriggerSet("Attack"), inRange) << offset;
    EXPECT_EQ(agent->isStopped, inRange) << offset;
    if (!inRange) continue;
    // Clears what the first Update left set; otherwise the check below would pass even if the
    // second Update did nothing.
    anim->ResetTrigger("Attack");
    p.Update();
    EXPECT_TRUE(anim->IsTriggerSet("Attack")) << "every frame in range";
  }
}

TEST(ZombiePursuit, BlowsHurtOnlyWithTheRightHandAndFreezeOnceThePlayerIsDown) {
  struct Case {
    const char* label;
    bool rightHand;
    float playerHealth;
    float expectedHealth;
    // A blow costs one point, 100 to 99, and only with the right hand active. Health already at 0
    // must stay there instead of going negative, and the zombie's animator is switched off.
    bool animatorOn;
  } cases[] = {{"armed", true, 100, 99, true}, {"no right hand", false, 100, 100, true}, {"player down", true, 0, 0, false}};
  for (const Case& c : cases) {
    ZombieWorld zw;
    ash::GameObject& z = zw.Spawn(MC::MaleZombie);
    auto* p = z.GetComponent<zombiepathfind>();
    if (!c.rightHand) p->rightHAnd->SetActive(false);
    zw.playerHealth->health = c.playerHealth;
    // Called directly, without running a frame, so the hand and the player's health are the only
    // inputs that differ between cases.
    p->Damageplayer();
    EXPECT_FLOAT_EQ(zw.playerHealth->health, c.expectedHealth) << c.label;
    EXPECT_EQ(z.GetComponent<ash::Animator>()->enabled(), c.animatorOn) << c.label;
  }
}

TEST(ZombiePursuit, HitReactionStopsTheAgentAndItsEndResumesOnlyWhileAlive) {
  ZombieWorld zw;
  ash::GameObject& z = zw.Spawn(MC::MaleZombie);
  zombiepathfind& p = Pursuing(zw, z, 20);
  auto* h = z.GetComponent<DamageHandler_Zombie>();
  auto* agent = z.GetComponent<ash::NavMeshAgent>();
  h->Damage(ash::fps::DamageInfo(10, &zw.player->transform(), ash::fps::DamageType::Bullet));
  EXPECT_FALSE(agent->enabled()) << "stands while the reaction plays";
  p.DamageEnd();
  EXPECT_TRUE(agent->enabled());
  // The agent is on again by now, so the last check shows both that the lethal hit stopped it and
  // that DamageEnd left it off.
  h->Damage(ash::fps::DamageInfo(500, &zw.player->transform(), ash::fps::DamageType::Bullet));
  p.DamageEnd();
  EXPECT_FALSE(agent->enabled()) << "a dead zombie stays put";
}

TEST(ZombiePursuit, LimbsShotOffWhileHeldAreBackWhenPursuitResumes) {
  ZombieWorld zw;
  ash::GameObject& z = zw.Spawn(MC::MaleZombie);
  auto* p = z.GetComponent<zombiepathfind>();
  p->leftLeg->SetActive(false);
  p->rightHAnd->SetActive(false);
  // No Update or frame follows, so switching the component on must itself bring the limbs back.
  p->SetEnabled(true);
  EXPECT_TRUE(p->leftLeg->activeSelf());
  EXPECT_TRUE(p->rightHAnd->activeSelf());
}

TEST(ZombieLanding, WalksOnTheFirstGroundContactOnly) {
  ZombieWorld zw;
  ash::GameObject& z = zw.Spawn(MC::LadyZombie1);
  z.AddComponent<ash::Rigidbody>();
  auto* trigger = z.AddComponent<NewLadyZombieWalkAnimationTrigger>();
  trigger->animator = z.GetComponent<ash::Animator>()->self<ash::Animator>();
  ash::GameObject& wall = zw.w().CreateObject("Wall");
  ash::GameObject& ground = zw.w().CreateObject("Ground");
  // The layer is what marks this object as ground; the wall keeps its default one, so touching it
  // must not start the walk.
  ground.layer = NewLadyZombieWalkAnimationTrigger::kGroundLayer;
  ash::Collision hitWall;
  hitWall.collider = wall.AddComponent<ash::BoxCollider>();
  trigger->OnCollisionEnter(hitWall);
  EXPECT_FALSE(trigger->animator->IsTriggerSet("Walk"));
  ash::Collision hitGround;
  hitGround.collider = ground.AddComponent<ash::BoxCollider>();
  trigger->OnCollisionEnter(hitGround);
  EXPECT_TRUE(z.GetComponent<ash::Animator>()->IsTriggerSet("Walk"));
  // The removals are checked only after a frame has run. With the trigger component gone, a second
  // landing has nothing left to restart the walk.
  zw.w().Frame();
  EXPECT_EQ(z.GetComponent<ash::Rigidbody>(), nullptr);
  EXPECT_EQ(z.GetComponent<NewLadyZombieWalkAnimationTrigger>(), nullptr);
}
