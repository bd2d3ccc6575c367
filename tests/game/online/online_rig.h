#pragma once
// Whole online clients in one process: each peer is a world with the lobby (`MenuManager`) and a
// small match scene "DemoRoom" (spawn manager, AI spawner, zombie spawner, plain templates), all
// on the in-memory room server and virtual clocks. The one-instance managers are swapped in
// around each peer's frame, since every world of the process shares them.
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "game/online/AIPlayerSpawner.h"
#include "game/online/DummyFire.h"
#include "game/online/MenuManager.h"
#include "game/online/MovementZombie.h"
#include "game/online/OnlineService.h"
#include "game/online/SpawnZombieManager.h"
#include "game/online/ZombieHealthNew.h"
#include "kits/character/health.h"
#include "kits/character/locomotion.h"
#include "kits/character/spawn.h"
#include "tests/kits/character/room_rig.h"

namespace ash::test {

inline net::Contract OnlineContract() {
  std::string error;
  auto c = net::Contract::FromJson(
      R"({"templates": ["Male2Multiplayer _new 1", "LadyNormalombie", "MaleNormalZombie", "Male1Multiplayer", "Male2Multiplayer"],
          "calls": {"AttackTrigger": ["string"], "SettriggerWalk": ["string"], "FireRpcDummy": [], )" +
          KitContractCalls() + "}}",
      error);
  return *c;
}

inline void RegisterTestTemplates(World& w) {
  for (const char* name : {"Male1Multiplayer", "Male2Multiplayer"})
    w.templates.Register({name, [](GameObject& root) {
      auto* h = root.AddComponent<character::CharacterHealth>();
      h->raisePlayerDeath = true;
      root.AddComponent<character::CharacterLocomotion>();
      root.world().CreateObject("Head", &root.transform());
    }});
  w.templates.Register({AIPlayerSpawner::kTemplate, [](GameObject& root) {
    root.AddComponent<character::CharacterHealth>()->raisePlayerDeath = true;
    auto* loco = root.AddComponent<character::CharacterLocomotion>();
    loco->AddAbility<character::AimAbility>();
    loco->AddAbility<character::UseAbility>();
    root.AddComponent<character::LocalLookSource>();
    root.AddComponent<DummyFire>();
  }});
  for (const char* name : {"LadyNormalombie", "MaleNormalZombie"})
    w.templates.Register({name, [](GameObject& root) {
      root.AddComponent<ZombieHealthNew>()->health = character::Attribute("Health", 100, 0, 100);
      root.AddComponent<MovementZombie>();
      for (auto [part, tag] : {std::pair{"Head", "ZombieHead"}, {"Leg", "ZombieLeg"}, {"Hand", "ZombieHand"}}) {
        GameObject& o = root.world().CreateObject(part, &root.transform());
        o.tag = tag;
        o.layer = 25;  // the zombies' hit colliders
        o.transform().SetLocalPosition(Vec3(0, 1, 0));
        o.AddComponent<BoxCollider>()->size = Vec3(0.3f);
      }
    }});
}

inline void BuildTestDemoRoom(World& w) {
  w.GetOrAddSystem<PhysicsWorld>();
  GameObject& spawn = w.CreateObject("SpawnManager");
  spawn.AddComponent<character::SpawnManager>()->characterTemplates = {"Male1Multiplayer", "Male2Multiplayer"};
  GameObject& ai = w.CreateObject("AIPlayerSpawner");
  ai.transform().SetPosition(Vec3(0, 0, -4));
  ai.AddComponent<AIPlayerSpawner>();
  GameObject& far = w.CreateObject("ZombieSpawn");
  far.transform().SetPosition(Vec3(0, 0, 40));
  GameObject& last = w.CreateObject("lastdestination");
  last.transform().SetPosition(Vec3(0, 0, 30));
  auto* z = w.CreateObject("SpawnZombieManager").AddComponent<SpawnZombieManager>();
  z->spawnZombie = {far.self()};
  z->lastdestination = last.self();
  z->maxLiveZombies = 6;
}

class OnlineRig {
 public:
  struct Client {
    RoomRig::Peer* peer = nullptr;
    MenuManager* menu = nullptr;
    int charNo = 0;  // stored as "SELECTEDCHARACTER" when it connects (the store is shared)
    // The one-instance managers of this world while it is not running.
    Ref<MenuManager> menuInstance;
    Event<> masterSwitched;
    Ref<SpawnZombieManager> spawner;
    Ref<AIPlayerSpawner> aiSpawner;
    World& w() { return *peer->world; }
  };

  OnlineRig() : rig(OnlineContract()) {
    PlayerPrefs::Bind(prefs.get());
    rig.aroundFrame = [this](size_t i, bool) { Swap(*clients[i]); };
  }
  ~OnlineRig() {
    for (auto& c : clients) {
      Swap(*c);
      c->peer->world.reset();
      Swap(*c);
    }
    PlayerPrefs::Bind(nullptr);
  }

