// Gore: every zombie kind bleeds where it is hit, a part shot off flies on the debris layer
// (which the aim ray never sees) and leaves a wound, pools spread under corpses and fade, and
// everything spawned stays within its caps.
#include "engine/physics/physics_world.h"
#include "engine/render/effects.h"
#include "engine/render/quality.h"
#include "game/zombies/Gore.h"
#include "game/zombies/zombiepathfind.h"
#include "kits/fps/kit.h"
#include "tests/game/zombies/zombie_world.h"

using ash::fps::DamageInfo;
using ash::fps::DamageType;
using gore::GoreDirector;
using MC = MissionController;
using zombie_test::ZombieWorld;

namespace {

// The zombie world on a ground slab (layer 9), as in the levels.
struct GoreWorld : ZombieWorld {
  // The slab is 1 high and centred at y = -0.5, so its top lies at y = 0. The checks on stains,
  // debris and pools all compare against that height.
  GoreWorld() {
    ash::GameObject& ground = w().CreateObject("Ground");
    ground.layer = 9;
    ground.transform().SetPosition(ash::Vec3(0, -0.5f, 0));
    ground.AddComponent<ash::BoxCollider>()->size = ash::Vec3(200, 1, 200);
  }
  // A bullet from the player (at z = -50, looking down +z) that struck `part`.
  DamageInfo Shot(ash::GameObject& part, float damage = 10) {
    // The damage source is a bullet object 5 units before the part on the -z side, while the
    // player is the originator. The line from source to part therefore runs along +z, away from
    // the shooter.
    ash::GameObject& bullet = w().CreateObject("Bullet");
    bullet.transform().SetPosition(part.transform().position() - ash::Vec3(0, 0, 5));
    return DamageInfo::Hit(damage, &bullet.transform(), &player->transform(), DamageType::Bullet, &part.transform(),
                           part.transform().position());
  }
  GoreDirector& director() { return GoreDirector::For(w()); }
  // Adds one for each particle system found whose object has exactly this name; the comparison
  // counts as 0 or 1.
  int Count(const std::string& name) {
    int n = 0;
    for (ash::ParticleSystem* ps : w().FindObjectsOfType<ash::ParticleSystem>()) n += ps->gameObject().name == name;
    return n;
  }
};

TEST(Gore, EveryKindBleedsWhereItIsHitAndStainsTheGround) {
  // Runs through every kind index, each in a new world, so stains and particles from one kind
  // cannot satisfy the checks for the next.
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) {
    GoreWorld gw;
    ash::GameObject& z = gw.Spawn(kind, "", ash::Vec3(0, 0, 5));
    gw.w().Frame();
    ash::GameObject* torso = gw.Part(z, "Body/Torso");
    ASSERT_NE(torso, nullptr) << kind;
    auto* h = z.GetComponent<ash::fps::DamageHandler>();
    ASSERT_NE(h, nullptr) << kind;
    // Taken before the hit, so the later check asks for new stains instead of relying on the set
    // being empty.
    const size_t stains = ash::DecalSet::For(gw.w()).decals().size();
    h->Damage(gw.Shot(*torso, 1));
    EXPECT_GE(gw.Count("BloodBurst"), 1) << MC::ZombieTypeName(kind);
    EXPECT_EQ(gw.Count("BloodMist"), 1) << MC::ZombieTypeName(kind);
    gw.w().Frame();  // the director makes the stains after the frame's aim ray
    gw.w().Frame();
    EXPECT_GT(ash::DecalSet::For(gw.w()).decals().size(), stains) << MC::ZombieTypeName(kind);
    // There is no wall in this world, so every decal must lie on the slab's top at y = 0, give or
    // take 0.05.
    for (const ash::DecalSet::Decal& d : ash::DecalSet::For(gw.w()).decals())
      EXPECT_NEAR(d.position.y, 0.0f, 0.05f) << "on the ground: " << MC::ZombieTypeName(kind);
  }
}

