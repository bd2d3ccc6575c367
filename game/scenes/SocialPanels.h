#pragma once
// The rate prompt panel of the main menu: built hidden under `canvas`; the main menu shows it.
#include "engine/core/world.h"

ash::GameObject& BuildRatePanel(ash::World& w, ash::GameObject& canvas);
