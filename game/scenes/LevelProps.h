#pragma once
// The mission streets' dressing: the looks of the train and the crates (their colliders stay as
// the street builds them) and, per mission, props that are drawn only. No prop has a collider,
// a physics layer, a navigation area or a random draw from the world's generator, so the
// simulation and the navigation mesh are the same with or without them. Tall props stand where
// the dead do not walk (within 2 m of the buildings, behind the set piece, on the roofs); flat
// debris may lie anywhere. Meshes are combined per group (a few draws per street) and made anew
// with each street (nothing is kept between levels).
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace level_props {

struct Palette {
  ash::Color ground, wall, accent;
};

// Mission 1's flat wagons under the "TrainDeck" solid (26 x 1.926 x 3.4 m) and its three
// "Container" solids (5 x 2.4 x 2.4 m): wheels, bogies, buffers; the middle box as a coach with
// lit windows, the others as ribbed containers.
void DressTrain(ash::GameObject& deck, const std::vector<ash::GameObject*>& containers, const ash::Color& accent);
// A 1.2 m "Crate" solid as a braced plank crate; `n` varies the wood.
void DressCrate(ash::GameObject& crate, int n);
// Mission `mission`'s props (1 station, 2 yard, 3 rooftops, 4 stairs, 5 graves) under `env`,
// plus the lamp posts under the street lamps at (-12.5, 4, 12) and (12.5, 4, 28).
void AddProps(ash::World& w, ash::GameObject& env, int mission, const Palette& palette);

}  // namespace level_props
