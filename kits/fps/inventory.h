#pragma once
// The player's inventory: items (weapons, each gun with its magazine) and units (spare
// ammunition, grenades). Types are shared data and are told apart by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ash::fps {

// A kind of countable unit: "9mm", "Grenade".
struct UnitType {
  std::string name;
  int capacity = -1;  // most units the inventory holds; -1 unlimited
};
using UnitTypePtr = std::shared_ptr<const UnitType>;

// A kind of item. With a unit type and a bank capacity it is a unit bank (a gun's magazine):
// the item holds up to bankCapacity units, refilled from the inventory's units by reloading.
struct ItemType {
  std::string name;
  UnitTypePtr unitType;
  int bankCapacity = 0;
  // The magazine is discarded when a shot empties it: the inventory then reports the current
  // weapon as depleted (currentWeaponDepleted), so the game can switch weapons. The item stays.
  bool removeWhenDepleted = false;
  bool isUnitBank() const { return unitType && bankCapacity > 0; }
};
using ItemTypePtr = std::shared_ptr<const ItemType>;

struct Item {
  ItemTypePtr type;
  int id = 1;
  int bankCount = 0;  // units loaded; unit banks only
};

class Inventory : public Component {
 public:
  // Designer data given when the inventory wakes.
  struct StartItem {
    ItemTypePtr type;
    int id = 1;
  };
  struct StartUnits {
    UnitTypePtr type;
    int count = 0;
  };
  std::vector<StartItem> startItems;
  std::vector<StartUnits> startUnits;

  // Raised with the weapon handler's current weapon number when deducting a shot empties a
  // magazine whose type is removeWhenDepleted.
  Event<int> currentWeaponDepleted;

  void Awake() override;

  // A new unit bank starts full. Returns the new item (stable until the next AddItem/RemoveItem).
  Item* AddItem(const ItemTypePtr& type, int id = 1);
  bool RemoveItem(const ItemType& type, int id = 1);
  Item* FindItem(const ItemType& type);
  int GetItemCount(const ItemType& type) const;
  const std::vector<Item>& items() const { return items_; }

  // Returns how many were added (the type's capacity may refuse some). Negative counts add nothing.
  int AddUnits(const UnitTypePtr& type, int count);
  // Returns how many were removed (at most what is held).
  int RemoveUnits(const UnitType& type, int count);
  int GetUnitCount(const UnitType& type) const;

  // Takes `count` units out of the item's magazine; false (and nothing taken) when it holds fewer.
  bool DeductFromBank(Item& item, int count);
  // Tops the magazine up from the units; returns how many moved.
  int RefillBank(Item& item);

 private:
  std::vector<Item> items_;
  struct Units {
    UnitTypePtr type;
    int count = 0;
  };
  std::map<std::string, Units> units_;
};

}  // namespace ash::fps
