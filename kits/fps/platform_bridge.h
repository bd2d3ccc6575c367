#pragma once
// Feeds the kit from the platform: look axes, finger drags that began on a look pad (an interface
// element carrying a TouchLook) and the bound actions into Kit::input each frame, and the
// first-person camera's field of view into the rendering camera.
#include <vector>

#include "engine/core/world.h"

namespace ash::fps {

class PlatformBridge : public WorldSystem {
 public:
  explicit PlatformBridge(World& world) : world_(world) {}
  // Attaches the bridge once; safe to call again.
  static PlatformBridge& Of(World& w) { return w.GetOrAddSystem<PlatformBridge>(); }

  float pixelsPerAxisUnit = 10;  // "Mouse X"/"Mouse Y" are 0.1 units per pixel of motion
  bool switchWeaponsFromKeys = true;  // off where the game's HUD owns the weapon keys

  void Input() override;
  void Animate(float dt) override;

 private:
  void FeedLookPadTouches();
  World& world_;
  bool draggingSetHere_ = false;
  bool padDragging_ = false;
  std::vector<int> padFingers_;  // fingers whose press began on a look pad

};

}  // namespace ash::fps
