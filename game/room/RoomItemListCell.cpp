/*
 * Builds a cell of the decoration row and keeps its look in step with ownership, placement and
 * coins. Create makes the parts for the different looks at once, and later calls just show, hide
 * or fill them. Two paths share the work: UpdateCell draws picture, badges and mark from the saved
 * state, while the coin subscription made in Start drives the grey overlay of locked coin items.
 * That overlay doubles as the click lock.
 */
#include "game/room/RoomItemListCell.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/progress/Inventory.h"
#include "game/progress/Wallet.h"
#include "game/room/RoomArt.h"
#include "game/room/RoomItemData.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {

void Show(const Ref<GameObject>& part, bool shown) {
    if (GameObject* o = part.get()) o->SetActive(shown);
}

Image* Picture(const char* name, Transform* parent, SpritePtr sprite, Vec2 size, Vec2 at, const Color& color) {
    Image* image = Theme::Picture(name, parent, size, std::move(sprite), color);
    image->rectTransform().SetAnchoredPosition(at);
    return image;
}

}  // namespace

RoomItemListCell* RoomItemListCell::Create(Transform* parent) {
    // The face is shorter by the depth of the button's shade, so that face and shade together fill
    // Size.
    const Vec2 face = Size - Vec2(0, Theme::ButtonDepth);
    Theme::ButtonParts parts =
        Theme::MakeButton("RoomItemListCell", parent, face, RoomArt::CellFace, RoomArt::CellShade, Theme::RadiusMedium);
    Transform* root = &parts.button->transform();
    Transform* f = &parts.face->transform();
    auto* cell = root->gameObject().AddComponent<RoomItemListCell>();
    cell->button = RefOf(parts.button);

    cell->itemImage = RefOf(Picture("ItemImage", f, nullptr, {230, 200}, {0, 34}, Color(1, 1, 1, 1)));

    // The mark of a placed item: a tick in the corner and a caption where the badges of a locked item go.
    RectTransform* mark = Theme::Element("Selected", f, face);
    Image* tick = Picture("Tick", &mark->transform(), Sprites::Circle(), {88, 88},
                          {face.x * 0.5f - 34, face.y * 0.5f - 34}, Theme::Go);
    Picture("Mark", &tick->transform(), RoomArt::CheckMark(), {58, 58}, {0, 0}, Theme::TextLight);
    Image* placed = Theme::Panel("InRoom", &mark->transform(), {210, 74}, Theme::Go, 37);
    placed->rectTransform().SetAnchoredPosition({0, -face.y * 0.5f + 52});
    Theme::Label("Caption", &placed->transform(), {200, 70}, "IN ROOM", Theme::CaptionSize * 0.8f)->outlineWidth = 0.f;
    cell->selected = RefOf(&mark->gameObject());

    // Badges along the bottom: the video badge, or the coin and the price.
    Image* rv = Theme::Panel("GetByRV", f, {190, 74}, Theme::Go, 37);
    rv->rectTransform().SetAnchoredPosition({0, -face.y * 0.5f + 52});
    Picture("Video", &rv->transform(), Icons::VideoBadge(), {64, 64}, {0, 0}, Theme::TextLight);
    cell->GetByRV = RefOf(&rv->gameObject());
    Image* coin = Theme::Panel("GetByCoin", f, {220, 74}, Theme::Ink, 37);
    coin->rectTransform().SetAnchoredPosition({0, -face.y * 0.5f + 52});
    Picture("Coin", &coin->transform(), Icons::Coin(), {56, 56}, {-68, 0}, Color(1, 1, 1, 1));
    Text* price = Theme::Label("PriceLabel", &coin->transform(), {140, 70}, "0", Theme::CaptionSize, Theme::Gold,
                               TextAnchor::MiddleLeft);
    price->rectTransform().SetAnchoredPosition({34, 2});
    price->outlineWidth = 0.f;
    cell->GetByCoin = RefOf(&coin->gameObject());
    cell->priceLabel = RefOf(price);

    // Made after the picture and badges, so it covers them, and before the "coming soon" texts,
    // which stay readable on top.
    Image* grey = Theme::Panel("Grayout", f, face, RoomArt::Grayout, Theme::RadiusMedium);
    cell->grayout = RefOf(&grey->gameObject());
    RectTransform* soon = Theme::Element("ComingSoon", f, face);
    Theme::Label("Question", &soon->transform(), {200, 130}, "?", Theme::HeadingSize)
        ->rectTransform()
        .SetAnchoredPosition({0, 40});
    Theme::Label("Caption", &soon->transform(), {280, 70}, "COMING SOON", 40.f, Theme::TextMuted)
        ->rectTransform()
        .SetAnchoredPosition({0, -70});
    cell->comingSoon = RefOf(&soon->gameObject());
    // Video items and owned ones depend on this start: UpdateCell leaves an item's overlay alone,
    // and OnCoinChanged returns early for them.
    grey->gameObject().SetActive(false);

    Ref<RoomItemListCell> self = RefOf(cell);
    parts.button->onClick.Add([self] {
        RoomItemListCell* c = self.get();
        if (!c) return;
        // Read at click time, so the lock follows the latest coin count. The placeholder's overlay
        // stays on, so its null item is not sent from here.
        if (GameObject* g = c->grayout.get(); g && g->activeSelf()) return;
        c->onClick_.OnNext(c->itemData);
    });
    return cell;
}

void RoomItemListCell::Start() {
    Wallet::CoinsAsObservable().Subscribe([this](int32_t coin) { OnCoinChanged(coin); }).AddTo(this);
}

// With a price of 500, 499 coins grey the cell and 500 clear it. Video items and the placeholder
// are left alone.
void RoomItemListCell::OnCoinChanged(int32_t coin) {
    const RoomItemData* data = itemData;
    if (!data || data->Price <= 0) return;
    if (Inventory::OwnsRoomItem(data->ID())) return;  // an unlocked item's overlay keeps its last state
    Show(grayout, coin < data->Price);
}

// The cell keeps the pointer itself, so the catalogue entry must outlive the cell.
void RoomItemListCell::Init(const RoomItemData* data) {
    itemData = data;
    UpdateCell();
}

void RoomItemListCell::UpdateCell() {
    const RoomItemData* data = itemData;
    if (!data) {
        if (Image* image = itemImage.get()) image->gameObject().SetActive(false);
        Show(selected, false);
        Show(GetByRV, false);
        Show(GetByCoin, false);
        Show(grayout, true);
        Show(comingSoon, true);
        return;
    }
    const std::string id = data->ID();
    const bool unlocked = Inventory::OwnsRoomItem(id);
    if (Image* image = itemImage.get()) {
        image->gameObject().SetActive(true);
        // The first request for an item's icon draws it, so opening a category for the first time
        // costs more than returning to it.
        image->sprite = data->Icon();
    }
    Show(selected, Inventory::IsRoomItemPlaced(id));
    // A locked item shows exactly one of the two badges, an owned item neither.
    Show(GetByRV, !unlocked && data->Price <= 0);
    Show(GetByCoin, !unlocked && data->Price > 0);
    if (Text* label = priceLabel.get()) label->text = std::to_string(data->Price);
    Show(comingSoon, false);
}

}  // namespace qs
