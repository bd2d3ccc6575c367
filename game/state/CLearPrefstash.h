#pragma once
// The settings page's "clear data" button: wipes the whole preference store, so the next start
// behaves as a fresh install. Nothing but that button calls it.
#include "engine/core/object.h"

class CLearPrefstash : public ash::Component {
 public:
  void ClearData();
};
