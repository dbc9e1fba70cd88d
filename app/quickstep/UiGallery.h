#pragma once
// Development scenes that put the HUD and the continue screen over the arena, to look at them in the window:
//   quickstep --scene UiGallery.Hud | UiGallery.Continue | UiGallery.Skip | UiGallery.GameOver
// They keep their save data in a scratch directory, so the player's own coins are never touched.
namespace qs::app {
void RegisterUiGalleryScenes();
}
