#pragma once
// The third step of a run: the game's scenes registered, the first one opened (or straight into the stage that
// --level, --stage or --bonus ask for), the trace, the bot, and the frames until the run ends.
namespace qs::app {

class Services;

// What a development program adds to the game: scenes of its own, registered after the game's, and when they are
// done (the window then closes by itself).
struct ExtraScenes {
    void (*registerScenes)() = nullptr;
    bool (*finished)() = nullptr;
};

// The run's exit code.
int PlayGame(Services& services, ExtraScenes extra = {});

}  // namespace qs::app
