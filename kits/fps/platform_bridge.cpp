#include "kits/fps/platform_bridge.h"

#include "engine/platform/input.h"
#include "engine/render/render.h"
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
  // Buttons on the HUD set these too; devices only ever add to them.
  if (ash::Input::GetButton("Fire")) in.fireHeld = true;
  if (ash::Input::GetButtonUp("Fire")) in.fireHeld = false;
  if (ash::Input::GetButtonDown("Reload")) in.reloadPressed = true;
  if (ash::Input::GetButtonDown("Zoom")) in.zoomPressed = true;
  if (switchWeaponsFromKeys)
    for (int n = 1; n <= 3; ++n)
      if (ash::Input::GetButtonDown("Weapon" + std::to_string(n))) in.weaponPressed = n;
}

void PlatformBridge::Animate(float) {
  Camera* cam = Camera::main(world_);
  if (!cam) return;
  if (auto* fpCam = cam->gameObject().GetComponent<PlayerCamera>()) cam->fieldOfView = fpCam->fieldOfView;
}

}  // namespace ash::fps
