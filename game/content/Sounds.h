#pragma once
// The recipes of the game's sound effects and music loops, by clip name. The registry
// (Clips.h) renders them; tests and tools may render one directly.
#include <string>
#include <vector>

#include "game/content/Synth.h"

namespace ash::content {

struct SoundRecipe {
  const char* name;
  std::vector<float> (*render)(synth::Rng&);  // mono samples at synth::kRate
  float peak = 0.9f;  // (0, 1]: loud effects near full scale, small ones well under it
};
// Effects, in the order of the README's table.
const std::vector<SoundRecipe>& SoundRecipes();

struct MusicRecipe {
  const char* name;
  std::vector<float> (*render)(synth::Rng&);  // interleaved stereo at synth::kRate, loops seamlessly
};
const std::vector<MusicRecipe>& MusicRecipes();

}  // namespace ash::content
