#pragma once
// The gauge toward the next player skin: each level clear adds a share (0 .. 1) while a skin is left to win; a full
// gauge wins it (offered for video), starts again at 0 and draws the next skin. The only writer of the share.
#include "engine/rx/Observable.h"
#include "game/skin/SkinType.h"

namespace qs {

class NextSkinGauge {
public:
    // The skin the gauge works toward; Default when none is left to win (the gauge is then not shown).
    static SkinType NextSkin();
    static bool HasSkinToWin() { return NextSkin() != SkinType::Default; }
    // The stored share, 0 .. 1.
    static float Share();
    static bool IsFull() { return Share() >= 1.f; }

    // The share after a clear adds `increment` to `stored`: capped at 1.
    static float Advanced(float stored, float increment);

    struct Step {
        float from = 0.f;
        float to = 0.f;
    };
    // A level clear: while a skin is left to win the share grows by `increment` (capped at 1). Saved, or with the
    // clear when the caller holds a ProgressSave around it.
    static Step AddClear(float increment);
    // A full gauge gives its skin: offered for video, the share back to 0, the next skin drawn; one save. Returns the
    // skin won, Default when the gauge is not full (nothing changes then).
    static SkinType TakeFull();
};

}  // namespace qs
