/*
 * Builds and runs the dialogs that offer new weapons and skins, and the gauge that shows progress
 * to the next player skin. The dialogs share a frame, an entrance and a delayed "Lose it" control,
 * and are created inactive. Showing one fills in the offer; accepting it, by coins or after a
 * rewarded video, writes the unlock and the selection to SaveData, applies them and hides the
 * dialog. Hiding fires onClose_, which tells listeners that the choice is over. The gauge reads
 * its rate from SaveData and writes the new one back when its animation completes.
 */
#include "game/ui/UnlockDialogs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/common/LinqExtensions.h"
#include "game/meta/skin/PlayerSkinMaster.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/services/AdUtil.h"
#include "game/ui/Icons.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
constexpr Vec2 CardSize{900, 1240};

// A dim screen with a card in the middle; returns the card.
RectTransform* DialogFrame(RectTransform* root, const char* title, Text** titleOut) {
    auto* scrim = root->gameObject().AddComponent<Image>();
    scrim->color = Theme::Scrim;  // also takes every touch meant for the screens below
    // Opened looks for this group to fade the dialog in, and finds the card below by its name
    // "Card"; renaming the card would lose its pop-in.
    root->gameObject().AddComponent<CanvasGroup>();
    Image* card = Theme::Panel("Card", &root->transform(), CardSize, Theme::InkPanel, Theme::RadiusLarge);
    Text* t = Theme::Label("Title", &card->transform(), Vec2(CardSize.x, 160), title, Theme::HeadingSize, Theme::Gold);
    t->rectTransform().SetAnchoredPosition(Vec2(0, CardSize.y * 0.5f - 120));
    if (titleOut) *titleOut = t;
    return &card->rectTransform();
}

// Hides the control at once and brings it back after LoseItDelaySeconds of real time, so a paused
// game does not hold it up. The subscription is tied to owner, and the Ref is checked again when
// the timer fires.
void ShowLater(const Ref<ClickableGraphic>& control, GameObject& owner) {
    if (ClickableGraphic* c = control.get()) c->gameObject().SetActive(false);
    Timer(LoseItDelaySeconds, TimeKind::Real)
        .Subscribe([control] {
            if (ClickableGraphic* c = control.get()) c->gameObject().SetActive(true);
        })
        .AddTo(&owner);
}

void Opened(GameObject& dialog) {
    dialog.SetActive(true);
    if (auto* group = dialog.GetComponent<CanvasGroup>()) Theme::FadeIn(*group);
    if (Transform* card = dialog.transform().Find("Card")) Theme::PopIn(*card);
}
}  // namespace

// ---- weapon dialog ------------------------------------------------------------------------------------------

NewWeaponDialogItem* NewWeaponDialogItem::Create(const char* name, Transform* parent, Vec2 size) {
    Image* panel = Theme::Panel(name, parent, size, Color(1, 1, 1, 0.1f), Theme::RadiusMedium);
    auto* item = panel->gameObject().AddComponent<NewWeaponDialogItem>();
    Transform* t = &panel->transform();
    item->nameLabel = RefOf(Theme::Label("Name", t, Vec2(size.x, 110), "", Theme::HeadingSize));
    item->nameLabel->rectTransform().SetAnchoredPosition(Vec2(0, size.y * 0.5f - 90));
    // The 800-unit first card gets a button 560 wide (740 capped), a 390-unit card one of 330.
    const Vec2 buttonSize{std::min(size.x - 60, 560.f), 150};
    // Both buttons take the same place near the bottom edge (y = -150 on a 520-unit card), because
    // Init leaves just one of them active.
    const Vec2 at{0, -size.y * 0.5f + 110};
    Theme::ButtonParts rv = ScreenParts::IconButton("GetByRV", t, buttonSize, at, Theme::Go, Theme::GoShade,
                                                    Icons::VideoBadge(), "GET");
    // The face lets the pointer through, so clicks land on the ClickableGraphic of the button's
    // root object, where the handlers below listen.
    rv.face->raycastTarget = false;
    item->getByRV = RefOf(rv.button->gameObject().AddComponent<ClickableGraphic>());
    Theme::ButtonParts coin = ScreenParts::IconButton("GetByCoin", t, buttonSize, at, Theme::Gold, Theme::GoldShade,
                                                      Icons::Coin(), "0");
    coin.face->raycastTarget = false;
    item->getByCoin = RefOf(coin.button->gameObject().AddComponent<ClickableGraphic>());
    item->coinPriceLabel = RefOf(coin.face->transform().Find("Label")->gameObject().GetComponent<Text>());
    Image* gray = Theme::Panel("Grayout", &coin.face->transform(), buttonSize, Color(0.2f, 0.2f, 0.25f, 0.6f));
    item->coinGrayout = RefOf(&gray->gameObject());

    auto* self = item;
    // weaponData is null until Init, so a click on a card that has no weapon yet sends nothing.
    PointerEvents::Of(rv.button->gameObject()).onPointerClick.Add([self](const PointerEventData&) {
        if (self->weaponData) self->rvClicks_.OnNext(self->weaponData);
    });
    PointerEvents::Of(coin.button->gameObject()).onPointerClick.Add([self](const PointerEventData&) {
        // The balance is read again at the click. The grayout is only a picture of the balance at
        // the time of Init and does not block the purchase by itself.
        if (self->weaponData && SaveData::Coin() >= self->weaponData->CoinPrice) self->coinClicks_.OnNext(self->weaponData);
    });
    return item;
}