TEST(Gore, FlamesBleedAFewTimesASecondNotEveryStep) {
  GoreWorld gw;
  ash::GameObject& z = gw.Spawn(MC::MaleZombie, "", ash::Vec3(0, 0, 5));
  auto* h = z.GetComponent<DamageHandler_Zombie>();
  // Fifty hits of 0.5 add up to 25 points, far too little to kill this zombie, so no death effects
  // mix with the flame hits.
  h->maxHealth = h->health = 1e6f;
  gw.w().Frame();
  int bursts = 0;
  for (int step = 0; step < 50; ++step) {  // one second of flame hits, one per physics step
    h->Damage(DamageInfo(0.5f, &gw.player->transform(), DamageType::Explosion));
    // Keeps the highest number of mists present at one time, not a running total, because a mist
    // may vanish before the second is over.
    bursts = std::max(bursts, gw.Count("BloodMist"));
    gw.w().Frame();
  }
  EXPECT_GE(bursts, 1);
  // One mist for each whole blood interval in a second, plus one for the very first hit. A mist on
  // every step would go towards 50.
  EXPECT_LE(bursts, int(1.0f / GoreDirector::kBlastBloodInterval) + 1);
}

TEST(Gore, AShotOffHeadFliesOnTheDebrisLayerUnseenByTheAimRayAndLeavesAWound) {
  GoreWorld gw;
  ash::GameObject& z = gw.Spawn(MC::MaleZombie, "", ash::Vec3(0, 0, 5));
  auto* h = z.GetComponent<DamageHandler_Zombie>();
  h->deathDelay = {30, 30};  // stays up while the head flies
  ash::GameObject& wall = gw.w().CreateObject("Wall");  // 1.5 m behind the zombie
  // The box is 0.2 thick, so its near face is at z = 6.5, 1.5 past the zombie at z = 5. It is 4
  // high around y = 2 and so stands on the ground.
  wall.transform().SetPosition(ash::Vec3(0, 2, 6.6f));
  wall.AddComponent<ash::BoxCollider>()->size = ash::Vec3(10, 4, 0.2f);
  gw.w().Frame();
  ash::GameObject* head = gw.Part(z, "Body/Head");
  h->Damage(gw.Shot(*head));
  EXPECT_FALSE(head->activeSelf());
  ash::GameObject* stump = gw.Part(z, "Body/Stump_Head");
  ASSERT_NE(stump, nullptr) << "a wound at the neck";
  EXPECT_NE(stump->GetComponent<ash::MeshRenderer>(), nullptr);
  EXPECT_LT(stump->transform().position().y, head->transform().position().y) << "below the head's centre";
  // The wound has no collider, so it cannot itself be struck by a ray or a bullet.
  EXPECT_TRUE(stump->GetComponents<ash::Collider>().empty());

  // Stains are made by the director during a frame, after the aim ray, and not inside Damage, so
  // frames must pass before they can be counted.
  gw.w().Frame();
  gw.w().Frame();
  int onWall = 0;
  // A normal close to -z belongs to the wall face turned towards the shooter. Stains on the ground
  // point up along y and are left out.
  for (const ash::DecalSet::Decal& s : ash::DecalSet::For(gw.w()).decals()) onWall += s.normal.z < -0.9f;
  EXPECT_EQ(onWall, 1) << "the wall behind the head is splashed, facing the shooter";
  ASSERT_EQ(gw.director().activeDebris(), 1);
  // This refers to the director's own entry, so the checks further down follow the same piece as
  // it flies and lands.
  const GoreDirector::Debris& d = gw.director().debris().front();
  EXPECT_EQ(d.root->layer, ash::Layers::kDebris);
  for (ash::Collider* c : d.root->GetComponentsInChildren<ash::Collider>()) EXPECT_EQ(c->gameObject().layer, ash::Layers::kDebris);
  EXPECT_GE(d.pieces.size(), 1u) << "a copy of the head's meshes";
  // Compares mesh pointers: the flying piece must use the very mesh of the hidden head.
  EXPECT_EQ(d.pieces.front()->mesh, head->GetComponent<ash::MeshRenderer>()->mesh) << "shared, not rebuilt";

  // The crosshair ray (the kit's bullet blockers) through the flying head sees only the world.
  gw.Run(0.3);
  const ash::Vec3 at = d.root->transform().position();
  ash::fps::RayHit hit;
  const ash::fps::Kit& kit = ash::fps::Kit::Of(gw.w());
  // The ray starts 3 units before the flying head and is 6 long, so it passes right through it.
  // Hitting nothing is fine too; only a hit on the debris itself fails.
  if (kit.Raycast(at - ash::Vec3(0, 0, 3), ash::Vec3(0, 0, 1), 6, kit.bulletBlockers, hit))
    EXPECT_NE(hit.object.get(), d.root.get());

  // It lands on the ground, lies, sinks and goes back to the pool.
  gw.Run(2.0);
  // The two bounds hold the resting piece close to the ground at y = 0: no longer in the air, and
  // not yet sunk away.
  EXPECT_LT(d.root->transform().position().y, 0.4f);
  EXPECT_GT(d.root->transform().position().y, -0.05f);
  // The piece has already been out for more than 2 s, so waiting the full lying and sinking times
  // from here is certain to outlast it.
  gw.Run(GoreDirector::kDebrisSeconds + GoreDirector::kSinkSeconds);
  EXPECT_EQ(gw.director().activeDebris(), 0);

  // The corpse shows the lost head as a wound too.
  h->deathDelay = {0, 0};
  h->Damage(gw.Shot(*gw.Part(z, "Body/Torso"), 1000));
  gw.w().Frame();
  ash::GameObject* corpse = gw.w().Find("ZombieCorpse_MaleZombie");
  ASSERT_NE(corpse, nullptr);
  // The corpse has to take over the state of the zombie's parts: the head is switched off and the
  // neck wound is there.
  EXPECT_FALSE(gw.Part(*corpse, "Body/Head")->activeSelf());
  EXPECT_NE(gw.Part(*corpse, "Body/Stump_Head"), nullptr);
}

