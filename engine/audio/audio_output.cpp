#include "engine/audio/audio_output.h"

#include <SDL.h>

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

}  // namespace

bool StartAudioOutput(World& world, std::string* error) {
  std::lock_guard lock(g_outputMutex);
  StopLocked();
  auto fail = [&](const std::string& what) {
    log::warn("audio: {}; the game runs silent", what);
    if (error) *error = what;
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no audio driver: ") + SDL_GetError());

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
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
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