void NewWeaponDialogItem::Init(const PlayerWeaponData& weapon) {
    // Keeps a pointer, not a copy, so the weapon has to outlive the card; Pickup hands out
    // addresses of PlayerWeaponMaster's own entries.
    weaponData = &weapon;
    nameLabel->text = weapon.Name;
    // The price picks the way to pay: 0 shows the video button, anything above 0 the coin button.
    getByRV->gameObject().SetActive(weapon.CoinPrice == 0);
    getByCoin->gameObject().SetActive(weapon.CoinPrice > 0);
    coinPriceLabel->text = std::to_string(weapon.CoinPrice);
    coinGrayout->SetActive(SaveData::Coin() < weapon.CoinPrice);
}

void NewWeaponDialogItem::OnDestroy() {
    rvClicks_.OnCompleted();
    coinClicks_.OnCompleted();
}

NewWeaponDialog* NewWeaponDialog::Create(Transform* parent) {
    RectTransform* root = ScreenParts::Stretched(ObjectName, parent);
    auto* dialog = root->gameObject().AddComponent<NewWeaponDialog>();
    RectTransform* card = DialogFrame(root, "NEW WEAPON!", nullptr);
    Transform* t = &card->transform();
    dialog->firstItem = RefOf(NewWeaponDialogItem::Create("FirstItem", t, Vec2(800, 520)));
    dialog->firstItem->transform().SetLocalPosition(Vec3(0, 180, 0));
    RectTransform* row = Theme::Element("Row", t, Vec2(800, 380));
    row->SetAnchoredPosition(Vec2(0, -300));
    dialog->secondItemTemplate = RefOf(NewWeaponDialogItem::Create("SecondItem", &row->transform(), Vec2(390, 360)));
    // Stays inactive for good: Show never fills it, and uses it only to find the row that holds
    // the smaller cards.
    dialog->secondItemTemplate->gameObject().SetActive(false);
    dialog->loseItButton = RefOf(ScreenParts::TextControl("LoseIt", &root->transform(), Vec2(520, 130),
                                                          Vec2(0, -CardSize.y * 0.5f - 110), "Lose it"));
    // The first card is reused by every Show, so it is subscribed once, here. Subscribing it again
    // in Show would run Take twice for one click.
    dialog->Subscribe(*dialog->firstItem);
    auto* self = dialog;
    PointerEvents::Of(dialog->loseItButton->gameObject()).onPointerClick.Add([self](const PointerEventData&) {
        self->Hide();
    });
    root->gameObject().SetActive(false);
    return dialog;
}

