#include "game/player/weapons/PlayerWeaponTemplates.h"

namespace qs {

void RegisterPlayerWeaponTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace qs
