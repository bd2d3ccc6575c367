#pragma once
// Lifts the online menu's connect button above the banner when it first runs: the ads layer's
// banner height goes to the online lobby (MenuManager.DynamicButtonChanged, reached through the
// hook the lobby sets on AdMob while it exists).
#include "engine/core/world.h"
#include "game/ads/AdMob.h"

class ButtonSetPosition : public ash::Component {
 public:
  void Start() override {
    if (AdMob::instance && AdMob::dynamicButtonChanged) AdMob::dynamicButtonChanged(AdMob::instance->adsizeofbanner);
  }
};
