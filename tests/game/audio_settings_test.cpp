// The music and sound switches: stored at once, applied to the mixer, restored at the next start.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "game/levelplay/AUDIOCONTROLLER.h"
#include "game/levelplay/InstantiateEnv.h"
#include "game/scenes/Scenes.h"
#include "game/state/Utility.h"
#include "tests/game/sim_world.h"

using namespace ash;

namespace {

// Drives the music and sound switches through a simulated world and checks each change in two
// places: the decibel value the mixer reports and the stored preference. The scene helper sets up
// the mixer, loads a scene and runs a frame, so it has to come before any use of
// AUDIOCONTROLLER::instance, and again after a relaunch. The last test covers InstantiateEnv,
// whose object appears a little after its first frame.
float Db(World& w, const char* param) {
  // Starts at a value no assertion expects, so a failed read cannot pass for 0 or -80 dB.
  float v = 123;
  EXPECT_TRUE(AudioSystem::Of(w).mixer.GetFloat(param, v));
  return v;
}

void LoadAudioScene(World& w) {
  SetupGameMixer(AudioSystem::Of(w).mixer);
  w.scenes.Register("S", [](World& w, Scene&) { AddAudioController(w); });
  w.scenes.LoadScene("S");
  w.ApplyPendingLoads();
  w.Frame();  // Start
}

TEST(AudioSettings, FreshInstallTogglePersistsAcrossRestart) {
  test::SimWorld sim;
  LoadAudioScene(sim.w());
  EXPECT_EQ(Db(sim.w(), "musicVol"), 0.0f);
  EXPECT_EQ(Db(sim.w(), "sfxVol"), 0.0f);
  // The fallback of -1 tells a stored 1 from a missing key: the first start has to write the
  // defaults itself.
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Music, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Sound, -1), 1);

  AUDIOCONTROLLER::instance->ChangeMusicStatus();
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Music, -1), 0);
  EXPECT_EQ(Db(sim.w(), "musicVol"), -80.0f);
  EXPECT_EQ(Db(sim.w(), "sfxVol"), 0.0f);

  // The preferences outlive this but the scene does not, so it is loaded again and sim.w() asked
  // for afresh.
  sim.Relaunch();
  LoadAudioScene(sim.w());
  EXPECT_EQ(AUDIOCONTROLLER::instance->MusicBool(), 0);
  EXPECT_EQ(Db(sim.w(), "musicVol"), -80.0f) << "music stays off after a restart";
  AUDIOCONTROLLER::instance->ChangeMusicStatus();
  AUDIOCONTROLLER::instance->ChangeSfxStatus();
  EXPECT_EQ(Db(sim.w(), "musicVol"), 0.0f);
  EXPECT_EQ(Db(sim.w(), "sfxVol"), -80.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Sound, -1), 0);
}

TEST(AudioSettings, DuplicateControllerRemovesItselfAndChangesNothing) {
  test::SimWorld sim;
  LoadAudioScene(sim.w());
  AUDIOCONTROLLER* first = AUDIOCONTROLLER::instance.get();
  // Sound goes off first, so a second controller that applied the defaults would show up as 0 dB
  // or a stored 1.
  first->ChangeSfxStatus();
  sim.w().scenes.LoadScene("S");  // the scene brings a second controller
  sim.Run(0.2);
  EXPECT_EQ(AUDIOCONTROLLER::instance.get(), first);
  EXPECT_EQ(sim.w().FindObjectsOfType<AUDIOCONTROLLER>().size(), 1u);
  EXPECT_EQ(Db(sim.w(), "sfxVol"), -80.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(Utility::Sound, -1), 0);
}

TEST(Environment, CreatedFromTheResourceShortlyAfterStart) {
  test::SimWorld sim;
  World& w = sim.w();
  w.resources.Register(Template{"Environment_MAinBg", [](GameObject& root) { root.name = "EnvRoot"; }});
  w.scenes.Register("S", [](World& w, Scene&) { w.CreateObject("env").AddComponent<InstantiateEnv>(); });
  w.scenes.LoadScene("S");
  w.ApplyPendingLoads();
  w.Frame();
  EXPECT_EQ(w.Find("EnvRoot"), nullptr);
  sim.Run(0.1);
  EXPECT_NE(w.Find("EnvRoot"), nullptr);
}

}  // namespace