// Offers at most three weapons the player does not own. With more than three left it picks the
// dearest, the cheapest priced one and a random video weapon: prices 500, 300, 100, 0, 0 give 500,
// 100 and one of the two zeros.
std::vector<const PlayerWeaponData*> NewWeaponDialog::Pickup() {
    const PlayerWeaponStatusData status = SaveData::WeaponStatusData();
    std::vector<const PlayerWeaponData*> unowned;
    for (const PlayerWeaponData& w : PlayerWeaponMaster::All())
        if (!IsAvailable(status, w.Type)) unowned.push_back(&w);
    // Dearest first, with equal prices in the master's order. The split below keeps this order,
    // which is why coin.front() is the dearest and coin.back() the cheapest.
    std::stable_sort(unowned.begin(), unowned.end(),
                     [](const PlayerWeaponData* a, const PlayerWeaponData* b) { return a->CoinPrice > b->CoinPrice; });
    if (unowned.size() <= 3) return unowned;
    std::vector<const PlayerWeaponData*> coin, video;
    for (const PlayerWeaponData* w : unowned) (w->CoinPrice > 0 ? coin : video).push_back(w);
    // Takes its list by value, so the shuffle leaves the sorted original alone. It swaps from the
    // end down, and each drawn index must be below i, otherwise the first swap would read past the
    // end.
    auto shuffled = [](std::vector<const PlayerWeaponData*> v, size_t n) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[size_t(Random::RangeInt(0, int(i)))]);
        v.resize(std::min(n, v.size()));
        return v;
    };
    if (video.empty()) return shuffled(coin, 3);
    // Without priced weapons the most and least expensive do not exist: three video weapons are offered.
    if (coin.empty()) return shuffled(video, 3);
    // With a single priced weapon, front and back would be the same entry and be offered twice.
    // More than three are unowned here, so at least three video weapons remain to draw two from.
    if (coin.size() == 1) {
        std::vector<const PlayerWeaponData*> out{coin.front()};
        for (const PlayerWeaponData* w : shuffled(video, 2)) out.push_back(w);
        return out;
    }
    return {coin.front(), coin.back(), shuffled(video, 1).front()};
}

void NewWeaponDialog::Show() {
    const std::vector<const PlayerWeaponData*> offers = Pickup();
    // With nothing left to offer the dialog stays closed and onClose_ does not fire.
    if (offers.empty()) return;
    Opened(gameObject());
    firstItem->Init(*offers.front());
    Transform* row = secondItemTemplate->transform().parent();
    row->gameObject().SetActive(offers.size() >= 2);
    // Removes the cards of an earlier Show but spares the template, which the next Show needs to
    // find the row.
    for (Transform* child : row->children())
        if (child != &secondItemTemplate->transform()) Destroy(&child->gameObject());
    for (size_t i = 1; i < offers.size(); ++i) {
        auto* item = NewWeaponDialogItem::Create("Item", row, Vec2(390, 360));
        // A lone second card is centred. Two cards sit at -205 and 205, which leaves a 20-unit gap
        // between cards 390 wide.
        item->transform().SetLocalPosition(Vec3(offers.size() == 2 ? 0.f : (i == 1 ? -205.f : 205.f), 0, 0));
        item->Init(*offers[i]);
        Subscribe(*item);
    }
    ShowLater(loseItButton, gameObject());
}

// Routes both ways of paying on a card to Take. Each subscription ends with its card, and the Ref
// covers the case that the dialog goes first.
void NewWeaponDialog::Subscribe(NewWeaponDialogItem& item) {
    Ref<NewWeaponDialog> self = RefOf(this);
    item.OnGetByRVClickAsObservable()
        .Subscribe([self](const PlayerWeaponData* w) {
            if (NewWeaponDialog* d = self.get()) d->Take(*w, false);
        })
        .AddTo(&item);
    item.OnGetByCoinClickAsObservable()
        .Subscribe([self](const PlayerWeaponData* w) {
            if (NewWeaponDialog* d = self.get()) d->Take(*w, true);
        })
        .AddTo(&item);
}

void NewWeaponDialog::Take(const PlayerWeaponData& weapon, bool byCoin) {
    // Copied because the video callback runs later and should not depend on the weapon reference.
    const PlayerWeaponType type = weapon.Type;
    if (byCoin) {
        const int32_t price = weapon.CoinPrice;
        // The unlock, the selection and the payment are all set before the single Apply, so they
        // are applied together.
        SaveData::MakeAvailableWeapon(type);
        SaveData::SetWeapon(type);
        SaveData::SetCoin(SaveData::Coin() - price);
        SaveData::Apply();
        Hide();
        return;
    }
    Ref<NewWeaponDialog> self = RefOf(this);
    // The reward does not depend on the dialog: once the video is shown and rewarded, the weapon
    // is unlocked even if the dialog is gone. Without a reward the dialog stays open for another
    // choice.
    AdUtil::ShowRewardBasedVideo(AdPlacement::NewWeaponUnlock, [self, type](bool shown, bool rewarded) {
        if (!shown || !rewarded) return;
        SaveData::MakeAvailableWeapon(type);
        SaveData::SetWeapon(type);
        SaveData::Apply();
        if (NewWeaponDialog* d = self.get()) d->Hide();
    });
}

