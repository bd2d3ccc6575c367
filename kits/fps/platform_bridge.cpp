#include "kits/fps/platform_bridge.h"

#include <algorithm>

#include "engine/platform/input.h"
#include "engine/render/render.h"
#include "engine/ui/interface.h"
#include "kits/fps/kit.h"
#include "kits/fps/player.h"

namespace ash::fps {

void PlatformBridge::Input() {
  InputState& in = Kit::Of(world_).input;
  const Vec2 look(ash::Input::GetAxis("Mouse X"), ash::Input::GetAxis("Mouse Y"));
  if (look.x != 0 || look.y != 0) {
    in.lookDelta += look * pixelsPerAxisUnit;
    in.lookDragging = true;
    draggingSetHere_ = true;
  } else if (draggingSetHere_) {
    in.lookDragging = false;  // only undo what the mouse did; the touch pad manages its own
    draggingSetHere_ = false;
  }
  FeedLookPadTouches();
  // Buttons on the HUD set these too; devices only ever add to them.
  if (ash::Input::GetButton("Fire")) in.fireHeld = true;
  if (ash::Input::GetButtonUp("Fire")) in.fireHeld = false;
  if (ash::Input::GetButtonDown("Reload")) in.reloadPressed = true;
  if (ash::Input::GetButtonDown("Zoom")) in.zoomPressed = true;
  if (switchWeaponsFromKeys)
    for (int n = 1; n <= 3; ++n)
      if (ash::Input::GetButtonDown("Weapon" + std::to_string(n))) in.weaponPressed = n;
}

// Fingers (not the mouse, whose motion already looks, nor the gamepad cursor) that went down on a
// look pad drag the look for as long as they are held, wherever they move.
void PlatformBridge::FeedLookPadTouches() {
  InputState& in = Kit::Of(world_).input;
  std::vector<int> held;
  bool moved = false;
  for (int i = 0; i < ash::Input::touchCount(); ++i) {
    const Touch t = ash::Input::GetTouch(i);
    if (t.fingerId == ash::Input::kMousePointer || t.fingerId == ash::Input::kGamepadPointer) continue;
    if (t.phase == Touch::Phase::Canceled) continue;
    bool onPad = std::find(padFingers_.begin(), padFingers_.end(), t.fingerId) != padFingers_.end();
    if (!onPad && t.phase == Touch::Phase::Began) {
      if (Graphic* g = InterfaceSystem::Of(world_).RaycastTop(t.position))
        onPad = g->gameObject().GetComponentInParent<TouchLook>() != nullptr;
    }
    if (!onPad) continue;
    if (t.phase != Touch::Phase::Ended) held.push_back(t.fingerId);
    if (t.deltaPosition != Vec2(0)) {
      in.lookDelta += t.deltaPosition;
      moved = true;
    }
  }
  padFingers_ = std::move(held);
  if (moved) {
    in.lookDragging = true;
    padDragging_ = true;
  } else if (padDragging_) {
    if (!draggingSetHere_) in.lookDragging = false;  // a still or lifted finger drags no more
    padDragging_ = false;
  }
}

void PlatformBridge::Animate(float) {
  Camera* cam = Camera::main(world_);
  if (!cam) return;
  if (auto* fpCam = cam->gameObject().GetComponent<PlayerCamera>()) cam->fieldOfView = fpCam->fieldOfView;
}

}  // namespace ash::fps
