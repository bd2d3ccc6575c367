// The character kit in a room: characters chosen by "Char_No" and announced on every client,
// hits counted where the attacker is controlled and applied by the owner, deaths relayed,
// a departure announced before the character goes; plus the pool and the abilities.
#include <gtest/gtest.h>

#include "kits/character/events.h"
#include "kits/character/health.h"
#include "kits/character/locomotion.h"
#include "kits/character/pool.h"
#include "kits/character/spawn.h"
#include "tests/kits/character/room_rig.h"

using namespace ash;
using namespace ash::character;

namespace {

net::Contract KitContract() {
  std::string error;
  auto c = net::Contract::FromJson(
      R"({"templates": ["CharA", "CharB", "Zombie"], "calls": {)" + test::KitContractCalls() + "}}", error);
  EXPECT_TRUE(c) << error;
  return *c;
}

struct Seen {
  std::vector<std::string> entered;  // "<nickname-less actor>:<template>"
  std::vector<std::string> left;
  int deaths = 0;
};

// Registers the templates and an "Arena" scene with a spawn manager; records the kit's events.
void Prepare(World& w, Seen& seen) {
  for (const char* name : {"CharA", "CharB"})
    w.templates.Register({name, [](GameObject& root) {
      auto* h = root.AddComponent<CharacterHealth>();
      h->raisePlayerDeath = true;
      root.AddComponent<CharacterLocomotion>();
      auto& head = root.world().CreateObject("Head", &root.transform());
      (void)head;
    }});
  w.templates.Register({"Zombie", [](GameObject& root) { root.AddComponent<CharacterHealth>()->health.value = 50; }});
  w.scenes.Register("Arena", [](World& world, Scene&) {
    auto& o = world.CreateObject("SpawnManager");
    o.AddComponent<SpawnManager>()->characterTemplates = {"CharA", "CharB"};
  });
  RegisterEvent<net::Player, Ref<GameObject>>(w, kOnPlayerEnteredRoom, &seen, [&seen](net::Player p, Ref<GameObject> c) {
    seen.entered.push_back(std::to_string(p.actor) + ":" + c->GetComponent<NetworkView>()->templateName);
  });
  RegisterEvent<net::Player, Ref<GameObject>>(w, kOnPlayerLeftRoom, &seen, [&seen](net::Player p, Ref<GameObject> c) {
    seen.left.push_back(std::to_string(p.actor) + (c ? ":alive" : ":gone"));
  });
  RegisterEvent<Ref<GameObject>>(w, kPlayerDeath, &seen, [&seen](Ref<GameObject>) { ++seen.deaths; });
}

GameObject* CharacterOf(World& w, uint16_t actor) {
  for (NetworkView* v : NetworkSession::Of(w)->Views())
    if (v->creatorActor == actor && v->templateName != "Zombie") return &v->gameObject();
  return nullptr;
}

}  // namespace

