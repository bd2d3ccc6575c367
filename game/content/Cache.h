#pragma once
// Where generated content (clips, navigation meshes) is kept between runs of the game.
#include <string>

namespace ash::content {

// The running program's linker build id, as hex; empty when it was linked without one.
std::string BuildId();

// $XDG_CACHE_HOME/ashgrave (else ~/.cache/ashgrave) /build-<build id>: a directory of this build's
// own, so that nothing an older build generated is ever read back. Each start marks it used;
// directories of other builds next to it are removed once unused for a day, and beyond the six
// most recently used (the cache does not grow with every rebuild, and builds that run side by
// side, such as a test build and the game, do not remove each other's). Empty when there is no
// home, no build id, or the directory cannot be made: then nothing is cached.
std::string BuildCacheDirectory();

}  // namespace ash::content
