#pragma once
// The one-level power-ups: the shield (a helmet that stops the next hit) and the best move (the ghost that leans to
// the safest angle). Granted by a video, used up in play; the only writer of the two saved switches.
#include "engine/rx/Observable.h"

namespace qs {

class PowerUps {
public:
    static bool Shield();
    static bool BestMove();
    // At subscription, then each change.
    static Observable<bool> ShieldAsObservable();
    static Observable<bool> BestMoveAsObservable();

    // A video's reward: saved at once.
    static void GrantShield();
    static void GrantBestMove();
    // A revive gives the shield or not (the remote variant decides); saved.
    static void Revive(bool withShield);
    // Used up in play: kept for the next save (the stage's or the level's), so the dodge never waits for a disk.
    static void BreakShield();
    // The level is over (cleared, lost or left): the best move lasts one level.
    static void EndBestMove();
};

}  // namespace qs