void NewWeaponDialog::Hide() {
    // Listeners run while the dialog is still active, the reverse of NewSkinDialog::Hide. One that
    // reopened this dialog from the event would see it deactivated right after.
    onClose_.OnNext(Unit{});
    gameObject().SetActive(false);
}

void NewWeaponDialog::OnDestroy() { onClose_.OnCompleted(); }

// ---- skin dialogs ---------------------------------------------------------------------------------------------

template <class D>
D* NewSkinDialog::Build(const char* objectName, Transform* parent, const char* title) {
    // Shared builder of the skin dialogs. D has to derive from NewSkinDialog, because the handlers
    // below call it through that base to reach D's own OnGetButtonClick.
    RectTransform* root = ScreenParts::Stretched(objectName, parent);
    auto* dialog = root->gameObject().AddComponent<D>();
    Text* titleLabel = nullptr;
    RectTransform* card = DialogFrame(root, title, &titleLabel);
    dialog->titleLabel = RefOf(titleLabel);
    // A radius of 260 on a 520-unit square makes the badge a full circle.
    Image* badge = Theme::Panel("Portrait", &card->transform(), Vec2(520), Color(1, 1, 1, 0.12f), 260);
    badge->rectTransform().SetAnchoredPosition(Vec2(0, 120));
    dialog->skinLabel = RefOf(Theme::Label("Skin", &card->transform(), Vec2(820, 160), "", Theme::TitleSize));
    dialog->skinLabel->rectTransform().SetAnchoredPosition(Vec2(0, 120));
    Theme::ButtonParts get = ScreenParts::IconButton("GetButton", &card->transform(), Vec2(600, 170),
                                                     Vec2(0, -CardSize.y * 0.5f + 160), Theme::Go, Theme::GoShade,
                                                     Icons::VideoBadge(), "GET");
    dialog->getButton = RefOf(get.button);
    dialog->loseItButton = RefOf(ScreenParts::TextControl("LoseIt", &root->transform(), Vec2(520, 130),
                                                          Vec2(0, -CardSize.y * 0.5f - 110), "Lose it"));
    NewSkinDialog* self = dialog;
    get.button->onClick.Add([self] { self->OnGetButtonClick(); });
    PointerEvents::Of(dialog->loseItButton->gameObject()).onPointerClick.Add([self](const PointerEventData&) {
        self->Hide();
    });
    root->gameObject().SetActive(false);
    return dialog;
}

void NewSkinDialog::Show(SkinType skin) {
    // Kept for OnGetButtonClick, which unlocks whatever skin the latest Show was given.
    skin_ = skin;
    Opened(gameObject());
    skinLabel->text = std::string(SkinTypeExtensions::Name(skin));
    ShowLater(loseItButton, gameObject());
}

void NewSkinDialog::Hide() {
    // Deactivated before the event, so a listener that opens this dialog again for another skin is
    // not undone on return.
    gameObject().SetActive(false);
    onClose_.OnNext(Unit{});
}

void NewSkinDialog::OnDestroy() { onClose_.OnCompleted(); }

NewPlayerSkinDialog* NewPlayerSkinDialog::Create(Transform* parent) {
    return Build<NewPlayerSkinDialog>(ObjectName, parent, "NEW SKIN!");
}

void NewPlayerSkinDialog::OnGetButtonClick() {
    Ref<NewPlayerSkinDialog> self = RefOf(this);
    // Fixes the skin offered at the click; skin_ may be changed by another Show before the video
    // ends.
    const SkinType skin = skin_;
    AdUtil::ShowRewardBasedVideo(AdPlacement::NewSkinUnlock, [self, skin](bool shown, bool rewarded) {
        if (!shown || !rewarded) return;
        SaveData::MakeAvailablePlayerSkin(skin);
        SaveData::SetPlayerSkin(skin);
        SaveData::Apply();
        if (NewPlayerSkinDialog* d = self.get()) d->Hide();
    });
}

