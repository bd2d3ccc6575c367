#pragma once
// The rate prompt panel of the main menu, built hidden under `canvas`; the main menu shows it
// (UIManager::ratePanel). Objects: "RatePanel" (returned) with the stars "Star1Button" ..
// "Star5Button" and "RateBackButton"; inside it the hidden form "SendMailPanel" with the text
// field "FeedbackInputField", "SendButton" and "MailBackButton". Its RateApp sits on "RateApp",
// beside the panel, which stays active.
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/scenes/UiBuild.h"

ash::GameObject& BuildRatePanel(ash::World& w, ash::GameObject& canvas);

// A "ShareButton" under `parent` at `place`: a press shares a screenshot of the screen with the
// game's text (ShareFile, on the button's own object).
ash::Button& BuildShareButton(ash::World& w, ash::GameObject& parent, const ui::Place& place);
