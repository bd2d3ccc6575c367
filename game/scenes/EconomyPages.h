#pragma once
// Builders of the menu pages that carry the economy. Each makes its page under `canvas`, adds
// the page's controller and returns the page's objects: the list the main menu shows and hides
// for that page (UIManager's page lists).
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/texture.h"

using PageObjects = std::vector<ash::Ref<ash::GameObject>>;

PageObjects BuildEquipmentPage(ash::World& w, ash::GameObject& canvas);
PageObjects BuildWeaponPage(ash::World& w, ash::GameObject& canvas);
PageObjects BuildShopPage(ash::World& w, ash::GameObject& canvas);
PageObjects BuildQuestPage(ash::World& w, ash::GameObject& canvas);
// Fills the shop panel a level opens from its HUD with the purchases made during a level.
void BuildLevelShopContents(ash::World& w, ash::GameObject& shopPage);
// The currency marks of the menu: a gold coin or a cash note, 64x64 (made once, shared).
ash::TexturePtr CurrencyPicture(bool gold);
// A grenade or a health kit, 48x48 (made once, shared).
ash::TexturePtr ConsumablePicture(bool grenade);
