#include "game/weapons/TouchCam.h"

#include "engine/platform/input.h"

using namespace ash;

void TouchCam::Update() {
  // The primary pointer: the mouse's left button or the first finger.
  if (!Input::GetMouseButton(0) && Input::touchCount() == 0) return;
  ApplyDrag(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
}

void TouchCam::ApplyDrag(float mouseX, float mouseY) {
  transform().Rotate(Vec3(-mouseY * speed, mouseX * speed, 0));
  const Vec3 e = transform().eulerAngles();
  X = e.x;
  Y = e.y;
  // A drag past the vertical leaves roll behind; looking never tilts the horizon.
  transform().SetEulerAngles(Vec3(X, Y, 0));
}
