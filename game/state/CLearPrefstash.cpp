/*
 * Empties the whole preference store on request and logs it.
 */
#include "game/state/CLearPrefstash.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

void CLearPrefstash::ClearData() {
  ash::PlayerPrefs::DeleteAll();
  ash::log::info("preference store cleared");
}
