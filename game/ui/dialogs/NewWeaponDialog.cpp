/*
 * Offers up to three weapons the player doesn't own, taken by video or by coins. Create builds the
 * parts that are kept: the large first entry, an empty row and a studio with an orthographic
 * camera. Show picks the offers, films the first one's model for the large entry and rebuilds the
 * row from the rest. Clicks on the entries come back through SubscribeItem to TakeByVideo or
 * TakeByCoins, and a successful take or a refusal ends in Hide.
 */
#include "game/ui/dialogs/NewWeaponDialog.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/ModelFraming.h"
#include "engine/render/Renderer.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/PointerEvents.h"
#include "game/common/LinqExtensions.h"
#include "game/common/ObjectExtensions.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/progress/Inventory.h"
#include "game/persistence/SaveRecords.h"
#include "game/services/AdUtil.h"
#include "game/ui/Theme.h"
#include "game/ui/dialogs/DialogStudio.h"
#include "game/ui/dialogs/NewWeaponDialogItem.h"
#include "game/ui/dialogs/NewWeaponModelLoader.h"

namespace qs {

namespace {
using Offers = std::vector<const PlayerWeaponData*>;

// Shuffles a copy and cuts it to n. The size is capped at what is there, because growing the
// vector would add null pointers.
Offers TakeRandom(const Offers& from, size_t n) {
    Offers shuffled = LinqExtensions::Shuffle(from);
    shuffled.resize(std::min(n, shuffled.size()));
    return shuffled;
}

constexpr float RowY = -430.f;
constexpr float RowGap = 60.f;
constexpr float RowItemWidth = 360.f;
}  // namespace

// Picks what to offer; the first element becomes the large entry. With weapons priced 500, 300 and
// 100 and two at 0, the result is the 500, the 100 and one of the two unpriced at random. The
// pointers refer into catalogue, which must outlive the result.
std::vector<const PlayerWeaponData*> NewWeaponDialog::Pickup(std::span<const PlayerWeaponData> catalogue,
                                                             const PlayerWeaponStatusData& owned) {
    Offers candidates;
    for (const PlayerWeaponData& w : catalogue)
        if (!IsAvailable(owned, w.Type)) candidates.push_back(&w);
    // Dearest first, with equal prices kept in catalogue order. Three or fewer candidates are
    // returned in this order, and the split below keeps it, so coin.front() is the dearest and
    // coin.back() the cheapest.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PlayerWeaponData* a, const PlayerWeaponData* b) { return a->CoinPrice > b->CoinPrice; });
    if (candidates.size() <= 3) return candidates;

    Offers coin, video;
    for (const PlayerWeaponData* w : candidates) (w->CoinPrice > 0 ? coin : video).push_back(w);
    if (video.empty()) return TakeRandom(coin, 3);
    // Only video weapons left: three of them at random, as with only priced ones.
    if (coin.empty()) return TakeRandom(video, 3);
    // More than three candidates with a single priced one means at least three video weapons, so
    // two can always be drawn.
    if (coin.size() == 1) {
        Offers out{coin.front()};
        for (const PlayerWeaponData* w : TakeRandom(video, 2)) out.push_back(w);
        return out;
    }
    // At least two priced weapons are left here, so front and back are different entries.
    return {coin.front(), coin.back(), TakeRandom(video, 1).front()};
}

NewWeaponDialog* NewWeaponDialog::Create(Transform* parent) {
    RectTransform* root = DialogParts::Root(ObjectName, parent);
    auto* dialog = root->gameObject().AddComponent<NewWeaponDialog>();
    Transform* c = DialogParts::Card(&root->transform());
    DialogParts::Title(c, TitleText, 700);

    dialog->firstItem = RefOf(NewWeaponDialogItem::Create(c, NewWeaponDialogItem::Size::Large));
    dialog->firstItem->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, 210));
    RectTransform* row = Theme::Element("SecondItems", c, Vec2(1000, 420));
    row->SetAnchoredPosition(Vec2(0, RowY));
    dialog->secondItemRow = RefOf(row);
    dialog->loseItButton = RefOf(DialogParts::LoseIt(c, -730));

    DialogStudio::Setup setup;
    setup.name = "NewWeaponStudio";
    setup.slot = 0;
    setup.orthographic = true;
    setup.orthographicSize = 0.5f;
    setup.distance = 3.f;
    DialogStudio::Parts studio = DialogStudio::Build(setup);
    dialog->studio_ = RefOf(studio.root);
    dialog->newWeaponCamera = RefOf(studio.camera);
    dialog->weaponLoader = RefOf(studio.stage->gameObject().AddComponent<NewWeaponModelLoader>());
    // Kept because SetupNewWeaponModel overwrites the camera's size for each model and needs this
    // value when a model has no bounds.
    dialog->defaultCameraSize = studio.camera->orthographicSize;

    // The first entry and the lose-it control are kept across openings; their subscriptions live with the dialog.
    dialog->SubscribeItem(*dialog->firstItem, *dialog);
    Ref<NewWeaponDialog> self = RefOf(dialog);
    PointerEvents::Of(dialog->loseItButton->gameObject()).onPointerClick.Add([self](const PointerEventData&) {
        if (NewWeaponDialog* d = self.get()) d->Close();
    });
    dialog->gameObject().AddComponent<BackKeyClosable>()->onBack = [self] {
        if (NewWeaponDialog* d = self.get()) d->OnBack();
    };
    return dialog;
}

