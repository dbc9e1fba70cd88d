/*
 * Builds the banner from themed panels and a drawn word, and plays its one animation clip. Create
 * registers the clip under the controller name first, then gives that name to the animator on the
 * root, which it returns. Show takes the same animator, reaches the banner's object through it,
 * and switches that object on for the length of the state. The clip finds what it moves by name,
 * so "Ribbon" in the track and "Ribbon" in Create have to stay the same.
 */
#include "game/ui/GameOverBanner.h"

#include "game/audio/GameSound.h"
#include "game/common/AnimatorExtensions.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/UiAnimation.h"

namespace qs {

namespace {
constexpr const char* ClipName = "UI/GameOver";
constexpr const char* ControllerName = "UI/GameOver";

// Drops in flattened, overshoots, settles, holds, then folds up: 1.4 s.
AnimationClip BuildClip() {
    AnimationClip clip;
    clip.name = ClipName;
    clip.length = 1.4f;
    BoneTrack ribbon;
    ribbon.path = "Ribbon";
    // The equal keys at 0.34 s and 1.15 s make the hold of 0.81 s. The last key sits at
    // clip.length, so the two change together.
    ribbon.scale = {{0.f, Vec3(1.6f, 0.f, 1)}, {0.16f, Vec3(0.96f, 1.18f, 1)}, {0.26f, Vec3(1.03f, 0.95f, 1)},
                    {0.34f, Vec3(1, 1, 1)},    {1.15f, Vec3(1, 1, 1)},         {1.4f, Vec3(1.3f, 0.f, 1)}};
    ribbon.rotation = {
        {0.f, Math::Euler(Vec3(0, 0, -8))}, {0.26f, Math::Euler(Vec3(0, 0, 2))}, {0.34f, Math::Euler(Vec3(0, 0, -2))}};
    clip.tracks.push_back(ribbon);
    return clip;
}
}  // namespace

Animator* GameOverBanner::Create(Transform* parent) {
    RegisterOneStateAnimation(ControllerName, GameOverBanner::StateName, BuildClip, false);
    RectTransform* root = Theme::Element(ObjectName, parent, Vec2(0));
    root->StretchToParent();
    root->SetSizeDelta(Vec2(0));
    RectTransform* ribbon = Theme::Element("Ribbon", &root->transform(), Vec2(1180, 300));
    ribbon->SetAnchoredPosition(Vec2(0, 180));
    // The shade comes before the band so that it lies behind it. It spans -164 to 136 and the band
    // -140 to 140, which leaves a dark strip of 24 units showing below the band.
    Image* shade = Theme::Panel("Shade", &ribbon->transform(), Vec2(1180, 300), Theme::DangerShade, Theme::RadiusSmall);
    shade->rectTransform().SetAnchoredPosition(Vec2(0, -14));
    Theme::Panel("Band", &ribbon->transform(), Vec2(1180, 280), Theme::Danger, Theme::RadiusSmall);
    Image* stripe = Theme::Panel("Stripe", &ribbon->transform(), Vec2(1180, 10), Color(1, 1, 1, 0.35f), 4.f);
    stripe->rectTransform().SetAnchoredPosition(Vec2(0, 104));
    Icons::WordStyle style;
    style.top = Color(1, 1, 1, 1);
    style.bottom = Color(1.f, 0.86f, 0.8f, 1);
    style.outline = Color(0.36f, 0.03f, 0.1f, 1);
    style.pixelHeight = 170.f;
    style.outlinePixels = 12.f;
    RectTransform* word = Theme::Element("Word", &ribbon->transform());
    auto* image = word->gameObject().AddComponent<Image>();
    image->sprite = Icons::Word("GAME OVER", style);
    image->raycastTarget = false;
    image->SetNativeSize();
    word->SetAnchoredPosition(Vec2(0, 6));
    auto* animator = root->gameObject().AddComponent<Animator>();
    animator->SetController(ControllerName);
    root->gameObject().SetActive(false);
    return animator;
}

Task<> GameOverBanner::Show(Animator* gameover) {
    if (!gameover) co_return;
    // The wait below can outlive the banner, so the object is held by a Ref and asked for again
    // afterwards; the plain animator pointer is not touched after the wait.
    Ref<GameObject> banner = RefOf(&gameover->gameObject());
    // Create leaves the object inactive, so it has to be switched on before the state is played.
    banner->SetActive(true);
    GameSound::Play(GameSound::GameOver);
    co_await AnimatorExtensions::PlayAsync(gameover, StateName);
    if (GameObject* o = banner.get()) o->SetActive(false);
}

}  // namespace qs
