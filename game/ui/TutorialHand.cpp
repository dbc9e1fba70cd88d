/*
 * Builds the two gesture hints from Theme elements and endless tweens, and shows the tap hint once
 * over the shoot control. In both hints the hand picture hangs from an empty holder placed at its
 * fingertip; the tweens drive the holder, so the hand moves, leans and shrinks about the
 * fingertip. ShootTapTutorial keeps its hint hidden until the control is enabled, and the stored
 * preference decides there whether it appears.
 */
#include "game/ui/TutorialHand.h"

#include "engine/resources/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
// The hand picture, its fingertip (the picture's top centre, a little left) on the holder's origin.
Image* HandImage(Transform* parent) {
    RectTransform* rect = Theme::Element("Hand", parent, Vec2(TutorialHand::HandSize));
    // On the 210-unit picture this is about 88 units from the left edge and 8 below the top. A
    // changed hand drawing needs a new pivot, or the fingertip leaves the track and the ring.
    rect->SetPivot(Vec2(0.42f, 0.96f));
    auto* image = rect->gameObject().AddComponent<Image>();
    image->sprite = Icons::Hand();
    image->raycastTarget = false;
    return image;
}
}  // namespace

GameObject* TutorialHand::CreateSwipe(Transform* parent, Vec2 pos) {
    // Wide enough for the hand at both ends of its way: 2 * 280 + 210 = 770 units. The track below
    // is 640, so it runs 40 units past each turning point.
    RectTransform* root = Theme::Element("SwipeHint", parent, Vec2(2 * SwipeHalfWidth + HandSize, HandSize));
    root->SetAnchoredPosition(pos);
    Image* track = Theme::Panel("Track", &root->transform(), Vec2(2 * SwipeHalfWidth + 80, 28), Theme::InkPanel, 14);
    track->raycastTarget = false;
    // The finger's end marks on the track, so the way the hand goes reads at a glance.
    for (float side : {-1.f, 1.f}) {
        Image* end =
            Theme::Panel(side < 0 ? "LeftEnd" : "RightEnd", &track->transform(), Vec2(44), Theme::TextLight, 22);
        end->raycastTarget = false;
        end->rectTransform().SetAnchoredPosition(Vec2(side * SwipeHalfWidth, 0));
    }
    RectTransform* holder = Theme::Element("HandHolder", &root->transform(), Vec2(0));
    // The move starts from where the holder stands, so it is put at the left end first; Yoyo then
    // carries it back and forth, 1.8 seconds for a full round.
    holder->transform().SetLocalPosition(Vec3(-SwipeHalfWidth, 0, 0));
    HandImage(&holder->transform());
    Tweens::LocalMove(holder->transform(), Vec3(SwipeHalfWidth, 0, 0), SwipeSeconds)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetRealTime()
        .SetLink(&holder->gameObject());
    // The hand leans into its way, as a wrist does.
    holder->transform().SetLocalRotation(Math::Euler(Vec3(0, 0, 10)));
    // Duration, ease and loop match the move above, which keeps the lean in step with the place:
    // 10 degrees at the left end, -10 at the right. Change both together.
    Tweens::LocalRotate(holder->transform(), Vec3(0, 0, -10), SwipeSeconds)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetRealTime()
        .SetLink(&holder->gameObject());
    return &root->gameObject();
}

GameObject* TutorialHand::CreateTap(Transform* parent, Vec2 pos) {
    RectTransform* root = Theme::Element("TapHint", parent, Vec2(HandSize));
    root->SetAnchoredPosition(pos);
    // The ring grows and fades from the fingertip at each press.
    RectTransform* ringRect = Theme::Element("Ring", &root->transform(), Vec2(160));
    auto* ring = ringRect->gameObject().AddComponent<Image>();
    ring->sprite = Icons::StageDot();
    ring->raycastTarget = false;
    Ref<Image> ringRef = RefOf(ring);
    // One ring lasts as long as a press and a release, 2 * 0.45 = 0.9 seconds, so each new ring
    // starts as the hand begins to go down. The loop starts over instead of running back: the
    // 160-unit ring grows from 48 to 224 units while its alpha falls from 0.7 to 0.
    Tweens::Value(0.f, 1.f, 2 * TapSeconds,
                  [ringRef](float k) {
                      Image* r = ringRef.get();
                      if (!r) return;
                      r->transform().SetLocalScale(Vec3(0.3f + 1.1f * k, 0.3f + 1.1f * k, 1.f));
                      r->color = Color(1, 1, 1, 0.7f * (1.f - k));
                  })
        .SetEase(Ease::OutQuad)
        .SetLoops(-1)
        .SetRealTime()
        .SetLink(&ringRect->gameObject());
    // Made after the ring, so the hand is drawn over it.
    RectTransform* holder = Theme::Element("HandHolder", &root->transform(), Vec2(0));
    HandImage(&holder->transform());
    // Down a little and smaller at the press, back up at the release.
    Tweens::Scale(holder->transform(), Vec3(0.86f, 0.86f, 1.f), TapSeconds)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetRealTime()
        .SetLink(&holder->gameObject());
    return &root->gameObject();
}

// The control needs its Button before this call, since the tap that hides the hint is heard
// through it.
ShootTapTutorial* ShootTapTutorial::AddTo(GameObject& control) {
    RectTransform* root = Theme::Element("ShootTapHint", &control.transform(), Vec2(800, 600));
    root->SetAnchoredPosition(Vec2(0, -560));  // where the thumb rests, low under the character
    TutorialHand::CreateTap(&root->transform(), Vec2(0, 40));
    Text* caption = Theme::Label("Caption", &root->transform(), Vec2(800, 140), Caption, Theme::HeadingSize);
    caption->rectTransform().SetAnchoredPosition(Vec2(0, 220));
    root->gameObject().SetActive(false);
    auto* tutorial = control.AddComponent<ShootTapTutorial>();
    // Set only after the component is added: an OnEnable during AddComponent would find no hint
    // and return, which is why the control has to be inactive here.
    tutorial->hint = RefOf(&root->gameObject());
    if (Button* button = control.GetComponent<Button>()) {
        Ref<GameObject> hint = tutorial->hint;
        button->onClick.Add([hint] {
            if (GameObject* h = hint.get()) h->SetActive(false);
        });
    }
    return tutorial;
}

// False also while the control itself is hidden, even if the hint's own flag is still on.
bool ShootTapTutorial::hintShown() const {
    const GameObject* h = hint.get();
    return h && h->activeInHierarchy();
}

// Runs at each showing of the control. The first finds 0 stored and shows the hint; a later one
// finds 1 and hides it, also when the first ended without a tap.
void ShootTapTutorial::OnEnable() {
    GameObject* h = hint.get();
    if (!h) return;
    if (Preferences::GetInt(ShownKey, 0) != 0) {
        h->SetActive(false);
        return;
    }
    h->SetActive(true);
    Theme::PopIn(h->transform());
    // Stored at the showing, not at the tap, and saved at once, so leaving the game before tapping
    // still counts as shown.
    Preferences::SetInt(ShownKey, 1);
    Preferences::Save();
}

}  // namespace qs