TEST(Gore, ShotOffLimbsAndPoolsStayWithinTheirCaps) {
  GoreWorld gw;
  std::vector<ash::GameObject*> zombies;
  // Three zombies more than there can be pools, set 2 units apart along x from -15. Each loses two
  // arms and then dies, so the pool cap must push out older entries.
  for (int i = 0; i < GoreDirector::kMaxPools + 3; ++i)
    zombies.push_back(&gw.Spawn(MC::MaleZombie, "", ash::Vec3(float(i) * 2 - 15, 0, 8)));
  gw.w().Frame();
  for (ash::GameObject* z : zombies) {
    auto* h = z->GetComponent<DamageHandler_Zombie>();
    h->deathDelay = {0, 0};
    for (const char* limb : {"Body/LeftHand", "Body/RightHand"}) h->Damage(gw.Shot(*gw.Part(*z, limb), 1));
    gw.w().Frame();
    EXPECT_LE(gw.director().activeDebris(), GoreDirector::kMaxDebris);
    // The list has its own bound besides the active count, so finished entries must be reused or
    // dropped and cannot pile up.
    EXPECT_LE(int(gw.director().debris().size()), GoreDirector::kMaxDebris);
    h->Damage(gw.Shot(*gw.Part(*z, "Body/Torso"), 1000));
    gw.w().Frame();
    EXPECT_LE(gw.director().activePools(), GoreDirector::kMaxPools);
  }
  gw.w().Frame();
  EXPECT_EQ(gw.director().activeDebris(), GoreDirector::kMaxDebris) << "the newest fly, the oldest made room";
  EXPECT_EQ(gw.director().activePools(), GoreDirector::kMaxPools);
  EXPECT_LE(int(ash::DecalSet::For(gw.w()).decals().size()), ash::DecalSet::For(gw.w()).capacity());
  // The corpses show both arms lost.
  int corpses = 0;
  // The corpses share one name, so a lookup by name would not reach them all. They are gathered
  // through their zombiepathfind component and then filtered by name.
  for (zombiepathfind* limbs : gw.w().FindObjectsOfType<zombiepathfind>(true)) {
    ash::GameObject& c = limbs->gameObject();
    if (c.name != "ZombieCorpse_MaleZombie") continue;
    ++corpses;
    EXPECT_NE(gw.Part(c, "Body/Stump_LeftHand"), nullptr);
    EXPECT_NE(gw.Part(c, "Body/Stump_RightHand"), nullptr);
  }
  EXPECT_EQ(corpses, GoreDirector::kMaxPools + 3);

  // At the fastest graphics quality, half as many fly.
  const int quality = ash::RenderQuality::level();
  ash::RenderQuality::SetLevel(0);
  ash::GameObject& last = gw.Spawn(MC::MaleZombie, "", ash::Vec3(0, 0, 12));
  gw.w().Frame();
  for (const char* limb : {"Body/LeftHand", "Body/RightHand", "Body/LeftLeg", "Body/RightLeg", "Body/Head"})
    last.GetComponent<DamageHandler_Zombie>()->Damage(gw.Shot(*gw.Part(last, limb), 1));
  gw.w().Frame();
  // The count was at the full cap before the level changed, so meeting half the cap means older
  // pieces were removed as well, not just that new ones were refused.
  EXPECT_EQ(gw.director().activeDebris(), GoreDirector::kMaxDebris / 2);
  ash::RenderQuality::SetLevel(quality);
}

