/*
 * Keeps one inventory's items and unit counts and moves units between them. AddItem gives a unit
 * bank its full load without touching the counts; DeductFromBank then drains it, and RefillBank
 * tops it up through RemoveUnits. Types are matched by name, so separate type objects with the
 * same name share one count.
 */
#include "kits/fps/inventory.h"

#include <algorithm>

#include "engine/core/log.h"
#include "kits/fps/weapons.h"

namespace ash::fps {

void Inventory::Awake() {
  for (const StartItem& s : startItems) AddItem(s.type, s.id);
  for (const StartUnits& s : startUnits) AddUnits(s.type, s.count);
}

Item* Inventory::AddItem(const ItemTypePtr& type, int id) {
  if (!type) {
    log::warn("inventory on '{}': AddItem without an item type; ignored", gameObject().name);
    return nullptr;
  }
  Item item;
  item.type = type;
  item.id = id;
  item.bankCount = type->isUnitBank() ? type->bankCapacity : 0;
  items_.push_back(std::move(item));
  return &items_.back();
}

bool Inventory::RemoveItem(const ItemType& type, int id) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [&](const Item& i) { return i.type->name == type.name && i.id == id; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

Item* Inventory::FindItem(const ItemType& type) {
  for (Item& i : items_)
    if (i.type->name == type.name) return &i;
  return nullptr;
}

int Inventory::GetItemCount(const ItemType& type) const {
  return int(std::count_if(items_.begin(), items_.end(), [&](const Item& i) { return i.type->name == type.name; }));
}

int Inventory::AddUnits(const UnitTypePtr& type, int count) {
  if (!type || count <= 0) return 0;
  Units& u = units_[type->name];
  if (!u.type) u.type = type;
  int room = count;
  // With capacity 100 and 90 held, a request for 30 adds 10. The lower bound of 0 keeps a count
  // already above the capacity from being reduced.
  if (type->capacity >= 0) room = std::clamp(type->capacity - u.count, 0, count);
  u.count += room;
  return room;
}

int Inventory::RemoveUnits(const UnitType& type, int count) {
  auto it = units_.find(type.name);
  if (it == units_.end() || count <= 0) return 0;
  const int taken = std::min(count, it->second.count);
  it->second.count -= taken;
  return taken;
}

int Inventory::GetUnitCount(const UnitType& type) const {
  auto it = units_.find(type.name);
  return it == units_.end() ? 0 : it->second.count;
}

bool Inventory::DeductFromBank(Item& item, int count) {
  if (!item.type->isUnitBank() || count < 0 || item.bankCount < count) return false;
  const bool wasLoaded = item.bankCount > 0;
  item.bankCount -= count;
  // wasLoaded limits the event to the deduction that reaches zero; taking 0 from an empty bank
  // does not raise it again.
  if (wasLoaded && item.bankCount == 0 && item.type->removeWhenDepleted) {
    const WeaponHandler* h = gameObject().GetComponent<WeaponHandler>();
    currentWeaponDepleted.Invoke(h ? h->currentWeapon() : 0);
  }
  return true;
}

int Inventory::RefillBank(Item& item) {
  if (!item.type->isUnitBank()) return 0;
  // A 30-unit bank holding 12 wants 18; with 10 spare it gets 10 and ends at 22.
  const int want = std::max(0, item.type->bankCapacity - item.bankCount);
  const int got = RemoveUnits(*item.type->unitType, want);
  item.bankCount += got;
  return got;
}

}  // namespace ash::fps
