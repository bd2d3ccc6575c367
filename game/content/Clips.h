#pragma once
// The game's sounds and music, made in code at start-up (or read back from the cache of an earlier
// run of the same build) and found by name (the names are listed in game/content/README.md).
// Every clip is 48 kHz with 16-bit samples (AudioClip::samples16); effects are mono, music is
// stereo and loops seamlessly. Generation is deterministic: the same build makes the same samples
// every run.
#include <map>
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

// Where clips are kept between runs (one file, clips.bin); empty, the default, keeps none. Give it
// a directory of this build's own (BuildCacheDirectory in Cache.h): the file is checked for
// damage and for the set of names, not against the recipes. Takes effect only before the first
// clip is asked for.
void SetCacheDirectory(const std::string& dir);

// Generates every clip now (call at start-up to keep the first frame of play smooth).
// Returns the seconds it took; later calls return 0 at once.
double PrepareClips();
// Every clip the way the registry gets them with `cacheDir` as its cache (read back from the
// file, or rendered and the file written), bypassing the registry (tests, tools). `fromCache`
// tells which it was.
std::map<std::string, AudioClipPtr> LoadClips(const std::string& cacheDir, bool* fromCache = nullptr);
// Renders a fresh copy of one clip, bypassing the registry (tests, tools); null when unknown.
AudioClipPtr GenerateClip(const std::string& name);
// Renders every clip afresh the way start-up does, and drops them (benchmarks); returns the count.
size_t GenerateAllClips();

}  // namespace ash::content
