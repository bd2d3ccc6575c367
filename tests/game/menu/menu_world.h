#pragma once
// A headless menu: one element per page under a canvas (HOME and SHOP with appear/disappear
// animators, the others shown and hidden directly), the heading and currency texts, a
// MissionController and a scene manager, and scenes that record what the menu loads.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/animator.h"
#include "game/flow/SceneManagement.h"
#include "game/menu/UIManager.h"
#include "game/state/MissionController.h"
#include "tests/game/sim_world.h"

namespace menu_test {

using Page = UIManager::PageState;

struct MenuWorld {
  ash::test::SimWorld sim;
  UIManager* ui = nullptr;
  MissionController* missions = nullptr;
  ash::GameObject* canvas = nullptr;
  std::array<ash::GameObject*, 8> pages{};
  std::vector<std::string> loaded;  // scenes built after a load request
  std::string tracePath;

  // `fromLocalMenu`: as when a level has just returned to the menu. `build` adds to the scene
  // before the menu's components wake (extra page contents, the rate panel ...).
  template <class Build>
  void Start(bool fromLocalMenu, Build build) {
    ash::World& w = sim.w();
    tracePath = (std::filesystem::temp_directory_path() / ("ashgrave-menu-trace-" + std::to_string(::getpid()))).string();
    w.trace.Open(tracePath);
    for (const char* scene : {"LoadingScene", "ZombieBg1Tutorial", "ZombieBg1", "ZombieBg3"})
      w.scenes.Register(scene, [this, scene](ash::World&, ash::Scene&) { loaded.push_back(scene); });
    w.CreateObject("SceneManagement").AddComponent<SceneManagement>();
    missions = w.CreateObject("MissionController").AddComponent<MissionController>();
    missions->fromLocalMenu = fromLocalMenu;

    w.BeginBatch();
    canvas = &w.CreateObject("Canvas");
    canvas->AddComponent<ash::Canvas>();
    canvas->AddComponent<ash::RectTransform>();
    ui = w.CreateObject("UIManager").AddComponent<UIManager>();
    ui->pageHeading = Label("Heading");
    ui->goldText = Label("Gold");
    ui->cashText = Label("Cash");
    std::vector<ash::Ref<ash::GameObject>>* lists[] = {&ui->home, &ui->mapScreenUi, &ui->missionObjectiveScreenUi,
                                                       &ui->equipmentScreenUi, &ui->weaponselectionUi, &ui->settingUi,
                                                       &ui->shopSelectionBtnUI, &ui->questUi};
    for (int i = 0; i < 8; ++i) {
      ash::GameObject& o = w.CreateObject(std::string("Page_") + UIManager::PageName(Page(i)), &canvas->transform());
      o.AddComponent<ash::RectTransform>();
      if (Page(i) == Page::HOME || Page(i) == Page::SHOP) o.AddComponent<ash::InterfaceAnimator>();
      pages[size_t(i)] = &o;
      lists[i]->push_back(o.self());
    }
    build(*this);
    w.EndBatch();
  }
  void Start(bool fromLocalMenu = false) {
    Start(fromLocalMenu, [](MenuWorld&) {});
  }
  ~MenuWorld() {
    sim.w().trace.Close();
    std::filesystem::remove(tracePath);
  }

  ash::Ref<ash::Text> Label(const std::string& name) {
    return sim.w().CreateObject(name, &canvas->transform()).AddComponent<ash::Text>()->self<ash::Text>();
  }
  ash::GameObject& page(Page p) const { return *pages[size_t(p)]; }
  bool Shown(Page p) const { return page(p).activeSelf(); }
  ash::InterfaceAnimator::State AnimState(Page p) const {
    return page(p).GetComponent<ash::InterfaceAnimator>()->state();
  }
  void Run(double seconds) { sim.Run(seconds); }
  void Frame() { sim.w().Frame(); }
  // Lets the first run's page change finish (one frame, 0.5 s, the appear animation).
  void Settle() { Run(1.0); }

  // The page_changed events written so far, as "FROM>TO".
  std::vector<std::string> PageChanges() const {
    std::vector<std::string> out;
    std::fflush(nullptr);
    std::ifstream in(tracePath);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      const auto j = nlohmann::json::parse(line);
      if (j.value("event", "") == "page_changed")
        out.push_back(j.value("from", "") + ">" + j.value("to", ""));
    }
    return out;
  }
};

}  // namespace menu_test
