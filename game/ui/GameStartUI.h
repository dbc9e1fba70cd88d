#pragma once
// The screen before each stage: the start area (pressing it starts the stage, and the same touch goes on to drag
// the character), the pending bonus level behind a video, the shield and best-move power-ups, and the four ways
// to the room scene's panels, and the settings gear. On the first levels a drawn hand over the start area shows the
// sideways swipe of the dodge, and comes back once in play if the player does not drag as the first bullet nears.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/common/RoomInitializeType.h"
#include "game/data/BonusLevelType.h"

namespace qs {

class SettingUI;
class SwipeHintReminder;

class GameStartUI : public Component {
public:
    static constexpr const char* ObjectName = "GameStartUI";
    static constexpr const char* SwipeToStartText = "Swipe To Start";
    static constexpr const char* TraceTheGhostText = "Trace the Ghost !";
    static constexpr const char* CatchAllCoinsText = "Catch All Coins !";
    static constexpr float NoThanksDelaySeconds = 2.f;  // real time
    // The swipe hand shows over the start area of normal levels up to this one; later the label alone invites.
    static constexpr int SwipeHintLastLevel = 3;

    Ref<ClickableGraphic> swipeToStart;
    Ref<Text> swipeToStartLabel;
    Ref<ClickableGraphic> tapToPlay;
    Ref<ClickableGraphic> noThanks;
    Ref<GameObject> bonusLevelTitle;
    Ref<GameObject> hardBonusTitle;
    Ref<Button> roomCustomButton, playerSkinButton, playerWeaponButton, enemySkinButton;
    Ref<Button> shieldButton;
    Ref<Button> bestMoveButton;
    Ref<SettingUI> settingUI;
    Ref<GameObject> swipeHint;  // the swiping hand over the start area
    // The same hand during play, once, when the first bullet nears a player who has not dragged (levels with the
    // hint only). Beside the screen, not on it: the screen is hidden while it plays.
    Ref<SwipeHintReminder> hintReminder;
    // How a room button leaves for the room scene (the app's scene switch); set by the scene.
    std::function<void(RoomInitializeType)> changeRoomScene;

    // The screen, inactive, over the whole canvas under parent.
    static GameStartUI* Create(Transform* parent);

    void Show(bool isFirstStage, BonusLevelType bonusType, bool isBonusLevelRewarded);
    void Hide();

    Observable<Unit> OnSwipeToStartDownAsObservable() const { return swipeDown_.AsObservable(); }
    Observable<Unit> OnTapToPlayClickAsObservable() const { return tapToPlayClicks_.AsObservable(); }
    Observable<Unit> OnNoThanksClickAsObservable() const { return noThanksClicks_.AsObservable(); }
    Observable<Unit> OnShieldButtonClickAsObservable() const { return shieldClicks_.AsObservable(); }
    Observable<Unit> OnBestMoveButtonClickAsObservable() const { return bestMoveClicks_.AsObservable(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ChangeRoomScene(RoomInitializeType roomInit);
    // The room buttons' pictures: the equipped skin, weapon and enemy skin.
    void ShowEquipped();

    Ref<Image> playerSkinPicture_, weaponPicture_, enemySkinPicture_;
    Subject<Unit> swipeDown_, tapToPlayClicks_, noThanksClicks_, shieldClicks_, bestMoveClicks_;
};

}  // namespace qs
