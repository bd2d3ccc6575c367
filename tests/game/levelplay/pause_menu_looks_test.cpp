// The level scene's pause menu: the MUSIC and SOUND buttons wear the on or off look of what they
// switch, from the start and after every press.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/Gameplay.h"
#include "game/scenes/Scenes.h"
#include "tests/game/sim_world.h"

namespace {

TEST(PauseMenuLooks, MusicAndSoundButtonsShowOnAndOff) {
  ash::test::SimWorld sim;
  AddAudioController(sim.w());
  BuildLevelScene(sim.w(), 1);
  sim.w().Frame();
  Gameplay* gp = Gameplay::instance.get();
  ASSERT_TRUE(gp);
  ASSERT_EQ(gp->imagebuttons.size(), 2u) << "[0] off look, [1] on look";
  ASSERT_NE(gp->imagebuttons[0], gp->imagebuttons[1]);
  ASSERT_TRUE(gp->musicbutton && gp->sfxButton);
  auto look = [&](const char* name) {
    const ash::Ref<ash::Button>& b = std::string(name) == "Music" ? gp->musicbutton : gp->sfxButton;
    ash::Image* image = b->gameObject().GetComponent<ash::Image>();
    return image ? image->sprite : nullptr;
  };
  EXPECT_EQ(look("Music"), gp->imagebuttons[1]);
  EXPECT_EQ(look("Sound"), gp->imagebuttons[1]);

  gp->ChangeMusicState();
  EXPECT_EQ(look("Music"), gp->imagebuttons[0]);
  EXPECT_EQ(look("Sound"), gp->imagebuttons[1]);
  gp->ChangeSfxState();
  EXPECT_EQ(look("Sound"), gp->imagebuttons[0]);
  gp->ChangeMusicState();
  EXPECT_EQ(look("Music"), gp->imagebuttons[1]);
}

}  // namespace
