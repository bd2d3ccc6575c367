/*
 * Adds a fixed turn in Update with no frame-time factor: 2 degrees per frame at 60 frames a second
 * makes 120 degrees a second.
 */
#include "game/weapons/RotateAtAnyAxis.h"

void RotateAtAnyAxis::Update() { transform().Rotate(axisDummy); }
