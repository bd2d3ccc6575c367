#pragma once
// The game's sounds and music, made in code at start-up and found by name (the names are listed
// in game/content/README.md). Every clip is 48 kHz; effects are mono, music is stereo and loops
// seamlessly. Generation is deterministic: the same build makes the same samples every run.
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace ash::content {

// The clip registered under `name`; generates every clip on first use. An unknown name gets
// an empty clip (no samples, plays as silence) and a log line naming it.
const AudioClipPtr& Clip(const std::string& name);
bool HasClip(const std::string& name);
// Every registered name: effects first, then music.
std::vector<std::string> ClipNames();
// Whether the clip is made to loop (the flamethrower and the music).
bool IsLoopClip(const std::string& name);

// Generates every clip now (call at start-up to keep the first frame of play smooth).
// Returns the seconds it took; later calls return 0 at once.
double PrepareClips();
// Renders a fresh copy of one clip, bypassing the registry (tests, tools); null when unknown.
AudioClipPtr GenerateClip(const std::string& name);
// Renders every clip afresh the way start-up does, and drops them (benchmarks); returns the count.
size_t GenerateAllClips();

}  // namespace ash::content
