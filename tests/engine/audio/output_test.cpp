// The SDL device output: opens on the dummy driver, pulls from the mixer, fails cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_output.h"
#include "engine/core/log.h"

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

// What the process writes to stdout and stderr (the log included) while `fn` runs.
template <class Fn>
std::string OutputOf(Fn fn) {
  std::fflush(stdout);
  std::fflush(stderr);
  char path[] = "/tmp/ashgrave-output-XXXXXX";
  const int file = mkstemp(path);
  const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
  dup2(file, STDOUT_FILENO);
  dup2(file, STDERR_FILENO);
  fn();
  spdlog::default_logger()->flush();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  std::string text;
  lseek(file, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(file, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(file);
  unlink(path);
  return text;
}

// Without a sound device (or with one), searching for it through the real drivers prints nothing
// but the game's own single log line: the sound libraries' chatter is kept off the terminal.
TEST(AudioOutput, SearchingTheRealDriversPrintsAtMostOneLine) {
  for (const char* driver : {"alsa", "pulseaudio", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    VirtualClock clock;
    World world(clock);
    bool started = false;
    const std::string out = OutputOf([&] { started = StartAudioOutput(world); });
    StopAudioOutput();
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_LE(lines, 1u) << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    if (!started) {
      EXPECT_NE(out.find("no sound"), std::string::npos) << out;
    }
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