NewEnemySkinDialog* NewEnemySkinDialog::Create(Transform* parent) {
    return Build<NewEnemySkinDialog>(ObjectName, parent, "NEW ENEMY!");
}

// Works like the player dialog's handler, but unlocks and selects in the enemy skin records.
void NewEnemySkinDialog::OnGetButtonClick() {
    Ref<NewEnemySkinDialog> self = RefOf(this);
    const SkinType skin = skin_;
    AdUtil::ShowRewardBasedVideo(AdPlacement::EnemySkinUnlock, [self, skin](bool shown, bool rewarded) {
        if (!shown || !rewarded) return;
        SaveData::MakeAvailableEnemySkin(skin);
        SaveData::SetEnemySkin(skin);
        SaveData::Apply();
        if (NewEnemySkinDialog* d = self.get()) d->Hide();
    });
}

// ---- skin gauge -----------------------------------------------------------------------------------------------

SkinGauge* SkinGauge::Create(Transform* parent, Vec2 pos) {
    RectTransform* root = Theme::Element("SkinGauge", parent, Vec2(700, 150));
    root->SetAnchoredPosition(pos);
    auto* g = root->gameObject().AddComponent<SkinGauge>();
    Theme::Panel("Back", &root->transform(), Vec2(700, 110), Theme::Track, 55);
    // Always drawn at full width. Progress shows only through the cover laid over it, so the rate
    // is never applied to this bar.
    Theme::Panel("Fill", &root->transform(), Vec2(700, 110), Theme::Gold, 55);
    // The cover hides the share not reached yet and shrinks toward the right as the gauge rises.
    Image* cover = Theme::Panel("Cover", &root->transform(), Vec2(700, 110), Color(0.1f, 0.08f, 0.16f, 0.85f), 55);
    cover->type = Image::Type::Filled;
    cover->fillMethod = Image::FillMethod::Horizontal;
    cover->fillOrigin = 1;
    g->gauge = RefOf(cover);
    g->skinLabel = RefOf(Theme::Label("Skin", &root->transform(), Vec2(460, 100), "", Theme::CaptionSize));
    g->skinLabel->rectTransform().SetAnchoredPosition(Vec2(-100, 0));
    g->percentLabel = RefOf(Theme::Label("Percent", &root->transform(), Vec2(220, 100), "0 %", Theme::BodySize));
    g->percentLabel->rectTransform().SetAnchoredPosition(Vec2(230, 0));
    return g;
}

void SkinGauge::Init() {
    const SkinType next = SaveData::PlayerNextSkin();
    // Default stands for no next skin to work towards, and the gauge hides itself.
    if (next == SkinType::Default) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    skinLabel->text = "Next: " + std::string(SkinTypeExtensions::Name(next));
    Draw(SaveData::PlayerSkinGauge());
}

void SkinGauge::Draw(float rate) {
    // In the default rounding mode nearbyint takes halves to the even number: a rate of 0.125
    // gives 12.5 and reads "12 %", while the cover keeps 0.875 of the width.
    percentLabel->text = std::to_string(int(std::nearbyint(rate * 100.f))) + " %";
    gauge->fillAmount = 1.f - rate;
}

Task<> SkinGauge::Play(float increment) {
    const float from = SaveData::PlayerSkinGauge();
    // Capped at a full gauge: 0.9 plus 0.25 ends at 1, and the surplus is dropped.
    const float to = std::min(from + increment, 1.f);
    CompletionSource<> done;
    // The tween dies with the gauge's object (its link), so it never draws on a gauge that is gone.
    SkinGauge* gauge = this;
    Tweens::Value(from, to, PlaySeconds, [gauge](float v) { gauge->Draw(v); })
        .SetLink(&gameObject())
        .OnComplete([to, done]() mutable {
            // Saved only when the animation completes, so a tween killed early leaves the old rate
            // in the save data.
            SaveData::SetPlayerSkinGauge(to);
            done.TrySetResult();
        })
        .OnKill([done]() mutable { done.TrySetResult(); });
    return done.task();
}

}  // namespace qs
