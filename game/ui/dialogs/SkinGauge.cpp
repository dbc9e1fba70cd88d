/*
 * Shows progress toward the next skin as a picture under a shrinking veil with a percentage below.
 * Create builds the widgets, Init picks the skin and draws the stored share, and Play animates
 * between two shares. Init, the running tween and the tween's end all go through Draw, which keeps
 * veil and label in step.
 */
#include "game/ui/dialogs/SkinGauge.h"

#include <algorithm>
#include "engine/compat/CharConv.h"
#include <cmath>
#include <memory>

#include "game/meta/character/CharacterThumbnail.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/progress/NextSkinGauge.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
constexpr Vec2 Size{460, 580};
constexpr float PictureSize = 400.f;
constexpr float PictureY = 70.f;
}  // namespace

SkinGauge* SkinGauge::Create(Transform* parent) {
    RectTransform* root = Theme::Element(ObjectName, parent, Size);
    auto* g = root->gameObject().AddComponent<SkinGauge>();
    Transform* t = &root->transform();
    Theme::Panel("Back", t, Size, Theme::InkPanel, Theme::RadiusLarge);

    Image* picture = Theme::Picture("Picture", t, Vec2(PictureSize), nullptr);
    picture->rectTransform().SetAnchoredPosition(Vec2(0, PictureY));

    // The veil: the same picture as a dark silhouette, filled from the top, so the skin appears from its feet up.
    Image* veil = Theme::Picture("Gauge", t, Vec2(PictureSize), nullptr,
                                 Color(Theme::Ink.r * 0.6f, Theme::Ink.g * 0.6f, Theme::Ink.b * 0.6f, 0.92f));
    veil->rectTransform().SetAnchoredPosition(Vec2(0, PictureY));
    veil->type = Image::Type::Filled;
    veil->fillMethod = Image::FillMethod::Vertical;
    veil->fillOrigin = 1;  // from the top
    g->gauge = RefOf(veil);
    // Both images are listed so Init gives them the same sprite; otherwise the silhouette would
    // not match the picture beneath.
    g->thumbnails = {RefOf(picture), RefOf(veil)};

    Text* label = Theme::Label("Percent", t, Vec2(Size.x, 130), "0 %", Theme::HeadingSize, Theme::Gold);
    label->rectTransform().SetAnchoredPosition(Vec2(0, -210));
    // Room for the longest usual label, "100 %", so redrawing it during an animation need not
    // allocate.
    label->text.reserve(16);
    g->percentLabel = RefOf(label);
    return g;
}

void SkinGauge::Init() {
    const SkinType next = NextSkinGauge::NextSkin();
    if (next == SkinType::Default) {
        gameObject().SetActive(false);
        return;
    }
    // An earlier Init may have hidden the gauge, so it is switched on again here.
    gameObject().SetActive(true);
    const SkinData* skin = PlayerSkinMaster::Get(next);
    const SpritePtr picture = skin ? CharacterThumbnails::Find(skin->Thumbnail_All) : nullptr;
    for (const Ref<Image>& image : thumbnails)
        if (Image* i = image.get()) i->sprite = picture;
    Draw(NextSkinGauge::Share());
}

void SkinGauge::Draw(float rate) {
    if (Text* label = percentLabel.get()) FormatPercent(rate, label->text);
    // A share of 0.25 leaves the upper 0.75 of the picture veiled.
    if (Image* veil = gauge.get()) veil->fillAmount = 1.f - rate;
}

// Halves go to the even neighbour: 0.125 gives 12.5 and reads "12 %", while 0.375 gives 37.5 and
// reads "38 %".
void SkinGauge::FormatPercent(float rate, std::string& out) {
    // nearbyint rounds in the current mode, to nearest with halves to even.
    const long percent = std::lrint(std::nearbyint(double(rate) * 100.0));
    // A 64-bit value needs at most 20 characters with its sign. The conversion writes no
    // terminator, so the length comes from the returned end pointer.
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, percent).ptr;
    out.assign(buf, size_t(end - buf));
    out.append(" %");
}

Task<> SkinGauge::Play(float from, float to) {
    play_.Kill();  // an earlier play ends drawn at its own end first
    CompletionSource<> done;
    // The tween callbacks can run while the gauge is being destroyed, so they go through a Ref and
    // not through this.
    Ref<SkinGauge> self = RefOf(this);
    play_ = Tweens::Value(from, to, PlaySeconds,
                          [self](float rate) {
                              if (SkinGauge* g = self.get()) g->Draw(rate);
                          })
                .SetLink(&gameObject())
                .OnKill([done, self, to]() mutable {
                    // Runs after completion and after a cut-short end alike.
                    if (SkinGauge* g = self.get()) g->Draw(to);
                    // Outside the check on the gauge, so the waiting host is released even when
                    // the gauge is gone.
                    done.TrySetResult();
                });
    return done.task();
}

// Killing the tween runs its OnKill handler, which draws the final share and completes the task
// that Play returned.
void SkinGauge::Stop() { play_.Kill(); }

}  // namespace qs