TEST(CharacterKit, CharactersByCharNoAnnouncedEverywhereAndHitsAppliedByTheOwner) {
  test::RoomRig rig(KitContract());
  Seen seenA, seenB;
  auto& a = rig.Join(3, {{"Char_No", int32_t(0)}});
  Prepare(*a.world, seenA);
  auto& b = rig.Join(3, {{"Char_No", int32_t(1)}});
  Prepare(*b.world, seenB);
  ASSERT_TRUE(a.client->IsMasterClient());
  ASSERT_EQ(b.client->PlayerCount(), 2);
  a.client->LoadLevel("Arena");
  rig.Rounds(10);

  // Both characters on both clients, each from its owner's "Char_No", the own one included.
  std::sort(seenA.entered.begin(), seenA.entered.end());
  std::sort(seenB.entered.begin(), seenB.entered.end());
  EXPECT_EQ(seenA.entered, (std::vector<std::string>{"1:CharA", "2:CharB"}));
  EXPECT_EQ(seenB.entered, seenA.entered);

  // The master's zombie attacks B's character: the hit counts on the master (the attacker's
  // controller), B applies it and relays it; B's own copy of the attack adds nothing.
  NetworkSession::Of(*a.world)->InstantiateRoomObject("Zombie", Vec3(0), Quat(1, 0, 0, 0));
  rig.Rounds(5);
  auto zombieOn = [](World& w) {
    for (NetworkView* v : NetworkSession::Of(w)->Views())
      if (v->templateName == "Zombie") return &v->gameObject();
    return static_cast<GameObject*>(nullptr);
  };
  GameObject* zA = zombieOn(*a.world);
  GameObject* zB = zombieOn(*b.world);
  ASSERT_TRUE(zA && zB);
  const uint16_t actorA = a.client->LocalPlayer()->actor, actorB = b.client->LocalPlayer()->actor;
  auto healthOf = [](GameObject* o) { return o->GetComponent<CharacterHealth>()->value(); };
  for (auto* peer : {&a, &b}) {
    GameObject* target = CharacterOf(*peer->world, actorB);
    GameObject* zombie = zombieOn(*peer->world);
    target->GetComponent<CharacterHealth>()->Damage(10, zombie->transform().position(), Vec3(0, 0, 1), 0, 1, 0, zombie,
                                                   target->transform().FindDeep("Head") ? &target->transform().FindDeep("Head")->gameObject() : nullptr);
  }
  rig.Rounds(5);
  EXPECT_FLOAT_EQ(healthOf(CharacterOf(*b.world, actorB)), 90);
  EXPECT_FLOAT_EQ(healthOf(CharacterOf(*a.world, actorB)), 90);

  // B shoots the master's zombie: B asks, the master applies and relays; both copies agree.
  zB->GetComponent<CharacterHealth>()->Damage(20, Vec3(0), Vec3(0), 0, 1, 0, CharacterOf(*b.world, actorB), nullptr);
  rig.Rounds(5);
  EXPECT_FLOAT_EQ(healthOf(zA), 30);
  EXPECT_FLOAT_EQ(healthOf(zB), 30);

  // A request naming an attacker the asker does not control is refused by the owner.
  zB->GetComponent<CharacterHealth>()->Damage(20, Vec3(0), Vec3(0), 0, 1, 0, CharacterOf(*b.world, actorA), nullptr);
  NetworkSession::Of(*b.world)->Rpc(*zB->GetComponent<NetworkView>(), "CharacterHitRequest", net::RpcTarget::All,
                                    {20.0, std::string("0 0 0"), std::string("0 0 0"), 0.0, int32_t(1), 0.0,
                                     int32_t(CharacterOf(*b.world, actorA)->GetComponent<NetworkView>()->viewId()),
                                     std::string()});
  // And garbage arguments change nothing.
  NetworkSession::Of(*b.world)->Rpc(*zB->GetComponent<NetworkView>(), "CharacterHitRequest", net::RpcTarget::All,
                                    {1e30, std::string("nan 0 0"), std::string("x"), 0.0, int32_t(1), 0.0, int32_t(0), std::string()});
  rig.Rounds(5);
  EXPECT_FLOAT_EQ(healthOf(zA), 30);

  // A lethal hit on A's character: its owner relays the death; "PlayerDeath" on both clients.
  GameObject* charA = CharacterOf(*a.world, actorA);
  charA->GetComponent<CharacterHealth>()->Damage(500, Vec3(0), Vec3(0), 0, 1, 0, zA, nullptr);
  rig.Rounds(5);
  EXPECT_EQ(seenA.deaths, 1);
  EXPECT_EQ(seenB.deaths, 1);
  EXPECT_FALSE(CharacterOf(*b.world, actorA)->GetComponent<CharacterHealth>()->IsAlive());

  // B leaves: "OnPlayerLeftRoom" on A while B's character still exists, then it goes.
  rig.Drop(b);
  rig.Rounds(10);
  EXPECT_EQ(seenA.left, (std::vector<std::string>{std::to_string(actorB) + ":alive"}));
  EXPECT_EQ(CharacterOf(*a.world, actorB), nullptr);
}