  // A game on the lobby with the online panel open (not connected).
  Client& AddClient(double roomClosingTime = 80, double matchSeconds = 180, int charNo = 0) {
    auto c = std::make_unique<Client>();
    c->peer = &rig.AddWorld(clients.size() + 1);
    Client& cl = *c;
    cl.charNo = charNo;
    clients.push_back(std::move(c));
    In(cl, [&] {
      World& w = cl.w();
      OnlineService::Of(w).factory = rig.Factory();
      OnlineService::Of(w).clock = &rig.clock();
      RegisterTestTemplates(w);
      w.scenes.Register("DemoRoom", [](World& world, Scene&) { BuildTestDemoRoom(world); });
      w.scenes.Register("UiMission", [](World&, Scene&) {});
      w.scenes.AddAlias("Uimission", "UiMission");
      w.scenes.LoadScene("UiMission");
      w.ApplyPendingLoads();
      GameObject& lobby = w.CreateObject("MenuManager");
      auto text = [&](const std::string& name, const std::string& initial = "") {
        auto* t = w.CreateObject(name, &lobby.transform()).AddComponent<Text>();
        t->text = initial;
        return t->self<Text>();
      };
      auto object = [&](const std::string& name, bool active) {
        GameObject& o = w.CreateObject(name, &lobby.transform());
        o.SetActive(active);
        return o.self();
      };
      auto* m = lobby.AddComponent<MenuManager>();
      m->m_MaxPlayerCount = 3;
      m->roomClosingTime = roomClosingTime;
      m->mAxtimer = matchSeconds;
      m->logText = text("log");
      m->statText = text("stat");
      m->timertextOfRoomclose = text("roomclose");
      m->winOrlooseText = text("result", "RESULT");
      for (int i = 0; i < 3; ++i) {
        m->punuserIDText.push_back(text("name" + std::to_string(i)));
        m->punscoretext.push_back(text("kills" + std::to_string(i)));
      }
      m->scorePanel = object("scorePanel", false);
      m->recievedCashObject = object("cash", false);
      m->disconnect = object("disconnect", false);
      m->multiplayerPanel = object("multiplayerPanel", true);
      m->matchingPanel = object("matchingPanel", true);
      for (int i = 0; i < 2; ++i) {
        m->chosseCharLIst.push_back(object("choose" + std::to_string(i), false));
        m->firstplayerCHar.push_back(object("seat1_" + std::to_string(i), false));
        m->secondPlayerchar.push_back(object("seat2_" + std::to_string(i), false));
        m->thirdplayerChar.push_back(object("seat3_" + std::to_string(i), false));
      }
      cl.menu = m;
    });
    return cl;
  }

  // Runs `f` with `c`'s managers swapped in.
  template <class F>
  void In(Client& c, F&& f) {
    Swap(c);
    f();
    Swap(c);
  }
  void Connect(Client& c) {
    In(c, [&] {
      PlayerPrefs::SetInt("SELECTEDCHARACTER", c.charNo);
      c.menu->Connect();
    });
  }
  void RunFor(double seconds) { rig.RunFor(seconds); }
  // Each client connects in turn, `gap` seconds of game time apart (the first creates the room).
  void ConnectInTurn(std::initializer_list<Client*> clients, double gap = 0.5) {
    for (Client* c : clients) {
      Connect(*c);
      RunFor(gap);
    }
  }
  // A connects and creates the room, then B joins it; true once both rosters hold the two humans
  // and the teammate (the room wait must be short enough to fill the seat within 20 s).
  bool MeetWithATeammate(Client& a, Client& b) {
    Connect(a);
    if (!RunUntil([&] { return a.menu->startTimer; }, 5)) return false;
    Connect(b);
    return RunUntil([&] { return a.menu->charAll.size() == 3 && b.menu->charAll.size() == 3; }, 20);
  }
  template <class Pred>
  bool RunUntil(Pred pred, double seconds) {
    for (int i = 0; i < int(seconds / RoomRig::kFrame); ++i) {
      if (pred()) return true;
      rig.Round();
    }
    return pred();
  }
  void Drop(Client& c) {
    In(c, [&] { c.peer->world.reset(); });
    c.peer->client.reset();
  }
  int Cash() { return PlayerPrefs::GetInt("AshgraveCASH", 0); }

  // The zombies and characters of a client.
  template <class T>
  std::vector<T*> All(Client& c) {
    return c.w().FindObjectsOfType<T>();
  }
  GameObject* MyCharacter(Client& c) {
    for (auto* v : character::NetworkSession::Of(c.w())->Views())
      if (v->IsMine() && v->templateName.rfind("Male", 0) == 0 && v->templateName != AIPlayerSpawner::kTemplate &&
          v->templateName != "MaleNormalZombie")
        return &v->gameObject();
    return nullptr;
  }
  // The local player shoots a zombie's head on this client (the kit counts it there).
  void HeadShot(Client& c, ZombieHealthNew* z) {
    In(c, [&] {
      Transform* head = z->transform().FindDeep("Head");
      z->Damage(30, z->transform().position(), Vec3(0, 0, 1), 0, 1, 0, MyCharacter(c), head ? &head->gameObject() : nullptr);
    });
  }

  std::unique_ptr<PrefsStore> prefs = PrefsStore::OpenInMemory();
  RoomRig rig;
  std::vector<std::unique_ptr<Client>> clients;

 private:
  static void Swap(Client& c) {
    std::swap(MenuManager::instance, c.menuInstance);
    std::swap(MenuManager::MasterclientSwitched, c.masterSwitched);
    std::swap(SpawnZombieManager::instance, c.spawner);
    std::swap(AIPlayerSpawner::instance, c.aiSpawner);
  }
};

}  // namespace ash::test
