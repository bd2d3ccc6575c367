// Ordinary zombies: entrance by spawn point name, body-part reactions, death report and corpse.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/prefs/prefs.h"
#include "game/state/Utility.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/ZombieNormalSoundZombie.h"
#include "game/zombies/zombiepathfind.h"
#include "tests/game/zombies/zombie_world.h"

using ash::fps::DamageInfo;
using ash::fps::DamageType;
using Entrance = DamageHandler_Zombie::Entrance;
using MC = MissionController;
using zombie_test::ZombieWorld;

TEST(ZombieEntrance, SpawnPointNamePicksTheFirstMatchingFragment) {
  struct Case {
    const char* name;
    Entrance expected;
  } cases[] = {
      {"jumptrain1", Entrance::JumpTrain},     {"jumptrain_normal", Entrance::JumpTrain},
      {"wall_jumpwall2", Entrance::JumpWall},  {"Crawl3", Entrance::Crawl},
      {"normal4", Entrance::Normal},           {"roof_JumpFromRoof1", Entrance::RoofMirror},
      {"crawl", Entrance::None},               {"JUMPTRAIN", Entrance::None},
      {"", Entrance::None},
  };
  // The fragment may stand anywhere in the name, as in "wall_jumpwall2", and case counts: "Crawl3"
  // matches but "crawl" does not. "jumptrain_normal" holds two fragments, and the train jump wins
  // because it is tried first.
  for (const Case& c : cases) EXPECT_EQ(DamageHandler_Zombie::EntranceFor(c.name), c.expected) << c.name;
}

TEST(ZombieEntrance, ControllerAndMirrorBySpawnPoint) {
  struct Case {
    const char* spawn;
    const char* controller;
    bool mirrored;
  } cases[] = {
      {"jumptrain1", "ZombieJumpEntrance", false}, {"jumpwall1", "ZombieJumpEntrance", false},
      {"Crawl1", "ZombieCrawlEntrance", false},    {"JumpFromRoof1", "ZombieWalkAtOnce", true},
      {"crawl", "ZombieWalkAtOnce", false},
  };
  for (const Case& c : cases) {
    ZombieWorld zw;
    ash::GameObject& z = zw.Spawn(MC::MaleZombie, c.spawn);
    // The checks on controller, mirror and growl are made after the zombie's first frame.
    zw.w().Frame();
    auto* anim = z.GetComponent<ash::Animator>();
    EXPECT_EQ(anim->controller()->name, c.controller) << c.spawn;
    // Mirroring is a negative x scale. It is the only difference in this table between the roof
    // entrance and a name that matches nothing, since both use the walking controller.
    EXPECT_EQ(z.transform().localScale().x < 0, c.mirrored) << c.spawn;
    EXPECT_TRUE(z.GetComponent<ZombieNormalSoundZombie>()->zombiesound->loop) << "growl loops: " << c.spawn;
  }
}

TEST(ZombieEntrance, TrainJumpLandsDropsAndHandsOverToPursuit) {
  ZombieWorld zw;
  int jumps = 0;
  ash::GameObject& z = zw.Spawn(MC::MaleZombie, "jumptrain1", ash::Vec3(0, 2, 0));
  // The listener is registered with the test world as its owner and counts how often the landing
  // is announced.
  z.GetComponent<DamageHandler_Zombie>()->zombiejump.Add(&zw, [&] { ++jumps; });
  zw.w().Frame();
  zw.Run(6.5);  // one frame, 5 s standing, 1 s jump
  EXPECT_EQ(jumps, 1);
  // The drop is 1.926 from a start at y = 2, so the zombie ends at about 0.074.
  EXPECT_NEAR(z.transform().position().y, 2 - 1.926f, 1e-3);
  EXPECT_NEAR(z.transform().position().z, 3.0f, 1e-3) << "1 m out, then 2 m down the jump";
  // Pathfinding and agent must both be on after the landing, otherwise the zombie would stay where
  // it came down.
  EXPECT_TRUE(z.GetComponent<zombiepathfind>()->enabled());
  EXPECT_TRUE(z.GetComponent<ash::NavMeshAgent>()->enabled());
}

