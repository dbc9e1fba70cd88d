#pragma once
// The pieces the unlock dialogs share, in the screens' theme: the full-screen scrim that takes every touch, the
// title, a button with an icon beside its word, the lose-it control that waits before it shows, and the outcome
// every dialog reports.
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Theme.h"

namespace qs {

// How an unlock dialog ended, or how a try to take its item went.
enum class UnlockOutcome {
    TakenByVideo,      // the video was shown and rewarded: the item is owned and equipped
    TakenByCoins,      // bought: the price is paid, the item owned and equipped
    VideoNotRewarded,  // no video, a failed one, or one closed early: nothing changed, the dialog stays open
    Declined,          // the lose-it control or the back key: nothing changed
};

namespace DialogParts {

// Seconds of real time before the lose-it control shows, so the offer is looked at first (also in slow motion).
inline constexpr float LoseItDelaySeconds = 2.f;

// The dialog's root under parent: inactive, stretched over the whole canvas, a scrim that takes the pointer and
// a group to fade.
RectTransform* Root(const char* name, Transform* parent);
// Activates a dialog's root and brings it in: the scrim fades, the card pops.
void Enter(GameObject& root);
// The unlock fanfare when the outcome gave the player the item.
void SoundOutcome(UnlockOutcome outcome);

// The dialog's card: a solid rounded panel over the scrim that holds its content; the pop-in moves it.
inline constexpr Vec2 CardSize{1000, 1640};
inline constexpr float CardY = -60.f;  // a little low, clear of the coin counter at the top
Transform* Card(Transform* root);
// The title of a dialog, in gold.
Text* Title(Transform* parent, const std::string& text, float y);

// A raised button whose face holds an icon and a word side by side, centred together.
struct IconButton {
    Button* button = nullptr;
    Image* icon = nullptr;
    Text* word = nullptr;
};
IconButton MakeIconButton(const char* name, Transform* parent, Vec2 size, const Color& fill, const Color& shade,
                          const SpritePtr& icon, const std::string& word, float iconSize, float wordSize);
// Centres the icon and the word again for the word's current text.
void LayoutIconButton(const IconButton& parts);

// The quiet "No thanks" control under a dialog's buttons.
ClickableGraphic* LoseIt(Transform* parent, float y);
// Hides the control and shows it again after LoseItDelaySeconds of real time; the returned call can be killed.
Tween HideLoseItForAWhile(ClickableGraphic& loseIt);

// A word sized down until it fits its box's width (long names in small entries).
void FitWidth(Text& label, float maxFontSize);

}  // namespace DialogParts

}  // namespace qs
