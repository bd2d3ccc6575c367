// One data-file reader fed arbitrary bytes: it must end in a value or a message, never crash,
// hang or recurse without bound; a message always names the source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/content/ZombieKinds.h"
#include "game/economy/GunScriptableTables.h"
#include "game/social/GameLinks.h"
#include "game/state/MissionCatalogue.h"
#include "game/tutorial/TutorialTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
#if defined(FUZZ_MISSIONS)
  const bool ok = bool(MissionCatalogue::Parse(text, "f.json", error));
#elif defined(FUZZ_WEAPONS)
  const bool ok = bool(GunScriptableTables::Parse(text, "f.json", error));
#elif defined(FUZZ_TUTORIAL)
  const bool ok = bool(TutorialTexts::Parse(text, "f.json", error));
#elif defined(FUZZ_LINKS)
  const bool ok = bool(GameLinks::Parse(text, "f.json", error));
#elif defined(FUZZ_ZOMBIES)
  const bool ok = bool(ZombieKinds::Parse(text, "f.json", error));
#else
#error "define the reader to fuzz"
#endif
  if (!ok && error.rfind("f.json: ", 0) != 0) __builtin_trap();  // a failure must say where
  return 0;
}
