#pragma once
// Kept for scenes that carry it: every value is written to the preference store the moment it
// changes, so there is nothing to save. The most recently created one is `instance` (no
// duplicate check).
#include "engine/core/object.h"

class SaveAndLoad : public ash::Component {
 public:
  static inline ash::Ref<SaveAndLoad> instance;

  void Awake() override { instance = self<SaveAndLoad>(); }
  void SaveData() {}
};
