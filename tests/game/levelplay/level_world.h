#pragma once
// A headless level: in-memory store, a MissionController holding a small catalogue, a kit player
// (inactive until the level starts it) with an inventory and two weapon slots, fake weapon
// templates (a kit Weapon with a 10-round magazine) and fake zombie templates whose only
// component reports its death to the level.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/levelplay/Gameplay.h"
#include "game/state/MissionController.h"
#include "kits/fps/damage.h"
#include "kits/fps/inventory.h"
#include "kits/fps/kit.h"
#include "kits/fps/player.h"
#include "kits/fps/weapons.h"
#include "tests/game/sim_world.h"

namespace level_test {

using MC = MissionController;

// Stands in for a zombie: remembers when it was created; Kill reports the death like a real one.
class FakeZombie : public ash::Component {
 public:
  MC::ZombieType kind = MC::MaleZombie;
  double bornAt = -1;
  void Awake() override { bornAt = time().time; }
  void Kill(bool headshot = false) {
    Gameplay::instance->CountZombieDeath(kind, headshot);
    world().Destroy(gameObject());
  }
};

struct LevelWorld : ash::test::SimWorld {

  MC* mc = nullptr;
  Gameplay* gp = nullptr;
  ash::GameObject* player = nullptr;
  ash::fps::Inventory* inventory = nullptr;
  ash::fps::PlayerDamageHandler* health = nullptr;
  ash::fps::UnitTypePtr grenade = std::make_shared<ash::fps::UnitType>(ash::fps::UnitType{"Grenade"});
  // One unit type per weapon kind, so the two loadout weapons have separate spare ammunition.
  std::vector<ash::fps::UnitTypePtr> ammo;
  std::vector<ash::fps::ItemTypePtr> magazines;


  static MC::LevelObjective Level(int missionNo, int levelNo, std::vector<MC::ZombieInfo> zombies, int gold = 500,
                                  int cash = 50) {
    MC::LevelObjective l;
    l.missionNo = missionNo;
    l.levelNo = levelNo;
    l.zombieinfo = std::move(zombies);
    l.earnedGold = gold;
    l.earnedCash = cash;
    return l;
  }

  // `missions` missions of `levels` one-zombie levels; the current objective is `current`.
  void SetUpCampaign(const MC::LevelObjective& current, int missions = 2, int levels = 10) {
    mc = w().CreateObject("MissionController").AddComponent<MC>();
    for (int m = 1; m <= missions; ++m) {
      MC::MissionTAsk task;
      task.missionNo = m;
      for (int n = 1; n <= levels; ++n) task.levelObjectiveList.push_back(Level(m, n, {{MC::MaleZombie, 1, 100}}));
      mc->allmissionObjective.push_back(task);
    }
    mc->currentmissionObjective = current;
  }

  ash::Template GunTemplate(int kind) {
    return ash::Template{"gun" + std::to_string(kind), [this, kind](ash::GameObject& root) {
                           root.AddComponent<ash::fps::Weapon>()->itemType = magazines[size_t(kind)];
                         }};
  }

  ash::Template ZombieTemplate(MC::ZombieType kind) {
    return ash::Template{std::string(MC::ZombieTypeName(kind)),
                         [kind](ash::GameObject& root) { root.AddComponent<FakeZombie>()->kind = kind; }};
  }

  ash::Ref<ash::GameObject> Point(const std::string& name, ash::Vec3 at) {
    ash::GameObject& p = w().CreateObject(name);
    p.transform().SetPosition(at);
    return p.self();
  }

