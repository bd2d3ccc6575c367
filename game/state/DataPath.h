#pragma once
// Where the game's authored data files live.
#include <string>

// The path of `file` (a plain name such as "missions.json") in the data folder:
//   1. $ASH_DATA_DIR when set and not empty;
//   2. else the first "data" folder holding missions.json found from the executable's folder
//      upwards (so a build tree inside the source tree finds the source's data);
//   3. else the source tree's "data" folder this build was made from, when it still holds
//      missions.json (a build tree anywhere else finds it too);
//   4. else "./data".
std::string DataPath(const std::string& file);
