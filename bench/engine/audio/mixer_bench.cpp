// One device callback (1024 frames at 48 kHz, ~21 ms of sound) with many voices playing: the
// mixer must stay far below the callback period.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio.h"

namespace {

void BM_MixCallback(benchmark::State& state) {
  ash::VirtualClock clock;
  ash::World world(clock);
  auto& sys = ash::AudioSystem::Of(world);
  auto clip = std::make_shared<ash::AudioClip>();
  clip->samples.resize(48000);
  for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = 0.2f * std::sin(float(i) * 0.05f);
  world.CreateObject("ears").AddComponent<ash::AudioListener>();
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = world.CreateObject("src").AddComponent<ash::AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->pitch = 0.8f + 0.01f * float(i);  // resampled: the costly path
    s->spatialBlend = 1;
    s->transform().SetPosition({float(i % 7), 0, float(i % 11)});
    s->Play();
  }
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    sys.MixInto(out.data(), 1024, 48000);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = double(sys.voiceCount());
}
BENCHMARK(BM_MixCallback)->Arg(8)->Arg(32)->Arg(96)->Unit(benchmark::kMicrosecond);

}  // namespace