// Lifetime decides when the subscriptions end. The first entry is subscribed once in Create and
// lasts as long as the dialog; row entries are remade by each Show, so they pass themselves and
// their subscriptions go with them. Subscribing the first entry in Show as well would handle one
// click several times.
void NewWeaponDialog::SubscribeItem(NewWeaponDialogItem& item, Component& lifetime) {
    Ref<NewWeaponDialog> self = RefOf(this);
    item.OnGetByRVClickAsObservable()
        .Subscribe([self](const PlayerWeaponData& w) {
            if (NewWeaponDialog* d = self.get()) d->TakeByVideo(w.Type);
        })
        .AddTo(&lifetime);
    item.OnGetByCoinClickAsObservable()
        .Subscribe([self](const PlayerWeaponData& w) {
            if (NewWeaponDialog* d = self.get()) d->TakeByCoins(w);
        })
        .AddTo(&lifetime);
}

void NewWeaponDialog::Show() {
    const Offers offers = Pickup(PlayerWeaponMaster::All(), SaveData::WeaponStatusData());
    // With every weapon owned the dialog stays closed and no outcome is emitted.
    if (offers.empty()) return;
    offers_.clear();
    for (const PlayerWeaponData* w : offers) offers_.push_back(w->Type);

    DialogParts::Enter(gameObject());
    SetupNewWeaponModel(offers.front()->Type);
    if (NewWeaponDialogItem* first = firstItem.get())
        first->Init(*offers.front(), newWeaponCamera ? newWeaponCamera->targetTexture : nullptr);

    if (RectTransform* row = secondItemRow.get()) {
        TransformExtensions::DestroyAllChildren(row->transform());
        row->gameObject().SetActive(offers.size() >= 2);
        const float width = RowItemWidth;
        // Width of the whole row, used to centre it. Two small entries give 2 * 360 + 60 = 780, so
        // their centres are at -390 + 180 = -210 and 420 further at 210. A single one gives 360
        // and sits at 0.
        const float span = float(offers.size() - 1) * width + float(offers.size() - 2) * RowGap;
        for (size_t i = 1; i < offers.size(); ++i) {
            NewWeaponDialogItem* item =
                NewWeaponDialogItem::Create(&row->transform(), NewWeaponDialogItem::Size::Small);
            item->GetComponent<RectTransform>()->SetAnchoredPosition(
                Vec2(-span * 0.5f + width * 0.5f + float(i - 1) * (width + RowGap), 0));
            item->Init(*offers[i], nullptr);
            SubscribeItem(*item, *item);
        }
    }

    loseItDelay_.Kill();
    if (ClickableGraphic* loseIt = loseItButton.get())
        loseItDelay_ = DialogParts::HideLoseItForAWhile(*loseIt).SetLink(&gameObject());
}

