// Every kind has a template with its parts, tags, layers and death template.
#include "engine/anim/animator.h"
#include "game/zombies/DamageHandler_Zombie.h"
#include "game/zombies/zombiepathfind.h"
#include "kits/fps/damage.h"
#include "tests/game/zombies/zombie_world.h"

using MC = MissionController;
using zombie_test::ZombieWorld;

TEST(ZombieTemplates, EveryKindInOrderWithTaggedHitPartsAndACorpse) {
  ZombieWorld zw;
  const std::vector<ash::Template> models = ZombieModels();
  // A mismatch ends the test here, because the loop uses each kind as an index into this list; the
  // name check then proves that the order matches too.
  ASSERT_EQ(models.size(), size_t(MC::kZombieTypeCount));
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) {
    EXPECT_EQ(models[size_t(kind)].name, "Zombie_" + std::string(MC::ZombieTypeName(kind)));
    ash::GameObject& z = zw.Spawn(kind);
    auto* handler = z.GetComponent<ash::fps::DamageHandler>();
    ASSERT_NE(handler, nullptr) << kind;
    EXPECT_GT(handler->maxHealth, 0) << kind;
    // Exactly one death template is required, and a failure stops the test before element 0 is
    // read.
    ASSERT_EQ(handler->deathTemplates.size(), 1u) << kind;
    EXPECT_EQ(handler->deathTemplates[0].name, ZombieCorpseTemplateName(kind));
    EXPECT_NE(z.GetComponent<ash::Animator>(), nullptr) << kind;
    EXPECT_EQ(zw.Part(z, "Body/Head")->layer, 25) << kind;

    const bool boss = kind == MC::Boss_Zombie2 || kind == MC::BossZommbie3;
    // Kinds with pursuit are checked for limb tags and bosses for their two hand tags; a kind that
    // is neither gets only the common checks above.
    if (auto* p = z.GetComponent<zombiepathfind>()) {
      // Together with the next check this means that pursuit may only sit on kinds numbered 0 to
      // 9.
      EXPECT_LT(int(p->zombieType), 10);
      EXPECT_EQ(int(p->zombieType), kind);
      EXPECT_EQ(p->rightHAnd->tag, "ZombieHand") << kind;
      EXPECT_EQ(p->leftLeg->tag, "ZombieLeg") << kind;
      EXPECT_EQ(zw.Part(z, "Body/Head")->tag, "ZombieHead") << kind;
      EXPECT_EQ(z.GetComponent<DamageHandler_Zombie>()->animatorZombie.size(), 4u);
    } else if (boss) {
      EXPECT_EQ(zw.Part(z, "Body/LeftHand")->tag, "BossLeft") << kind;
      EXPECT_EQ(zw.Part(z, "Body/RightHand")->tag, "BossRight") << kind;
      EXPECT_EQ(zw.Part(z, "Body/Head")->tag, "ZombieHead") << kind;
    }
  }
}

TEST(ZombieTemplates, ControllersValidate) {
  ZombieWorld zw;
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) {
    ash::GameObject& z = zw.Spawn(kind);
    EXPECT_TRUE(z.GetComponent<ash::Animator>()->controller()->Validate()) << kind;
    if (auto* h = z.GetComponent<DamageHandler_Zombie>()) {
      // The check above reaches only the controller the animator holds now, so those stored in the
      // handler are validated one by one, with the name identifying a failure.
      for (const auto& c : h->animatorZombie) EXPECT_TRUE(c->Validate()) << c->name;
    }
  }
}
