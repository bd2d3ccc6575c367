#pragma once
// The drawn bodies of the zombie kinds: one combined mesh per model part, made in code once per
// kind and outfit on first use and shared by every zombie and corpse of that kind (never per
// instance). Render data only: the colliders, joints and animation pivots are the templates'
// (ZombieTemplates.cpp) and do not depend on anything here.
//
// Each mesh is in its part's own coordinates at model size 1 (the "Body" pivot scales it):
// humanoids stand about 1.8 m tall with the torso's centre 1.05 m up, the head's 1.62 m, the arm
// pivots at the shoulders (±0.33, 1.37) and the leg pivots at the hips (±0.13, 0.72); limbs hang
// along -y from their pivot. Dogs stand 0.7 m at the shoulder: torso centre 0.55 m up, head at
// (0, 0.72, 0.55), the four leg pivots at (±0.13, 0.42, ±0.35), the front pair in the arm slots.
#include <memory>

#include "engine/render/render.h"

struct ZombieBody {
  ash::MeshPtr torso, head, leftArm, rightArm, leftLeg, rightLeg;
  ash::MeshPtr eyes;   // drawn with `glow` (emissive)
  ash::MeshPtr veins;  // BossZommbie3's chest veins (the glow its throws pulse); null for the others
  ash::MaterialPtr skin;  // shared by the body parts (colours and surfaces are per vertex)
  ash::MaterialPtr glow;  // the eyes
};

// How many outfits (clothes and hair colourings) `kind` has, >= 1.
int ZombieOutfits(int kind);
// How finely a body is made. Coarse: the stand-in drawn for zombies far away (the same parts,
// pivots, sizes and colours with fewer round segments; see kCoarseBelowPixels). Shadow: the proxy
// drawn into the sun's shadow map only (the outline at a few segments per shape, without the
// parts too small for the map: eyes, teeth, fingers); its eyes mesh may be empty.
enum class BodyDetail { Full, Coarse, Shadow };
// The body of `kind` in outfit `outfit` (taken modulo ZombieOutfits) at `detail`. Made on the
// first call for each, from the main thread; the same object afterwards.
const ZombieBody& ZombieBodyOf(int kind, int outfit, BodyDetail detail = BodyDetail::Full);
// A part is drawn coarse where its bounding sphere spans fewer pixels of the screen's height than
// this (at 720 px: a head beyond about 8 m, a torso beyond about 20 m), where the fewer segments
// move its outline by about a pixel.
inline constexpr float kCoarseBelowPixels = 32;