TEST(ZombieEntrance, KilledMidJumpStopsWhereItIsButStillReportsTheLanding) {
  ZombieWorld zw;
  int jumps = 0;
  ash::GameObject& z = zw.Spawn(MC::MaleZombie, "jumptrain1", ash::Vec3(0, 2, 0));
  auto* h = z.GetComponent<DamageHandler_Zombie>();
  h->zombiejump.Add(&zw, [&] { ++jumps; });
  // The death is put off by 3 s, so the zombie still exists when it is examined 1 s after the
  // shot.
  h->deathDelay = {3, 3};
  zw.w().Frame();
  // The zombie stands for 5 s and jumps for 1 s, so 5.5 s is about the middle of the jump.
  zw.Run(5.5);
  h->Damage(DamageInfo(500, &zw.player->transform(), DamageType::Bullet));
  const ash::Vec3 at = z.transform().position();
  zw.Run(1.0);
  // Compared exactly: once it is dead, nothing may move the zombie further along the jump.
  EXPECT_EQ(z.transform().position(), at);
  // The landing is still announced once after the death, so whoever counts the jumps is not left
  // waiting.
  EXPECT_EQ(jumps, 1);
  EXPECT_FALSE(z.GetComponent<zombiepathfind>()->enabled()) << "a dead zombie is not handed over";
}

TEST(ZombieDamage, BodyPartReactions) {
  // Each row is one hit of 10 on a zombie with 100 health. A head hit costs 13 and leaves 87; the
  // other rows leave 90. A lost leg, new or old, gives the crawling speed of 0.2 and acceleration
  // of 0.1. In the blast row the struck part is the head, yet it counts as a body hit because the
  // originator is examined instead.
  struct Case {
    const char* label;
    const char* part;     // struck collider's path, "" for none
    DamageType type;
    bool oneLegMissing;
    const char* trigger;  // expected trigger, "" none
    float speed, acceleration;
    int headshots;
    float health;
  } cases[] = {
      {"head", "Body/Head", DamageType::Bullet, false, "DIE", 1.5f, 1, 1, 87},
      {"hand", "Body/RightHand", DamageType::Bullet, false, "HealthDown", 1.5f, 1, 0, 90},
      {"leg", "Body/LeftLeg", DamageType::Bullet, false, "Crawl", 0.2f, 0.1f, 0, 90},
      {"body", "Body/Torso", DamageType::Bullet, false, "HealthDown", 2.5f, 1, 0, 90},
      {"one-legged body", "Body/Torso", DamageType::Bullet, true, "", 0.2f, 0.1f, 0, 90},
      {"blast examines the originator", "Body/Head", DamageType::Explosion, false, "HealthDown", 2.5f, 1, 0, 90},
  };
  for (const Case& c : cases) {
    ZombieWorld zw;
    ash::GameObject& z = zw.Spawn(MC::MaleZombie);
    auto* h = z.GetComponent<DamageHandler_Zombie>();
    auto* anim = z.GetComponent<ash::Animator>();
    // A lost limb is simply an inactive part, so switching the leg off beforehand equals having
    // shot it off earlier.
    if (c.oneLegMissing) zw.Part(z, "Body/RightLeg")->SetActive(false);
    // No row expects -1, so the check below also fails if the event never fires.
    float reported = -1;
    h->zombieHit.Add(&zw, [&](float hp) { reported = hp; });
    ash::GameObject* part = zw.Part(z, c.part);
    h->Damage(DamageInfo::Hit(10, &zw.player->transform(), &zw.player->transform(), c.type, &part->transform(),
                              part->transform().position()));

    // All three triggers are checked in every row: the expected one must be set and the others
    // clear. An empty name equals none of them, so that row demands that nothing is set.
    for (const char* t : {"DIE", "HealthDown", "Crawl"})
      EXPECT_EQ(anim->IsTriggerSet(t), std::string(c.trigger) == t) << c.label << " " << t;
    auto* agent = z.GetComponent<ash::NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->speed, c.speed) << c.label;
    EXPECT_FLOAT_EQ(agent->acceleration, c.acceleration) << c.label;
    EXPECT_EQ(zw.gp->noOfHeadShot, c.headshots) << c.label;
    EXPECT_FLOAT_EQ(h->health, c.health) << c.label;
    EXPECT_FLOAT_EQ(reported, c.health) << c.label;
    // The bar shows health as a fraction of 100, for example 0.87 after the head hit.
    EXPECT_FLOAT_EQ(h->healthbar->fillAmount, c.health / 100) << c.label;
    // Only the first three rows shoot a part off. The torso stays, and so does the head in the
    // blast row.
    const bool limbShotOff = std::string(c.label) == "head" || std::string(c.label) == "hand" ||
                             std::string(c.label) == "leg";
    EXPECT_EQ(part->activeSelf(), !limbShotOff) << c.label;
  }
}