TEST(CharacterKit, PoolReusesReturnedObjectsAndRefusesOthers) {
  VirtualClock clock;
  World w(clock);
  Template t{"Gib", [](GameObject&) {}};
  ObjectPool& pool = ObjectPool::Of(w);
  GameObject* a = pool.Instantiate(t, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && pool.InstantiatedWithPool(*a));
  EXPECT_TRUE(pool.Destroy(*a));
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(pool.Destroy(*a)) << "already returned";
  GameObject* b = pool.Instantiate(t, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
  EXPECT_EQ(a, b);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(b->transform().position(), Vec3(5, 0, 0));
  GameObject& plain = w.CreateObject("plain");
  EXPECT_FALSE(pool.Destroy(plain));
}

TEST(CharacterKit, DeathHandlingAndAbilities) {
  VirtualClock clock;
  World w(clock);
  GameObject& o = w.CreateObject("Target");
  auto* h = o.AddComponent<CharacterHealth>();
  h->hasShield = true;
  h->shield = Attribute("Shield", 15, 0, 15);
  h->deathLayer = 12;
  h->deactivateOnDeath = true;
  h->deactivateOnDeathDelay = 1;
  h->health.autoUpdateAmount = 5;
  GameObject& part = w.CreateObject("Part");
  h->destroyedObjectsOnDeath = {part.self()};
  int onDeath = 0, callback = 0;
  h->onDeathCallback = [&](const Vec3&, const Vec3&, Ref<GameObject>) { ++callback; };
  RegisterEvent<Vec3, Vec3, Ref<GameObject>>(ObjectEvents::Of(o), kOnDeath, &onDeath,
                                             std::function<void(Vec3, Vec3, Ref<GameObject>)>([&](Vec3, Vec3, Ref<GameObject>) { ++onDeath; }));
  h->Damage(40);  // 15 to the shield, 25 to health
  EXPECT_FLOAT_EQ(h->shield.value, 0);
  EXPECT_FLOAT_EQ(h->value(), 75);
  h->Damage(100);
  EXPECT_FALSE(h->IsAlive());
  EXPECT_EQ(o.layer, 12);
  EXPECT_EQ(onDeath, 1);
  EXPECT_EQ(callback, 1);
  EXPECT_FALSE(h->health.autoUpdating());
  h->Damage(10);
  EXPECT_EQ(onDeath, 1) << "dies once";
  w.RunFor(1.2);
  EXPECT_FALSE(o.activeSelf());
  EXPECT_EQ(w.Find("Part"), nullptr);

  GameObject& c = w.CreateObject("Char");
  auto* loco = c.AddComponent<CharacterLocomotion>();
  auto* look = c.AddComponent<LocalLookSource>();
  auto* aim = loco->AddAbility<AimAbility>();
  auto* use = loco->AddAbility<UseAbility>();
  int shots = 0;
  use->use = [&] { ++shots; };
  use->rate = 2;
  GameObject& enemy = w.CreateObject("Enemy");
  enemy.transform().SetPosition(Vec3(10, 0, 0));
  look->target = enemy.self();
  EXPECT_TRUE(loco->TryStartAbility(aim));
  EXPECT_FALSE(loco->TryStartAbility(aim)) << "already active";
  loco->TryStartAbility(use);
  w.RunFor(1.05);
  EXPECT_NEAR(loco->yaw, 90, 0.5);
  EXPECT_EQ(shots, 3);  // at 0, 0.5 and 1.0 s
  loco->TryStopAbility(use);
  loco->SetPositionAndRotation(Vec3(0, 0, -10), Quat(1, 0, 0, 0));
  EXPECT_EQ(c.transform().position(), Vec3(0, 0, -10));
}
