/*
 * Copies the saved best-move switch into the outline setting whenever the watched value changes;
 * Disable writes the setting once and leaves that watch running.
 */
#include "game/player/bestmove/OutlineEffectController.h"

#include "engine/render/RenderSettings.h"
#include "engine/rx/Rx.h"
#include "game/persistence/SaveData.h"

namespace qs {

void OutlineEffectController::Awake() {
    EveryValueChanged(this, [] { return SaveData::BestMove(); })
        .Subscribe([](bool on) { OutlineSettings::SetEnabled(on); })
        .AddTo(this);
}

void OutlineEffectController::Disable() { OutlineSettings::SetEnabled(false); }

}  // namespace qs
