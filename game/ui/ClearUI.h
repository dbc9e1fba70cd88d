#pragma once
// The clear screen of a level: the clear bonus and the escape bonus, paid by a flight of coins to the coin
// counter; the skin gauge toward the next player skin, which offers the skin when full; then the claim (a video
// that pays the reward three more times) or no thanks. The game controller handles both choices.
#include <functional>
#include <memory>

#include "engine/anim/Animator.h"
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
    Ref<ConfettiEffect> confetti;  // over the card: bursts when the coins land and when a skin is won

    // The screen, inactive, over the whole canvas under parent; the coins fly to target.
    static ClearUI* Create(Transform* parent, CoinUI* target);

    void Show(int clearBonus, int phewBonus, float skinGaugeIncrement);
    void Hide();
    void ShowClearBonus(int coinNum, float multiplier, std::function<void()> onFinish);
    Observable<Unit> OnClaimClickAsObservable() const { return claimClicks_.AsObservable(); }
    Observable<Unit> OnNoThanksClickAsObservable() const { return noThanksClicks_.AsObservable(); }
    // The screen's sequence has run to its end (the no-thanks control is up).
    bool settled() const { return settled_; }

protected:
    void OnDestroy() override;

private:
    Task<> ShowAsync(int clearBonus, int phewBonus, float skinGaugeIncrement, int run);
    Task<> ShowClearBonusAsync(int coinNum, float multiplier);
    Subject<Unit> claimClicks_, noThanksClicks_;
    int run_ = 0;
    bool settled_ = false;
};

}  // namespace qs