TEST(Gore, APoolSpreadsUnderTheCorpseAndFadesWithIt) {
  GoreWorld gw;
  ash::GameObject& z = gw.Spawn(MC::MaleZombie, "", ash::Vec3(0, 0, 5));
  auto* h = z.GetComponent<DamageHandler_Zombie>();
  h->deathDelay = {0, 0};
  gw.w().Frame();
  h->Damage(gw.Shot(*gw.Part(z, "Body/Torso"), 1000));
  gw.w().Frame();
  gw.w().Frame();
  ASSERT_EQ(gw.director().activePools(), 1);
  // Refers to the director's own entry, so scale and colour are read as they stand at each later
  // check.
  const GoreDirector::BloodPool& p = gw.director().pools().front();
  // Read soon after the pool appears, while it is still small, as the base for the growth check.
  const float early = p.object->transform().localScale().x;
  EXPECT_NEAR(p.object->transform().position().y, 0.0f, 0.03f) << "on the ground";
  gw.Run(GoreDirector::kPoolGrowSeconds + 0.2);
  const float grown = p.object->transform().localScale().x;
  EXPECT_GT(grown, early * 2.5f) << "it spreads";
  EXPECT_NEAR(grown, p.size, 1e-3f);
  const float fullAlpha = p.renderer->material().color.a;
  // Together with the run above, this ends at kPoolSeconds minus half the fade, plus 0.2 s. The
  // fade is then about half done, so alpha is near half of its full value; the tolerance of a
  // tenth covers the extra time.
  gw.Run(GoreDirector::kPoolSeconds - GoreDirector::kPoolFadeSeconds * 0.5 - GoreDirector::kPoolGrowSeconds);
  EXPECT_NEAR(p.renderer->material().color.a, fullAlpha * 0.5f, fullAlpha * 0.1f) << "fading";
  // Only about half the fade was left, so a whole fade time goes well past the end.
  gw.Run(GoreDirector::kPoolFadeSeconds);
  EXPECT_EQ(gw.director().activePools(), 0) << "gone with the corpse";
  EXPECT_EQ(gw.w().Find("ZombieCorpse_MaleZombie"), nullptr);
}

// Without a window nothing of it is made, and the shots do what they do with it: the head goes,
// the zombie dies and leaves its corpse.
TEST(Gore, ARunWithoutAWindowMakesNoneOfItAndTheShotsPlayTheSame) {
  GoreWorld gw;
  // Set before the zombie is spawned and before the first shot, so no effect can be made ahead of
  // the switch.
  gw.w().time.headless = true;
  ash::GameObject& z = gw.Spawn(MC::MaleZombie, "", ash::Vec3(0, 0, 5));
  auto* h = z.GetComponent<DamageHandler_Zombie>();
  h->deathDelay = {0, 0};
  gw.w().Frame();
  ash::GameObject* head = gw.Part(z, "Body/Head");
  h->Damage(gw.Shot(*gw.Part(z, "Body/LeftHand"), 1));
  // Removes the head and kills in a single shot, so both the lost part and the corpse can be
  // checked without a window.
  h->Damage(gw.Shot(*head, 1000));
  EXPECT_FALSE(head->activeSelf());
  EXPECT_NE(gw.Part(z, "Body/Stump_Head"), nullptr) << "the wound is a still mesh: kept";
  gw.Run(0.5);
  EXPECT_EQ(gw.Count("BloodBurst") + gw.Count("BloodMist"), 0);
  EXPECT_TRUE(ash::DecalSet::For(gw.w()).decals().empty());
  EXPECT_EQ(gw.director().activeDebris(), 0);
  EXPECT_TRUE(gw.director().debris().empty()) << "no physics body is made";
  EXPECT_EQ(gw.director().activePools(), 0);
  // The corpse is part of play and not of the effects, so it must appear here as well.
  EXPECT_NE(gw.w().Find("ZombieCorpse_MaleZombie"), nullptr);
}

}  // namespace
