#pragma once
// The continue screen after a death: for TimeLimit seconds it offers a revive (or, in one A/B variant, a skip to
// the next level) for coins or by a rewarded video. A ring and a number count down, a no-thanks control shows for
// the last NoThanksShowTime seconds, and the end of the countdown declines. The game controller carries out the
// choice; a countdown stopped for a video freezes where it is.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace qs {

class ContinueUI : public Component {
public:
    static constexpr float TimeLimit = 5.0f;
    static constexpr float NoThanksShowTime = 2.0f;
    static constexpr const char* ObjectName = "ContinueUI";
    static constexpr const char* ContinueTitle = "Continue?";
    static constexpr const char* SkipTitle = "Skip?";

    Ref<Text> titleLabel;
    Ref<Button> coinButton;
    Ref<Text> coinButtonLabel;
    Ref<Button> freeButton;
    Ref<ClickableGraphic> noThanksButton;
    Ref<Image> countDownRing;
    Ref<Text> countDownNumber;

    // The screen, inactive, over the whole canvas under parent.
    static ContinueUI* Create(Transform* parent);

    void StartCountDown();
    void StopCountDown();
    // The back key: declines like the no-thanks control once that shows; before that the key is swallowed.
    void OnBack();
    bool countingDown() const { return !countDownDisposable_.IsDisposed(); }

    Observable<Unit> OnReviveByCoinClickAsObservable() const;
    Observable<Unit> OnReviveByFreeClickAsObservable() const;
    Observable<Unit> OnSkipByCoinClickAsObservable() const;
    Observable<Unit> OnSkipByFreeClickAsObservable() const;
    // The no-thanks control and the end of the countdown.
    Observable<Unit> OnNoThanksClickAsObservable() const { return onNoThanks_.AsObservable(); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Setup();
    void ShowRemaining(float remaining);
    // Clicks of a button that pass when the A/B value Skip has that value at the moment of the click.
    static Observable<Unit> ClicksWhenSkipIs(const Subject<Unit>& clicks, int skip);

    Subject<Unit> onNoThanks_;
    Subject<Unit> coinClicks_, freeClicks_;
    Subscription countDownDisposable_;
    bool started_ = false;
    int shownSecond_ = -1;
};

}  // namespace qs
