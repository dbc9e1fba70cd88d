/*
 * Copies each best-move switch value into the shared outline setting; Disable clears the setting
 * but keeps the subscription, so a later value applies again.
 */
#include "game/player/bestmove/OutlineEffectController.h"

#include "engine/render/RenderSettings.h"
#include "engine/rx/Rx.h"
#include "game/progress/PowerUps.h"

namespace qs {

void OutlineEffectController::Awake() {
    PowerUps::BestMoveAsObservable().Subscribe([](bool on) { OutlineSettings::SetEnabled(on); }).AddTo(this);
}

void OutlineEffectController::Disable() { OutlineSettings::SetEnabled(false); }

}  // namespace qs
