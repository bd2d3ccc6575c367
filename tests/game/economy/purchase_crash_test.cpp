// A purchase survives a crash whole or not at all: a child process buys grenades and health kits
// on a store file as fast as it can and is killed with SIGKILL at a random moment; the store it
// leaves always holds gold and items that add up to what it started with.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/economy/ShopController.h"
#include "game/state/Utility.h"

using ash::PlayerPrefs;

namespace {

constexpr int kStartGold = 400 * ShopController::kItemPrice;  // more than a child can spend

// The child: buys until killed (or until the gold runs out); never returns.
[[noreturn]] void BuyForever(const std::string& dir) {
  std::unique_ptr<ash::PrefsStore> store = ash::PrefsStore::Open(dir);
  if (!store) _exit(3);
  PlayerPrefs::Bind(store.get());
  ash::VirtualClock clock{1.0 / 60.0};
  ash::World world(clock);
  auto* shop = world.CreateObject("ShopController").AddComponent<ShopController>();
  for (int i = 0; PlayerPrefs::GetInt(Utility::GOLD, 0) >= ShopController::kItemPrice; ++i)
    i % 2 ? shop->BuyHealthKit() : shop->BuyGranade();
  _exit(0);
}

TEST(PurchaseCrash, GoldAndItemsAlwaysAddUpAfterAKill) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ash_purchase_crash_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> delayUs(2'000, 60'000);
  int killedMidway = 0;
  for (int trial = 0; trial < 12; ++trial) {
    std::filesystem::remove_all(dir);
    {
      auto store = ash::PrefsStore::Open(dir.string());
      ASSERT_TRUE(store);
      store->SetInt(Utility::GOLD, kStartGold);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) BuyForever(dir.string());
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) ++killedMidway;

    auto store = ash::PrefsStore::Open(dir.string());
    ASSERT_TRUE(store) << "trial " << trial;
    const int gold = store->GetInt(Utility::GOLD, -1);
    const int items = store->GetInt(Utility::GRANADE, 0) + store->GetInt(Utility::HEALTHKIT, 0);
    EXPECT_EQ(gold + items * ShopController::kItemPrice, kStartGold)
        << "trial " << trial << ": gold " << gold << ", items " << items;
    const int grenades = store->GetInt(Utility::GRANADE, 0), kits = store->GetInt(Utility::HEALTHKIT, 0);
    EXPECT_TRUE(grenades == kits || grenades == kits + 1) << "purchases alternate; trial " << trial;
  }
  EXPECT_GT(killedMidway, 0) << "no child was killed while buying: the trial proves nothing";
  std::filesystem::remove_all(dir);
}

}  // namespace
