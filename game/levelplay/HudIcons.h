#pragma once
// The level HUD's pictures, painted in code: the weapon slots' faces, the grenade and health-kit
// faces, a head per zombie kind for the kill counters, the hit marker and the damage-direction
// arcs. Each is made once per process on first use and shared by every level after it (about
// half a megabyte in all, as much again on the GPU); the HUD tints them, never writes to them.
// The pixels are painted when the renderer first uploads a picture (Texture2D::Ready), so a
// headless run paints none of them.
#include <vector>

#include "engine/ui/texture.h"

namespace hud_icons {

// Slot faces (the weapon buttons' own image): 128x80 over a dark translucent plate: the slot's
// name goes in the top 18 rows, the picture between rows 18 and 58, the ammunition below.
constexpr int kSlotWidth = 128, kSlotHeight = 80;
const ash::TexturePtr& WeaponFace(int weaponType);  // MissionController::WeaponType; others: a plain plate
std::vector<ash::TexturePtr> WeaponFaces();          // index = WeaponType (the level's `weaponimage`)
const ash::TexturePtr& GrenadeFace();
const ash::TexturePtr& MedkitFace();                 // 104x80
// The current slot's highlight: a white rounded frame 4 pixels wide, 138x90 (a slot and 5 around).
constexpr int kFrameWidth = 138, kFrameHeight = 90;
const ash::TexturePtr& SlotFrame();

// A 32x32 head per MissionController::ZombieType (a kind outside the ten gets the first one).
const ash::TexturePtr& ZombieHead(int kind);

// 48x48, white: four strokes around an open centre (the crosshair shows through).
const ash::TexturePtr& HitMarker();

// The red arc the HUD shows on the screen edge toward an attacker, brightest at the edge.
// Edges: 0 top, 1 right, 2 bottom, 3 left. Top and bottom are 256x48, left and right 48x256.
enum Edge { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };
const ash::TexturePtr& DamageArc(int edge);

}  // namespace hud_icons
