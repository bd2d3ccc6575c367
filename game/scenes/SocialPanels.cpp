// The rate prompt panel (being built: an empty hidden panel for now).
#include "game/scenes/SocialPanels.h"

#include "game/scenes/UiBuild.h"

ash::GameObject& BuildRatePanel(ash::World& w, ash::GameObject& canvas) {
  ash::GameObject& panel = ui::Node(w, canvas, "RatePanel", ui::Place::Fill());
  panel.SetActive(false);
  return panel;
}
