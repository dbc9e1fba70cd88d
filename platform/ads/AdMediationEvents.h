#pragma once
// The ad mediation SDK's own events, fired by whichever SDK implementation is running and heard by the game
// whatever ad is on screen. Listeners subscribe once at start-up and stay for the process.
#include "engine/rx/Subject.h"

namespace qs {

class AdMediationEvents {
public:
    // The player tapped through a rewarded video to the advertiser.
    static const Subject<Unit>& RewardedAdClicked() {
        static const Subject<Unit> subject;
        return subject;
    }
};

}  // namespace qs
