#pragma once
// A one-button top-up for level play: gives the player inventory on the same object one item
// of `addutintbank`.
#include "engine/core/world.h"
#include "kits/fps/inventory.h"

class AdditemToINventory : public ash::Component {
 public:
  ash::fps::ItemTypePtr addutintbank;

  void Start() override;
  // Gives one item of `addutintbank` to the inventory (bound to a button).
  void RemoveItemtoinventory();

 private:
  ash::Ref<ash::fps::Inventory> m_Inventory;
};