  // The gameplay scene: player, HUD widgets, templates and spawn points, wired to the manager.
  void BuildScene() {
    for (int k = 0; k < MC::kWeaponTypeCount; ++k) {
      ammo.push_back(std::make_shared<ash::fps::UnitType>(ash::fps::UnitType{"ammo" + std::to_string(k)}));
      magazines.push_back(std::make_shared<ash::fps::ItemType>(
          ash::fps::ItemType{"mag" + std::to_string(k), ammo.back(), 10, true}));
    }
    player = &w().CreateObject("Player");
    player->SetActive(false);
    player->AddComponent<ash::fps::PlayerEventHandler>();
    inventory = player->AddComponent<ash::fps::Inventory>();
    auto* handler = player->AddComponent<ash::fps::WeaponHandler>();
    health = player->AddComponent<ash::fps::PlayerDamageHandler>();
    w().CreateObject("WeaponRoot", &player->transform());

    ash::GameObject& manager = w().CreateObject("Gameplay");
    manager.SetActive(false);  // wired first, then enabled, as a scene builder does
    gp = manager.AddComponent<Gameplay>();
    gp->player = player->self();
    gp->m_Inventory = inventory->self<ash::fps::Inventory>();
    gp->m_weaponhandler = handler->self<ash::fps::WeaponHandler>();
    gp->granadeUnit = grenade;
    std::vector<ash::Template>* lists[] = {&gp->pistolGameplayList, &gp->rifleGameplayList,
                                           &gp->machinegunlGameplayList, &gp->rocketLauncherGameplayList,
                                           &gp->flameThrownerGameplayList};
    for (int k = 0; k < MC::kWeaponTypeCount; ++k) lists[k]->push_back(GunTemplate(k));
    for (int k = 0; k < MC::kZombieTypeCount; ++k) gp->zombiemodels.push_back(ZombieTemplate(MC::ZombieType(k)));
    gp->spawnpoint = {Point("ground normal A", {1, 0, 0})};
    gp->spawnpointForStair = {Point("stair A", {2, 0, 0})};
    gp->spawnpointForRoof = {Point("roof A", {3, 0, 0}), Point("roof B", {4, 0, 0})};
    gp->spawnpointForDog = {Point("dog A", {5, 0, 0})};
    gp->bossSpawnPoint = Point("boss point", {6, 0, 0});
    gp->navigationDestination = Point("destination", {0, 0, 10});
    gp->wintext = Widget("win");
    gp->looseText = Widget("lose");
    gp->goldText = Text("gold");
    gp->cashText = Text("cash");
    gp->healthKItText = Text("healthKits");
    gp->granadeNO = Text("grenades");
    gp->granadePopup = Widget("granadePopup");
    gp->medikitPopup = Widget("medikitPopup");
    gp->shopPage = Widget("shop");
    gp->pauseMenu = Widget("pause");
    for (const char* n : {"sel1", "sel2", "sel3"}) {
      ash::GameObject& highlight = w().CreateObject(n);
      highlight.SetActive(false);
      gp->weaponSelectedList.push_back(highlight.AddComponent<ash::Image>()->self<ash::Image>());
    }
    ash::GameObject& bar = w().CreateObject("healthBar");
    gp->healthBar = bar.AddComponent<ash::Image>()->self<ash::Image>();
    ash::GameObject& slider = w().CreateObject("sensitivity");
    gp->sensitivitySlider = slider.AddComponent<ash::Slider>()->self<ash::Slider>();
    gp->uITouchController = player->AddComponent<ash::fps::TouchLook>()->self<ash::fps::TouchLook>();
  }

  ash::Ref<ash::GameObject> Widget(const std::string& name) {
    ash::GameObject& o = w().CreateObject(name);
    o.SetActive(false);
    return o.self();
  }
  ash::Ref<ash::Text> Text(const std::string& name) {
    return w().CreateObject(name).AddComponent<ash::Text>()->self<ash::Text>();
  }

  // Enables the manager; its Start (the level set-up) runs on the next frame.
  void StartLevel() {
    gp->gameObject().SetActive(true);
    w().Frame();
  }

  std::vector<FakeZombie*> Zombies() const { return world->FindObjectsOfType<FakeZombie>(); }
  ash::fps::Kit& kit() { return ash::fps::Kit::Of(*world); }
};

}  // namespace level_test
