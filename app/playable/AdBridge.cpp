#include "app/playable/AdBridge.h"

#include <emscripten.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Ref.h"
#include "game/core/IStageController.h"
#include "game/flow/GameController.h"

// The shell defines these on Module; a page without them (a bare test page) still plays.
// clang-format off
EM_JS(void, TellSliceEnd, (int cleared), {
    if (Module.qsSliceEnd) Module.qsSliceEnd(!!cleared);
});
EM_JS(void, TellHighlight, (), {
    if (Module.qsHighlight) Module.qsHighlight();
});
EM_JS(void, TellFirstFrame, (), {
    if (Module.qsFirstFrame) Module.qsFirstFrame();
});
// clang-format on

namespace qs::playable {

namespace {
AudioSystem* gAudio = nullptr;
Ref<GameController> gGame;
int gFrames = 0;
}  // namespace

void Install(AudioSystem& audio) {
    gAudio = &audio;
    audio.SetEffectsOn(false);
    audio.SetMusicOn(false);
}

void Follow(GameController& game) {
    gGame = RefOf(&game);
    game.OnSliceEndAsObservable().Subscribe([](bool cleared) { TellSliceEnd(cleared ? 1 : 0); }).AddTo(&game);
    // The end card's picture is the player's own last moment of action: a bullet escaped, or the hit.
    if (IStageController* stage = game.stageCtrl) {
        stage->OnPlayerAvoidAsObservable().Subscribe([](bool) { TellHighlight(); }).AddTo(&game);
        stage->OnGameOverAsObservable().Subscribe([] { TellHighlight(); }).AddTo(&game);
    }
}

void FrameShown() {
    if (++gFrames == 1) TellFirstFrame();
}

}  // namespace qs::playable

using namespace qs::playable;

extern "C" {

// Muted until the first touch, while the host's volume is 0, and while the ad is off screen.
EMSCRIPTEN_KEEPALIVE void qs_playable_set_muted(int muted) {
    if (!gAudio) return;
    gAudio->SetEffectsOn(!muted);
    gAudio->SetMusicOn(!muted);
}

// The end card's "try again".
EMSCRIPTEN_KEEPALIVE void qs_playable_retry() {
    if (qs::GameController* game = gGame.get()) game->Retry();
}

// Frames drawn so far: the shell's and the test's view of whether the game runs.
EMSCRIPTEN_KEEPALIVE int qs_playable_frames() { return gFrames; }
}
