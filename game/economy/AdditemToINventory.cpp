#include "game/economy/AdditemToINventory.h"
void AdditemToINventory::Start() {}
void AdditemToINventory::RemoveItemtoinventory() {}
