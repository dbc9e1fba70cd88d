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

namespace qs {

class CoinUI;
class NewPlayerSkinDialog;
class SkinGauge;

// The tuning of the coin flight ("ClearBonusCoinSettings" in content).
struct ClearBonusCoinSettings {
    static constexpr const char* ResourceName = "ClearBonusCoinSettings";
    int32_t Count = 10;  // coins per unit of multiplier
    Vec2 SpreadForceMinMax{140, 320};
    float SpreadDuration = 0.35f;
    Vec2 CollectDelayMinMax{0.05f, 0.35f};
    float CollectDuration = 0.55f;
    float CollectScale = 0.6f;
    Vec2 CollectRotateMinMax{0.4f, 0.9f};
    static const ClearBonusCoinSettings& Instance();
};
class JsonReader;
bool ReadAsset(JsonReader& r, ClearBonusCoinSettings& out);

// Coins burst out from the middle of the screen and fly to the coin counter; the first one to arrive books the
// whole amount.
class ClearBonusCoinEffect : public Component {
public:
    Ref<CoinUI> target;
    static ClearBonusCoinEffect* Create(Transform* parent);
    void Show(int coinNum, float multiplier, std::function<void()> onFinish);
    int flying() const;

private:
    struct Flight {
        int32_t amount = 0;
        int left = 0;  // coins still in the air
        bool firstReach = true;
        bool cancelled = false;
        std::function<void()> onFinish;
    };
    std::shared_ptr<Flight> pending_;  // the flight whose coins are in the air
};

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
