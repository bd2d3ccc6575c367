#include "game/economy/startequipment.h"
void startequipment::OnEnable() {}
