// In a real window (skips without a display; CTest also runs it under xvfb-run): the economy
// pages are drawn as built. Set ASH_ECONOMY_SHOTS=<dir> to keep a PNG of each page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/frontend.h"
#include "engine/render/render_system.h"
#include "game/economy/QuestController.h"
#include "game/economy/ShopController.h"
#include "game/economy/WeaponSelectionController.h"
#include "game/scenes/EconomyPages.h"
#include "game/scenes/UiBuild.h"
#include "tests/game/economy/economy_world.h"

using ash::PlayerPrefs;

namespace {

using namespace ash;

struct Rgb {
  int r, g, b;
};

TEST(EconomyWindow, PagesDrawTheSelectedWeaponAndItsBars) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  economy_test::EconomyWorld e;
  e.Launch(0, 0, false);
  std::string error;
  std::unique_ptr<Frontend> frontend = CreateWindowFrontend(FrontendOptions{}, e.w(), &error);
  if (!frontend) GTEST_SKIP() << "no window: " << error;

  GameObject& canvas = ui::Canvas(e.w(), "MenuCanvas");
  ui::Panel(e.w(), canvas, "Backdrop", ui::Place::Fill(), Color{0.20f, 0.16f, 0.15f, 1});
  PageObjects pages[] = {BuildEquipmentPage(e.w(), canvas), BuildWeaponPage(e.w(), canvas),
                         BuildShopPage(e.w(), canvas), BuildQuestPage(e.w(), canvas)};
  ash::GameObject& levelShop = ui::Panel(e.w(), canvas, "ShopPage", ui::Place::Fill(), Color{0.04f, 0.04f, 0.05f, 0.96f}).gameObject();
  BuildLevelShopContents(e.w(), levelShop);
  levelShop.SetActive(false);
  const char* names[] = {"equipment", "weapon", "shop", "quest", "weapon_replace", "level_shop"};
  auto show = [&](int page) {
    for (int i = 0; i < 4; ++i)
      for (auto& o : pages[i]) o->SetActive(i == page);
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(frontend->PumpEvents());
      e.w().Frame();
      frontend->Present();
    }
  };
  Texture2D shot;
  auto capture = [&](int page) {
    ASSERT_TRUE(ScreenCapture::ReadScreen(e.w(), shot));
    if (const char* dir = std::getenv("ASH_ECONOMY_SHOTS"))
      WritePNG(std::string(dir) + "/" + names[page] + ".png", shot);
  };
  // Colour at a canvas point (1280x720 reference, top-left origin).
  auto at = [&](float x, float y) {
    const int px = int(x / 1280 * float(shot.width)), py = int(y / 720 * float(shot.height));
    const uint8_t* p = &shot.rgba[(size_t(py) * size_t(shot.width) + size_t(px)) * 4];
    return Rgb{p[0], p[1], p[2]};
  };

  frames(1);
  show(1);
  WeaponSelectionController::instance->EnableSelectedItem(2);
  WeaponSelectionController::instance->weaponcounter = 1;
  frames(30);  // the reveal swaps to the picture
  capture(1);
  // The damage bar of SMG-50 level 0 is filled to 0.1 (the test lists): its track's left end is
  // lit, its right end is not.
  ash::Image* bar = WeaponSelectionController::instance->damageobjcurrent.get();
  const Rect r = bar->rect()->CanvasRect();
  const Rgb left = at(r.x + r.width * 0.03f, r.y + r.height / 2), right = at(r.x + r.width * 0.9f, r.y + r.height / 2);
  EXPECT_GT(left.r, 150);
  EXPECT_LT(right.r, 60);

  // The replace panel over the page (weapon 4 owned, not in the loadout).
  PlayerPrefs::SetInt(Utility::WeaponStatusKey(4), MissionController::EQUIP);
  e.gm->GunUpdateValueInsert();
  WeaponSelectionController::instance->EnableSelectedItem(4);
  WeaponSelectionController::instance->weaponEquipping();
  frames(20);
  capture(4);
  show(-1);
  levelShop.SetActive(true);
  frames(3);
  capture(5);
  levelShop.SetActive(false);

  for (int page : {0, 2, 3}) {
    show(page);
    if (page == 3) QuestController::instance->StartQuest();
    frames(3);
    capture(page);
  }
  e.world.reset();
  frontend.reset();
}

}  // namespace
