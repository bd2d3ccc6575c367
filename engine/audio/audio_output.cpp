#include "engine/audio/audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace ash {

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // ~21 ms: latency versus callback overhead

struct Output {
  SDL_AudioDeviceID device = 0;
  AudioSystem* system = nullptr;
  int rate = 0;
};
Output g_output;           // touched on the game thread only
std::mutex g_outputMutex;  // serialises Start/Stop

void Callback(void* userdata, Uint8* stream, int len) {
  auto* system = static_cast<AudioSystem*>(userdata);
  const int frames = len / int(sizeof(float) * kChannels);
  system->MixInto(reinterpret_cast<float*>(stream), frames, g_output.rate);
}

void StopLocked() {
  if (!g_output.device) return;
  // Closing waits for a running callback to return.
  SDL_CloseAudioDevice(g_output.device);
  if (g_output.system) g_output.system->attachedOutput = nullptr;
  g_output = Output{};
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// While it lives, the process's stderr goes to /dev/null. The sound libraries SDL loads write
// their own lines there while they probe for a device (on a machine without sound, ALSA prints
// eight); what went wrong reaches the game through SDL_GetError and is logged once instead.
// Only used at start-up, on the game thread, before anything else runs.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool StartAudioOutput(World& world, std::string* error) {
  std::lock_guard lock(g_outputMutex);
  StopLocked();
  auto fail = [&](const std::string& what) {
    log::warn("no sound ({}); the game runs silent. SDL_AUDIODRIVER=dummy skips the search for a device", what);
    if (error) *error = what;
    return false;
  };
  int started = 0;
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO);
  }
  if (started != 0) return fail(std::string("no audio driver: ") + SDL_GetError());

  AudioSystem& system = AudioSystem::Of(world);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = Callback;
  want.userdata = &system;
  SDL_AudioSpec have{};
  // Rate, format and channels are fixed; SDL converts when the hardware runs otherwise.
  SDL_AudioDeviceID device = 0;
  {
    QuietStderr quiet;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (device == 0) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("cannot open the audio device: " + why);
  }
  g_output.device = device;
  g_output.system = &system;
  g_output.rate = have.freq > 0 ? have.freq : kRate;
  system.attachedOutput = &g_output;
  SDL_PauseAudioDevice(device, 0);
  log::info("audio: '{}' driver, {} Hz, {} frames per buffer", SDL_GetCurrentAudioDriver(), g_output.rate,
            int(have.samples));
  return true;
}

void StopAudioOutput() {
  std::lock_guard lock(g_outputMutex);
  StopLocked();
}

bool AudioOutputRunning() {
  std::lock_guard lock(g_outputMutex);
  return g_output.device != 0;
}

int AudioOutputRate() {
  std::lock_guard lock(g_outputMutex);
  return g_output.rate;
}

}  // namespace ash
