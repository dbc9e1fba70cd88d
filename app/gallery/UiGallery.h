#pragma once
// Development scenes that put the HUD, the continue screen, the settings, the unlock dialogs and the shop over the
// arena or a backdrop, to look at them in the window:
//   quickstep_gallery --scene UiGallery.Hud | UiGallery.Continue | UiGallery.Skip | UiGallery.GameOver
//                             | UiGallery.Settings | UiGallery.Consent | UiGallery.Shop
//   quickstep_gallery --scene UiGallery.NewWeapon | UiGallery.NewWeaponBlast | UiGallery.NewSkin |
//   UiGallery.NewEnemySkin | UiGallery.SkinGauge
// They keep their save data in a scratch directory, so the player's own coins are never touched. The settings
// window is laid out as on a phone that can vibrate (the haptic switch shows; with --consent applies, the privacy
// button too); the consent dialog opens over the arena whatever the region.
namespace qs::app {
void RegisterUiGalleryScenes();
}
