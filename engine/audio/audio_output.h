#pragma once
// The sound device: an SDL audio device (48 kHz, float, stereo) whose callback pulls mixed sound
// from the world's AudioSystem. One output per process.
//
// Headless runs set SDL_AUDIODRIVER=dummy (the device exists, nothing is heard) or skip the
// output altogether; the audio model keeps time on the game clock either way.
#include <string>

#include "engine/core/world.h"

namespace ash {

// Opens the default device and starts pulling from `world`'s AudioSystem. On failure (no
// device, no driver) logs the reason, fills `error` when given and returns false: the game
// runs silent. Calling it again while an output runs restarts it on the new world.
bool StartAudioOutput(World& world, std::string* error = nullptr);
// Closes the device; after it returns the callback no longer runs. Safe to call when no output
// runs. Must be called before the world is destroyed (the world's AudioSystem does it itself
// when it goes first).
void StopAudioOutput();
bool AudioOutputRunning();
// The rate the device actually runs at (0 when no output runs).
int AudioOutputRate();

}  // namespace ash
