#pragma once
// A walk through every screen of the game and the room, for the layout check of the window tests:
//   quickstep_gallery --scene UiTour --width W --height H
// Each screen is opened through its own operations (the game's start screen, its bonus offer, the shoot control,
// the clear screen, the player-skin dialog, the game-over banner, the continue and skip offers, the weapon and
// enemy-skin dialogs, the settings window; the room, every category of its decoration panel and the three shop
// tabs), left a moment to settle, and audited from the UI layer's own layout: a line "ui-audit SCREEN ok", or one
// line per fault found. The save holds 99999 coins, the most the counter shows. The last line is
// "ui-audit done N" with N the number of faults, and the window then closes by itself.
namespace qs::app {
void RegisterUiTourScene();
// True once the walk has printed its last line.
bool UiTourFinished();
}  // namespace qs::app
