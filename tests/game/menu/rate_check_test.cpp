// The rate check: the first-run date under "sysString", the two-day threshold and stored dates
// that are missing or damaged.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/menu/LocalDateTime.h"
#include "game/state/Utility.h"
#include "tests/game/menu/menu_world.h"

using ash::PlayerPrefs;
using menu_test::MenuWorld;

namespace {

// 2026-06-01 12:00 local, as ticks.
constexpr int64_t kNow = 639'159'120'000'000'000;
constexpr int64_t kHour = LocalDateTime::kTicksPerHour;

// A menu with a hidden rate panel, run past the check's 0.05 s wait. `prepare` sets the store.
template <class Prepare>
ash::GameObject* RunMenu(MenuWorld& m, Prepare prepare) {
  LocalDateTime::clockOverride = [] { return kNow; };
  prepare();
  ash::GameObject* panel = nullptr;
  m.Start(false, [&](MenuWorld& mw) {
    panel = &mw.sim.w().CreateObject("RatePanel", &mw.canvas->transform());
    panel->SetActive(false);
    mw.ui->ratePanel = panel->self();
  });
  m.Run(0.1);
  LocalDateTime::clockOverride = nullptr;
  return panel;
}

std::string Stored() { return PlayerPrefs::GetString("sysString", ""); }

TEST(RateCheck, FirstRunStoresTheLocalDateAndRaisesTheFlag) {
  MenuWorld m;
  ash::GameObject* panel = RunMenu(m, [] {});
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Firsttime, 0), 1);
  EXPECT_EQ(LocalDateTime::FromBinaryText(Stored()), kNow);
  EXPECT_EQ(Stored().front(), '-') << "the local-kind flag sits in the sign bit";
  EXPECT_FALSE(panel->activeSelf());
}

TEST(RateCheck, PromptOpensOnceTwoWholeDaysHavePassed) {
  struct Case {
    int64_t ago;
    bool opens;
  };
  for (const Case c : {Case{48 * kHour - 1, false}, Case{48 * kHour, true}, Case{30 * 24 * kHour, true},
                       Case{-5 * 24 * kHour, false}}) {
    SCOPED_TRACE(c.ago / kHour);
    MenuWorld m;
    ash::GameObject* panel = RunMenu(m, [&] {
      PlayerPrefs::SetInt(Utility::Firsttime, 1);
      PlayerPrefs::SetString("sysString", LocalDateTime::ToBinaryText(kNow - c.ago));
    });
    EXPECT_EQ(panel->activeSelf(), c.opens);
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::Firsttime, 0), c.opens ? 2 : 1);
  }
}

TEST(RateCheck, MissingOrDamagedDateStartsTheWaitAgain) {
  // Missing, not a number, trailing junk, kind bits 11, too long, past the last date.
  for (const char* stored : {"", "soon", "12abc", "-1", "99999999999999999999999", "3155378976000000000"}) {
    SCOPED_TRACE(stored);
    MenuWorld m;
    ash::GameObject* panel = RunMenu(m, [&] {
      PlayerPrefs::SetInt(Utility::Firsttime, 1);
      if (*stored) PlayerPrefs::SetString("sysString", stored);
    });
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(Utility::Firsttime, 0), 1);
    EXPECT_EQ(LocalDateTime::FromBinaryText(Stored()), kNow) << "the date is written afresh";
  }
}

TEST(RateCheck, PromptAlreadyShownStaysShut) {
  MenuWorld m;
  ash::GameObject* panel = RunMenu(m, [] {
    PlayerPrefs::SetInt(Utility::Firsttime, 2);
    PlayerPrefs::SetString("sysString", LocalDateTime::ToBinaryText(0));
  });
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Stored(), LocalDateTime::ToBinaryText(0));
}

TEST(LocalDateTimeText, RoundTripsAndRefusesWhatIsNotADate) {
  for (int64_t ticks : {int64_t(0), kNow, LocalDateTime::kMaxTicks})
    EXPECT_EQ(LocalDateTime::FromBinaryText(LocalDateTime::ToBinaryText(ticks)), ticks);
  // Kinds 0 (unspecified) and 1 (universal) read as their ticks; 11 is no kind.
  EXPECT_EQ(LocalDateTime::FromBinaryText(std::to_string(kNow)), kNow);
  EXPECT_EQ(LocalDateTime::FromBinaryText(std::to_string(kNow | int64_t(0x4000'0000'0000'0000))), kNow);
  for (const char* bad : {"", " 1", "1 ", "+", "0x10", "-1", "3155378976000000000"})
    EXPECT_FALSE(LocalDateTime::FromBinaryText(bad)) << bad;
  // The wall clock gives a date after 2020.
  LocalDateTime::clockOverride = nullptr;
  EXPECT_GT(LocalDateTime::NowTicks(), 637'134'336'000'000'000);
}

}  // namespace
