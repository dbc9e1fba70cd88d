/*
 * Moves the stored share up on each clear and, once full, trades it for the skin being worked
 * toward.
 */
#include "game/progress/NextSkinGauge.h"

#include <algorithm>

#include "game/persistence/SaveData.h"
#include "game/progress/Inventory.h"
#include "game/progress/ProgressSave.h"

namespace qs {

SkinType NextSkinGauge::NextSkin() { return SaveData::PlayerNextSkin(); }

float NextSkinGauge::Share() { return SaveData::PlayerSkinGauge(); }

// The excess is dropped: 0.75 plus 0.5 gives 1, and nothing carries over to the next skin.
float NextSkinGauge::Advanced(float stored, float increment) { return std::min(stored + increment, 1.f); }

NextSkinGauge::Step NextSkinGauge::AddClear(float increment) {
    const float from = Share();
    if (!HasSkinToWin()) return {from, from};
    ProgressSave save;
    const float to = Advanced(from, increment);
    SaveData::SetPlayerSkinGauge(to);
    return {from, to};
}

SkinType NextSkinGauge::TakeFull() {
    if (!IsFull()) return SkinType::Default;
    ProgressSave save;
    // Read before OfferForVideo, which draws the next skin and so changes what NextSkin returns.
    const SkinType skin = NextSkin();
    SaveData::SetPlayerSkinGauge(0.f);
    Inventory::OfferForVideo(Item::PlayerSkin(skin));
    return skin;
}

}  // namespace qs
