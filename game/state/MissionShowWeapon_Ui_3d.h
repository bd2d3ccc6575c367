#pragma once
// Marks the 3D weapon model shown on the mission pages; it has no behaviour.
#include "engine/core/object.h"

class MissionShowWeapon_Ui_3d : public ash::Component {};