void NewWeaponDialog::SetupNewWeaponModel(PlayerWeaponType type) {
    if (GameObject* studio = studio_.get()) studio->SetActive(true);
    NewWeaponModelLoader* loader = weaponLoader.get();
    GameObject* model = loader ? loader->Load(type) : nullptr;
    Camera* camera = newWeaponCamera.get();
    if (!model || !camera) return;

    // Framed from its bounds: whatever its shape, the model fills the same share of the picture in every turn,
    // spinning about its own centre.
    Transform* t = &model->transform();
    // Clears the template's own rotation, so the tilt and spin below start from the same pose for
    // any weapon.
    t->SetLocalRotation(Quat(1, 0, 0, 0));
    const std::optional<Bounds> box = ModelFraming::LocalBounds(*model);
    const float aspect = camera->aspect();
    // Set on both branches, so a model without usable bounds gets the default size and not the one
    // fitted to the previous weapon.
    camera->orthographicSize = box && glm::length(box->extents) > 0.f
                                   ? ModelFraming::OrthographicSize(*box, aspect, FramingMargin)
                                   : defaultCameraSize;
    const Vec3 centre = box ? box->center : Vec3(0);

    // Tilted toward the camera, turning about the world's vertical for ever; the turn dies with the model.
    t->SetLocalRotation(Math::Euler(TiltDegrees, 0.f, 0.f));
    const Quat tilted = t->rotation();
    const Vec3 pivot = t->parent() ? t->parent()->position() : Vec3(0);
    auto turn = [t, tilted, pivot, centre](float degrees) {
        // The turn is multiplied on the left, so it applies after the tilt and about the world's
        // vertical; on the right it would spin about the model's own tilted axis.
        const Quat q = Math::AngleAxis(degrees, Math::Up) * tilted;
        t->SetRotation(q);
        // Moves the model so that the centre of its bounds stays on the pivot at any angle. With a
        // centre of (0, 0.5, 0), a scale of 2 and no rotation, the model is placed 1 below the
        // pivot, which puts its centre exactly there.
        t->SetPosition(pivot - q * (centre * t->lossyScale()));
    };
    // Poses the model at once, without waiting for the tween's first update.
    turn(0.f);
    // Linear easing keeps the speed constant, and 360 degrees is the same pose as 0, so the loop
    // has no visible seam.
    Tweens::Value(0.f, 360.f, SpinSeconds, turn).SetEase(Ease::Linear).SetLoops(-1).SetLink(model);
    camera->gameObject().SetActive(true);
}

void NewWeaponDialog::TakeByVideo(PlayerWeaponType type) {
    Ref<NewWeaponDialog> self = RefOf(this);
    // The type is captured by value, so the grant depends neither on the dialog nor on the entry
    // that was clicked. If the dialog was closed meanwhile the weapon is still granted, but
    // TakenByVideo is not emitted.
    AdUtil::ShowRewardBasedVideo(AdPlacement::NewWeaponUnlock, [self, type](bool shown, bool rewarded) {
        NewWeaponDialog* d = self.get();
        if (!(shown && rewarded)) {
            if (d) d->onOutcome_.OnNext(UnlockOutcome::VideoNotRewarded);
            return;
        }
        // Watched to the end: the weapon is the player's even if the dialog went away meanwhile.
        Inventory::Grant(Item::Weapon(type));
        if (d && d->IsOpen()) d->Hide(UnlockOutcome::TakenByVideo);
    });
}

void NewWeaponDialog::TakeByCoins(const PlayerWeaponData& weapon) {
    // IsOpen is tested first, so a late click on a closed dialog never reaches the purchase. When
    // Buy returns false the dialog stays open and emits nothing.
    if (!IsOpen() || !Inventory::Buy(Item::Weapon(weapon.Type), weapon.CoinPrice)) return;
    Hide(UnlockOutcome::TakenByCoins);
}

void NewWeaponDialog::Close() {
    if (IsOpen()) Hide(UnlockOutcome::Declined);
}

bool NewWeaponDialog::OnBack() {
    if (!IsOpen()) return false;
    // Until the lose-it control shows, the key is swallowed without closing, as in the skin
    // dialogs.
    if (ClickableGraphic* loseIt = loseItButton.get(); loseIt && loseIt->gameObject().activeSelf()) Close();
    return true;
}

void NewWeaponDialog::Hide(UnlockOutcome outcome) {
    DialogParts::SoundOutcome(outcome);
    onOutcome_.OnNext(outcome);
    onClose_.OnNext();
    loseItDelay_.Kill();
    gameObject().SetActive(false);
    if (GameObject* studio = studio_.get()) studio->SetActive(false);
}

void NewWeaponDialog::OnDestroy() {
    // The studio is a separate root object in the world, so it has to be destroyed by hand
    // together with the dialog.
    if (GameObject* studio = studio_.get()) Destroy(studio);
}

}  // namespace qs
