// The economy pages of the main menu (being built: empty pages for now).
#include "game/scenes/EconomyPages.h"

PageObjects BuildEquipmentPage(ash::World&, ash::GameObject&) { return {}; }
PageObjects BuildWeaponPage(ash::World&, ash::GameObject&) { return {}; }
PageObjects BuildShopPage(ash::World&, ash::GameObject&) { return {}; }
PageObjects BuildQuestPage(ash::World&, ash::GameObject&) { return {}; }
void BuildLevelShopContents(ash::World&, ash::GameObject&) {}