// A head shot that leaves health plays the fall but not a death: the zombie drags itself on
// (a headless zombie lying still with health left looked like a corpse and, behind cover, could
// keep a level from ever ending). A killing head shot stays down.
TEST(ZombieDamage, HeadlessZombieWithHealthLeftCrawlsOnAfterTheFall) {
  // The first value leaves the zombie with health after losing its head, the second kills it
  // outright. Both play the fall.
  for (float damage : {10.0f, 500.0f}) {
    SCOPED_TRACE(damage);
    ZombieWorld zw;
    ash::GameObject& z = zw.Spawn(MC::MaleZombie);
    auto* h = z.GetComponent<DamageHandler_Zombie>();
    // Longer than the 2.5 s run below, so the killed zombie has not yet been replaced by its
    // corpse when its animation state is read.
    h->deathDelay = {5, 5};
    zw.w().Frame();
    ash::GameObject* head = zw.Part(z, "Body/Head");
    h->Damage(DamageInfo::Hit(damage, &zw.player->transform(), &zw.player->transform(), DamageType::Bullet,
                              &head->transform(), head->transform().position()));
    zw.Run(2.5);
    auto* anim = z.GetComponent<ash::Animator>();
    // The limit of 50 only tells the two damage values apart: 10 is survived, 500 is not.
    const bool alive = damage < 50;
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).IsName("Crawl"), alive);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).IsName("DIE"), !alive);
  }
}

TEST(ZombieDeath, CountedOnceReportedAndReplacedByACorpseWithTheSameLimbs) {
  struct Case {
    std::vector<const char*> lost;
  } cases[] = {{{"LeftLeg"}}, {{"LeftHand", "RightHand"}}};
  for (const Case& c : cases) {
    ZombieWorld zw;
    ash::GameObject& z = zw.Spawn(MC::LadyZombie);
    auto* h = z.GetComponent<DamageHandler_Zombie>();
    // The limbs are taken off before the killing hit, so the corpse has to copy them from the
    // zombie as it was at death.
    for (const char* limb : c.lost) zw.Part(z, std::string("Body/") + limb)->SetActive(false);
    int hits = 0;
    h->zombieHit.Add(&zw, [&](float) { ++hits; });
    h->Damage(DamageInfo(500, &zw.player->transform(), DamageType::Bullet));
    h->Damage(DamageInfo(500, &zw.player->transform(), DamageType::Bullet));  // after death: no health change
    EXPECT_EQ(hits, 2) << "a hit after death is still announced";
    // This kind starts with 80, and health is not held at zero: 80 - 500 gives -420. A second
    // subtraction would have given -920.
    EXPECT_FLOAT_EQ(h->health, 80 - 500);
    EXPECT_FALSE(z.GetComponent<ash::NavMeshAgent>()->enabled());
    // Gives the death delay time to run out, after which the kill is counted and the corpse takes
    // the zombie's place.
    zw.Run(2.5);

    EXPECT_EQ(ash::PlayerPrefs::GetInt(Utility::NoOfZombiesKill, 0), 1);
    EXPECT_EQ(zw.gp->zombienoList[MC::LadyZombie], 1);
    EXPECT_EQ(zw.dead[MC::LadyZombie]->text, "1");
    EXPECT_EQ(zw.gp->zombieno, 1) << "one kill report";
    EXPECT_EQ(zw.w().Find(ZombieTemplateName(MC::LadyZombie)), nullptr) << "the zombie is gone";
    ash::GameObject* corpse = zw.w().Find(ZombieCorpseTemplateName(MC::LadyZombie));
    ASSERT_NE(corpse, nullptr);
    // All four limbs are checked, so a corpse that hides too many fails just like one that hides
    // too few.
    for (const char* limb : {"LeftHand", "RightHand", "LeftLeg", "RightLeg"}) {
      // The names are C strings, so one side is turned into a std::string to compare the text and
      // not the pointers.
      const bool lost = std::find_if(c.lost.begin(), c.lost.end(), [&](const char* l) { return std::string(l) == limb; }) !=
                        c.lost.end();
      EXPECT_EQ(zw.Part(*corpse, std::string("Body/") + limb)->activeSelf(), !lost) << limb;
    }
  }
}

TEST(ZombieVoice, ScreamCutsTheGrowlButNotTheFootstep) {
  ZombieWorld zw;
  ash::GameObject& z = zw.Spawn(MC::MaleZombie);
  auto* v = z.GetComponent<ZombieNormalSoundZombie>();
  // The growl plays on zombiesound and the footstep on zombieSoundFx. Both are started before the
  // hit, so the test can tell which of the two the scream takes over.
  v->ZombieGrowl();
  v->WalkSound();
  z.GetComponent<DamageHandler_Zombie>()->Damage(DamageInfo(1, &zw.player->transform(), DamageType::Bullet));
  // The scream takes over the growl's source: the clip is replaced and looping is switched off, so
  // the scream itself does not repeat.
  EXPECT_EQ(v->zombiesound->clip, v->zombiehitReactionSound);
  EXPECT_FALSE(v->zombiesound->loop) << "the growl loop is gone";
  EXPECT_EQ(v->zombieSoundFx->clip, v->zombieWalkSound);
  // A matching clip alone would not prove that the step survived, so playback is checked too.
  EXPECT_TRUE(v->zombieSoundFx->isPlaying());
}
