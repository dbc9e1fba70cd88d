// quickstep_gallery: the game with its development scenes, to look at each screen alone (--scene UiGallery.*) and
// to walk through every screen for the layout check (--scene UiTour). It takes every flag of the game; it ships
// nowhere.
#include <optional>
#include <string>
#include <vector>

#include "app/gallery/UiGallery.h"
#include "app/gallery/UiTour.h"
#include "app/run/Game.h"
#include "app/quickstep/Services.h"

using namespace qs;

namespace {

constexpr const char* kCommandLines =
    "usage: quickstep_gallery --scene NAME [FLAGS]   the game opening one of its development scenes:\n"
    "         UiGallery.Hud, UiGallery.Continue, UiGallery.Skip, UiGallery.GameOver (the HUD widgets),\n"
    "         UiGallery.NewWeapon, UiGallery.NewWeaponBlast, UiGallery.NewSkin, UiGallery.NewEnemySkin,\n"
    "         UiGallery.SkinGauge (the unlock dialogs and the gauge), UiGallery.Settings, UiGallery.Consent,\n"
    "         UiGallery.Shop; UiTour (every screen in turn, each audited for its layout; closes itself)\n"
    "       or any of the game's scenes\n";

void RegisterDevelopmentScenes() {
    app::RegisterUiGalleryScenes();
    app::RegisterUiTourScene();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::Services services("quickstep_gallery", kCommandLines);
    if (std::optional<int> code = services.Start(args)) return *code;
    return app::PlayGame(services, {.registerScenes = RegisterDevelopmentScenes, .finished = app::UiTourFinished});
}
