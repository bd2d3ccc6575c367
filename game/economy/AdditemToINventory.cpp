/*
 * Start finds the inventory on the same object and keeps a reference; RemoveItemtoinventory,
 * despite its name, adds an item through it.
 */
#include "game/economy/AdditemToINventory.h"

#include "engine/core/log.h"

void AdditemToINventory::Start() {
  if (auto* inv = gameObject().GetComponent<ash::fps::Inventory>()) m_Inventory = inv->self<ash::fps::Inventory>();
}

void AdditemToINventory::RemoveItemtoinventory() {
  ash::fps::Inventory* inv = m_Inventory.get();
  if (!inv || !addutintbank) {
    ash::log::warn("AdditemToINventory: '{}' has no inventory or no item type to give", gameObject().name);
    return;
  }
  inv->AddItem(addutintbank);
}
