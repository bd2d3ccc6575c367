// The SDL device output: opens on the dummy driver, pulls from the mixer, fails cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_output.h"

using namespace ash;

namespace {

AudioClipPtr Beep() {
  auto c = std::make_shared<AudioClip>();
  c->samples.assign(48000, 0.1f);
  return c;
}

TEST(AudioOutput, DummyDevicePullsTheMixAndStopsWithTheWorld) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  VirtualClock clock;
  auto world = std::make_unique<World>(clock);
  std::string error;
  ASSERT_TRUE(StartAudioOutput(*world, &error)) << error;
  EXPECT_TRUE(AudioOutputRunning());
  EXPECT_EQ(AudioOutputRate(), 48000);

  auto* s = world->CreateObject("src").AddComponent<AudioSource>();
  s->clip = Beep();
  s->Play();
  AudioSystem& sys = AudioSystem::Of(*world);
  bool pulled = false;
  for (int i = 0; i < 600 && !pulled; ++i) {  // up to 3 s on a busy machine
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pulled = sys.voiceCount() == 1;
  }
  EXPECT_TRUE(pulled) << "the device callback started the voice";

  world.reset();  // the world goes first: its audio system closes the device
  EXPECT_FALSE(AudioOutputRunning());
  StopAudioOutput();  // harmless when nothing runs
}

TEST(AudioOutput, MissingDriverReportsAndTheGameGoesOn) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  VirtualClock clock;
  World world(clock);
  std::string error;
  EXPECT_FALSE(StartAudioOutput(world, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(AudioOutputRunning());
  auto* s = world.CreateObject("src").AddComponent<AudioSource>();
  s->clip = Beep();
  s->Play();
  world.RunFor(0.5);
  EXPECT_TRUE(s->isPlaying()) << "the model keeps time without a device";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
