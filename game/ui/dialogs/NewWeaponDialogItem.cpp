/*
 * Builds one offer entry and turns its button presses into streams of weapon data. Create lays out
 * the widgets once, with both buttons in the same place and neither picture nor price filled in.
 * Init then stores the weapon, fills the widgets and leaves one of the two buttons active. A press
 * publishes whatever weaponData holds at that moment, so Init has to run before the entry can be
 * clicked, and running it again retargets the buttons without new wiring.
 */
#include "game/ui/dialogs/NewWeaponDialogItem.h"

#include <string>

#include "game/meta/weapon/WeaponThumbnail.h"
#include "game/progress/Wallet.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
struct Layout {
    Vec2 size;
    float pictureY, pictureSize;
    float nameY, nameHeight, nameSize;
    float buttonY;
    Vec2 buttonSize;
    float iconSize, wordSize;
};
constexpr Layout LargeLayout{{900, 980},         150,  560,        -170, 130,
                             Theme::HeadingSize, -350, {620, 176}, 104,  Theme::ButtonTextSize};
constexpr Layout SmallLayout{{360, 420}, 80, 210, -60, 70, 46, -148, {300, 112}, 64, 56};

// The grey veil over a coin button the balance cannot pay; it shows why a press does nothing.
GameObject* Grayout(Transform& button, Vec2 size) {
    // The veil is a child of the button, so it disappears with it when Init hides the coin button.
    // The radius is capped at half the height: a small button 112 high allows at most 56.
    Image* veil = Theme::Panel("CoinGrayout", &button, size, Color(Theme::Ink.r, Theme::Ink.g, Theme::Ink.b, 0.6f),
                               std::min(Theme::RadiusLarge, size.y * 0.5f));
    veil->rectTransform().SetAnchoredPosition(Vec2(0, Theme::ButtonDepth * 0.5f));
    return &veil->gameObject();
}
}  // namespace

NewWeaponDialogItem* NewWeaponDialogItem::Create(Transform* parent, Size size) {
    const Layout& l = size == Size::Large ? LargeLayout : SmallLayout;
    RectTransform* root = Theme::Element(size == Size::Large ? "FirstItem" : "Item", parent, l.size);
    auto* item = root->gameObject().AddComponent<NewWeaponDialogItem>();
    Transform* t = &root->transform();

    if (size == Size::Large) {
        // A soft spotlight behind the spinning model.
        Image* glow = Theme::Panel("Spotlight", t, Vec2(l.pictureSize * 0.9f), Color(1, 1, 1, 0.13f));
        // The circle replaces the panel's own sprite, and Simple stretches it whole over the
        // square, 504 by 504 for the 560 picture.
        glow->sprite = Sprites::Circle();
        glow->type = Image::Type::Simple;
        glow->rectTransform().SetAnchoredPosition(Vec2(0, l.pictureY));
        RectTransform* picture = Theme::Element("ModelImage", t, Vec2(l.pictureSize));
        picture->SetAnchoredPosition(Vec2(0, l.pictureY));
        auto* raw = picture->gameObject().AddComponent<RawImage>();
        // The picture is only for show, so it must not take pointer hits.
        raw->raycastTarget = false;
        item->modelImage = RefOf(raw);
    } else {
        Theme::Panel("Card", t, l.size, Color(1, 1, 1, 0.12f), Theme::RadiusMedium);
        Image* image = Theme::Picture("Thumbnail", t, Vec2(l.pictureSize), nullptr);
        image->rectTransform().SetAnchoredPosition(Vec2(0, l.pictureY));
        item->thumbnail = RefOf(image);
    }

    Text* name = Theme::Label("Name", t, Vec2(l.size.x - 20, l.nameHeight), "", l.nameSize);
    name->rectTransform().SetAnchoredPosition(Vec2(0, l.nameY));
    item->nameLabel = RefOf(name);
    // The design size is kept because Init fits the name from it each time; a short name after a
    // long one gets its full size back.
    item->nameFontSize_ = l.nameSize;

    item->rvParts_ = DialogParts::MakeIconButton("GetByRV", t, l.buttonSize, Theme::Go, Theme::GoShade,
                                                 Icons::VideoBadge(), "GET", l.iconSize, l.wordSize);
    item->rvParts_.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, l.buttonY));
    item->getByRV = RefOf(item->rvParts_.button);

    item->coinParts_ = DialogParts::MakeIconButton("GetByCoin", t, l.buttonSize, Theme::Gold, Theme::GoldShade,
                                                   Icons::Coin(), "0", l.iconSize * 0.9f, l.wordSize);
    // Same position as the video button. Init must keep exactly one of them active or they would
    // overlap.
    item->coinParts_.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, l.buttonY));
    item->getByCoin = RefOf(item->coinParts_.button);
    item->coinPriceLabel = RefOf(item->coinParts_.word);
    item->coinGrayout = RefOf(Grayout(item->coinParts_.button->transform(), l.buttonSize));

    // The handlers hold a Ref instead of the raw pointer, so a click that arrives after the entry
    // is destroyed does nothing.
    Ref<NewWeaponDialogItem> self = RefOf(item);
    item->getByRV->onClick.Add([self] {
        if (NewWeaponDialogItem* i = self.get()) i->rvClicks_.OnNext(i->weaponData);
    });
    item->getByCoin->onClick.Add([self] {
        if (NewWeaponDialogItem* i = self.get()) i->coinClicks_.OnNext(i->weaponData);
    });
    return item;
}

void NewWeaponDialogItem::Init(const PlayerWeaponData& data, const TexturePtr& tex) {
    weaponData = data;
    // Create sets modelImage only for a large entry and thumbnail only for a small one; the null
    // checks let one Init serve both.
    if (RawImage* image = modelImage.get()) image->texture = tex;
    // The energy blast is a glow of additive light; the engine's raw image shows the texture's own alpha, which
    // already keeps the glow, so no special material is needed for it.
    if (Image* image = thumbnail.get()) image->sprite = WeaponThumbnails::Get(data.Type);
    if (Text* name = nameLabel.get()) {
        name->text = data.Name;
        DialogParts::FitWidth(*name, nameFontSize_);
    }
    // A price of zero or less means the weapon is offered by video.
    const bool priced = data.CoinPrice > 0;
    if (Button* b = getByRV.get()) b->gameObject().SetActive(!priced);
    if (Button* b = getByCoin.get()) b->gameObject().SetActive(priced);
    if (Text* price = coinPriceLabel.get()) {
        price->text = std::to_string(data.CoinPrice);
        // Laid out again after the text changes, as the number's width depends on its digits.
        DialogParts::LayoutIconButton(coinParts_);
    }
    // The balance is read once here, so the veil does not follow later changes until the next
    // Init. For a weapon without a price its state does not show, as the whole button is hidden.
    if (GameObject* grey = coinGrayout.get()) grey->SetActive(!Wallet::CanAfford(data.CoinPrice));
}

Observable<PlayerWeaponData> NewWeaponDialogItem::OnGetByRVClickAsObservable() const {
    return rvClicks_.AsObservable();
}

Observable<PlayerWeaponData> NewWeaponDialogItem::OnGetByCoinClickAsObservable() const {
    // The filter reads the wallet at each click, not at subscription, so a press counts by the
    // current balance even when the veil was set under an older one.
    return coinClicks_.AsObservable().Where([](const PlayerWeaponData& w) { return Wallet::CanAfford(w.CoinPrice); });
}

}  // namespace qs
