#pragma once
// A headless menu for the economy components: in-memory store, a MissionController, the weapon
// keeper with small authored level lists, the menu controller holding the balances, and the
// weapon page wired to plain objects. Purchases and claims are traced to a file the tests read.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/economy/GunManager.h"
#include "game/economy/WeaponSelectionController.h"
#include "game/menu/UIManager.h"
#include "game/state/MissionController.h"
#include "game/state/Utility.h"
#include "game/weapons/DisableAfterCustomTime.h"
#include "tests/game/sim_world.h"

namespace economy_test {

using MC = MissionController;

// Three levels per weapon w: bars w/10 + n/10 (n = level), the purchase at 600 gold / 300 cash,
// level 1 at 1000 / 100, level 2 at 2000 / 200; stars n + 1.
inline std::vector<GunScriptable> Levels(int w) {
  std::vector<GunScriptable> out;
  const int gold[] = {600, 1000, 2000}, cash[] = {300, 100, 200};
  for (int n = 0; n < 3; ++n) {
    const float bar = float(w) / 10 + float(n) / 10;
    out.push_back({"w" + std::to_string(w), bar, bar + 0.01f, bar + 0.02f, bar + 0.03f, gold[n], cash[n], n, n + 1});
  }
  return out;
}

struct EconomyWorld : ash::test::SimWorld {
  MC* mc = nullptr;
  GunManager* gm = nullptr;
  UIManager* ui = nullptr;
  WeaponSelectionController* ws = nullptr;
  std::string tracePath;

  ~EconomyWorld() {
    if (!tracePath.empty()) std::remove(tracePath.c_str());
  }

  ash::Text* NewText(const std::string& name) { return w().CreateObject(name).AddComponent<ash::Text>(); }
  ash::Image* NewImage(const std::string& name) { return w().CreateObject(name).AddComponent<ash::Image>(); }
  ash::GameObject& NewObject(const std::string& name, bool active = true) {
    ash::GameObject& o = w().CreateObject(name);
    o.SetActive(active);
    return o;
  }

  // Starts the menu with the given stored balances (and whatever else the test stored before).
  void Launch(int gold, int cash, bool withWeaponPage = true) {
    ash::PlayerPrefs::SetInt(Utility::GOLD, gold);
    ash::PlayerPrefs::SetInt(Utility::CASH, cash);
    OpenTrace();
    mc = w().CreateObject("MissionController").AddComponent<MC>();
    ash::GameObject& keeper = NewObject("GunManager", false);
    gm = keeper.AddComponent<GunManager>();
    gm->pistolUpdates = Levels(0);
    gm->rifleUpdates = Levels(1);
    gm->shotGunUpdates = Levels(2);
    gm->rocketLauncherUpdates = Levels(3);
    gm->flamethrownerUpdates = Levels(4);
    keeper.SetActive(true);
    ui = w().CreateObject("UIManager").AddComponent<UIManager>();
    if (withWeaponPage) BuildWeaponPage();
    w().Frame();  // Start: the level lists and the first-start set-up
  }

  void OpenTrace() {
    if (!tracePath.empty()) return;
    tracePath = ::testing::TempDir() + "economy_trace_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
    w().trace.Open(tracePath);
  }

  void BuildWeaponPage() {
    ws = w().CreateObject("WeaponSelectionController").AddComponent<WeaponSelectionController>();
    ws->nameWeaponNAmeText = NewText("Name")->self<ash::Text>();
    ws->weaponstatus = NewText("Status")->self<ash::Text>();
    ws->goldtext = NewText("GoldPrice")->self<ash::Text>();
    ws->cash_text = NewText("CashPrice")->self<ash::Text>();
    ws->updateButton = NewObject("Upgrade").self();
    ws->notenoughcoin = NewObject("NotEnough", false).self();
    ws->replaceWeaponUI = NewObject("Replace", false).self();
    ws->primaryweaponImage = NewImage("PrimaryImage")->self<ash::Image>();
    ws->seconddaryWeaponImage = NewImage("SecondaryImage")->self<ash::Image>();
    ash::Ref<ash::Image>* bars[] = {&ws->damageobjcurrent, &ws->damageNextUpdate, &ws->stabilitycurrent,
                                    &ws->stabilityNextUpate, &ws->capacity, &ws->capacitynextupdate,
                                    &ws->firerateCurrent, &ws->fireRateUpdate};
    for (auto* b : bars) *b = NewImage("Bar")->self<ash::Image>();
    std::vector<ash::Ref<ash::GameObject>>* stars[] = {&ws->gun1star, &ws->gun2star, &ws->gun3star, &ws->gun4star,
                                                       &ws->gun5star};
    for (int i = 0; i < 5; ++i) {
      auto tex = std::make_shared<ash::Texture2D>();
      tex->name = "pic" + std::to_string(i);
      ws->weaponimageList.push_back(tex);
      ws->gunListButton.push_back(w().CreateObject("Gun").AddComponent<ash::Button>()->self<ash::Button>());
      for (int s = 0; s < 5; ++s) stars[i]->push_back(NewObject("Star", false).self());
      // Each group: an element that swaps to its display after 0.1 s.
      ash::GameObject& display = NewObject("Display" + std::to_string(i), false);
      ash::GameObject& element = NewObject("Element" + std::to_string(i), false);
      auto* swap = element.AddComponent<DisableAfterCustomTime>();
      swap->timeOfdisable = 0.1f;
      swap->gameobjetToEnable = display.self();
      ws->weapongroups.push_back({{element.self()}});
    }
  }

  int StoredStatus(int n) const { return ash::PlayerPrefs::GetInt(Utility::WeaponStatusKey(n), -1); }
  int StoredLevel(int n) const { return ash::PlayerPrefs::GetInt(Utility::WeaponLevelKey(n), -1); }
  int StoredGold() const { return ash::PlayerPrefs::GetInt(Utility::GOLD, -1); }
  int StoredCash() const { return ash::PlayerPrefs::GetInt(Utility::CASH, -1); }

  // Every traced event of the given name, in order. Ends the trace: read once, at the end.
  std::vector<nlohmann::json> Traced(const std::string& event) {
    w().trace.Close();
    std::vector<nlohmann::json> out;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("event", "") == event) out.push_back(j);
    }
    return out;
  }
};

}  // namespace economy_test
