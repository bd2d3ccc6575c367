#pragma once
// A marker without behaviour.
#include "engine/core/world.h"

class DemoProjectile : public ash::Component {};
