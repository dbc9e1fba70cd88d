#pragma once
// The clear screen of a level: the clear bonus and the escape bonus, shown arriving by a flight of coins to the coin
// counter; the skin gauge toward the next player skin, which offers the skin when full; then the claim (a video
// that pays the reward three more times) or no thanks. The game controller handles both choices.
//
// What the screen pays is booked the moment it opens (the controller flushes it with the cleared level): the coin
// flight and the gauge's fill only show it. The screen's own sequence ends with the screen, and with a claim: nothing
// of it happens after the screen has been left. A full gauge whose skin was not offered yet (the screen left
// first) still reads full, and the next clear screen offers that skin.
#include <functional>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/ClearBonusCoinEffect.h"

namespace qs {

class CoinUI;
class ConfettiEffect;
class NewPlayerSkinDialog;
class SkinGauge;

class ClearUI : public Component {
public:
    static constexpr const char* ObjectName = "ClearUI";
    static constexpr const char* ClearState = "Clear";
    static constexpr int NoThanksDelayMs = 2000;

    Ref<Animator> animator;
    Ref<Text> clearBonusLabel;
    Ref<Text> phewBonusLabel;
    Ref<Button> claimButton;
    Ref<ClickableGraphic> noThanksButton;
    Ref<ClearBonusCoinEffect> clearBonusCoinEffect;
    Ref<SkinGauge> skinGauge;
    Ref<NewPlayerSkinDialog> newSkinDialog;
    Ref<ConfettiEffect> confetti;  // over the card, under its title: bursts when the coins land and when a skin is won

    // The screen, inactive, over the whole canvas under parent; the coins fly to target.
    static ClearUI* Create(Transform* parent, CoinUI* target);

    // Opens the screen: books clearBonus + phewBonus coins and the gauge's step (the caller flushes save data), then
    // runs the sequence that shows them.
    void Show(int clearBonus, int phewBonus, float skinGaugeIncrement);
    // Closes the screen and ends its sequence: no flight, gauge fill, dialog or sound of it comes later.
    void Hide();
    // The claim's payment: books round(multiplier x coinNum) coins and flushes them, ends the screen's own sequence
    // and flies them to the counter; onFinish when they have arrived.
    void ShowClearBonus(int coinNum, float multiplier, std::function<void()> onFinish);
    Observable<Unit> OnClaimClickAsObservable() const { return claimClicks_.AsObservable(); }
    Observable<Unit> OnNoThanksClickAsObservable() const { return noThanksClicks_.AsObservable(); }
    // The screen's sequence has run to its end (the no-thanks control is up).
    bool settled() const { return settled_; }

protected:
    void OnDestroy() override;

private:
    Task<> ShowAsync(int coins, float gaugeFrom, float gaugeTo);
    Task<> ShowClearBonusAsync(int coinNum, float multiplier);
    // Stops the sequence where it is; the gauge is drawn at the share it was filling to.
    void EndSequence();
    Subject<Unit> claimClicks_, noThanksClicks_;
    Routine sequence_;
    bool settled_ = false;
};

}  // namespace qs
