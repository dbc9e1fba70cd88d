/*
 * Builds the object trees of the shop's three lists in code and draws the white pictures they use.
 * The public list builders all run BuildList, which lays out the background, tab strip, masked
 * viewport, dots and arrows, and gives the view a page template that carries a cell template, so
 * pages and cells come later, when the view is filled. The pictures are shape tests sampled into
 * textures on first use and then shared through static pointers.
 */
#include "game/shop/ShopArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/Canvas.h"
#include "game/shop/ShopListCell.h"
#include "game/shop/ShopListView.h"
#include "game/shop/ShopTab.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {

const Color ListColor{0.22f, 0.16f, 0.34f, 1.f};
const Color StripColor{0.13f, 0.09f, 0.21f, 1.f};
const Color MarkerColor{0.36f, 0.28f, 0.55f, 1.f};
const Color CellColor{0.98f, 0.95f, 1.f, 1.f};
const Color CellShade{0.78f, 0.72f, 0.90f, 1.f};
const Color GrayoutColor{0.10f, 0.07f, 0.16f, 0.62f};

// Coverage of a shape over [-1, 1]^2 (y up), 4 x 4 samples a pixel, as a white picture.
SpritePtr Coverage(int size, const std::function<bool(Vec2)>& inside, const char* name) {
    auto tex = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int s = 0; s < 16; ++s) {
                // Samples sit at the centres of a 4 x 4 grid in the pixel, mapped from 0..size to
                // -1..1: for size 128 the first sample of pixel 0 is 0.125 / 128 * 2 - 1, about
                // -0.998. Row 0 therefore holds the lowest y of the shape.
                const Vec2 p{(float(x) + (float(s % 4) + 0.5f) / 4.f) / float(size) * 2.f - 1.f,
                             (float(y) + (float(s / 4) + 0.5f) / 4.f) / float(size) * 2.f - 1.f};
                hits += inside(p) ? 1 : 0;
            }
            // The share of hits goes into alpha alone, which smooths the edges and leaves the
            // white free to be tinted: 8 hits of 16 give 0.5.
            tex->SetPixel(x, y, Color(1, 1, 1, float(hits) / 16.f));
        }
    tex->MarkChanged();
    return Sprite::Create(tex, name);
}

// Signed distance to a box with rounded corners: negative inside, 0 on the edge. With half (0.66,
// 0.5) and radius 0.16, the point (0.66, 0) gives d = (0.16, -0.34), so 0.16 + 0 - 0.16 = 0. The
// radius must not exceed the smaller half side.
float RoundedBoxDistance(Vec2 p, Vec2 half, float radius) {
    const Vec2 d = glm::abs(p) - (half - Vec2(radius));
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.f) - radius;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // The clamp keeps the nearest point between a and b, which rounds the ends of a stroke drawn
    // from this distance. The two ends must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + ab * t));
}

// A pill badge at the foot of a cell: an icon and a word or a number.
GameObject* Badge(const char* name, Transform* cell, const Color& fill, const Color& shade, SpritePtr icon,
                  const std::string& text, Text** label) {
    RectTransform* root = Theme::Element(name, cell, Vec2(250, 84));
    root->SetAnchoredPosition(Vec2(0, -ShopArt::CellSize.y * 0.5f + 56));
    Theme::Panel("Shade", &root->transform(), Vec2(250, 78), shade, 39)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, -5));
    Theme::Panel("Face", &root->transform(), Vec2(250, 78), fill, 39)->rectTransform().SetAnchoredPosition(Vec2(0, 2));
    // The icon at the left end, the word in the rest of the pill, clear of the icon: a long price shrinks to fit.
    constexpr float IconX = -80, IconSide = 60, Gap = 8, LabelRight = 112;
    // Read before the icon is moved into its picture; the label's size and place still need the
    // answer afterwards.
    const bool withIcon = icon != nullptr;
    if (withIcon)
        Theme::Picture("Icon", &root->transform(), Vec2(IconSide), std::move(icon))
            ->rectTransform()
            .SetAnchoredPosition(Vec2(IconX, 2));
    // -80 + 30 + 8 = -42, so beside an icon the label runs from -42 to 112: 154 wide, centred at
    // 35. Without one it is 240 wide and centred in the pill.
    const float labelLeft = IconX + IconSide * 0.5f + Gap;
    Text* t = Theme::Label("Label", &root->transform(), Vec2(withIcon ? LabelRight - labelLeft : 240, 70), text,
                           Theme::CaptionSize + 4);
    t->rectTransform().SetAnchoredPosition(Vec2(withIcon ? (labelLeft + LabelRight) * 0.5f : 0, 2));
    if (label) *label = t;
    return &root->gameObject();
}

// One builder for every kind of cell: the kinds share these parts and differ in the component
// added near the end. The order of the children matters, as later ones lie over earlier ones: the
// grey cover goes over picture and badges, then the lock, then the frame.
template <class Cell>
GameObject* BuildCell(Transform* parent) {
    RectTransform* root = Theme::Element("Cell", parent, ShopArt::CellSize);
    auto* area = root->gameObject().AddComponent<ClickableGraphic>();
    root->gameObject().AddComponent<PressFeedback>();
    Theme::Panel("Shade", &root->transform(), ShopArt::CellSize, CellShade)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, -8));
    Theme::Panel("Background", &root->transform(), ShopArt::CellSize, CellColor);
    Image* thumb = Theme::Picture("Thumbnail", &root->transform(), Vec2(236, 236), nullptr);
    thumb->rectTransform().SetAnchoredPosition(Vec2(0, 34));
    Text* price = nullptr;
    GameObject* coin =
        Badge("GetByCoin", &root->transform(), Theme::Gold, Theme::GoldShade, Icons::Coin(), "0", &price);
    GameObject* video =
        Badge("GetByRV", &root->transform(), Theme::Go, Theme::GoShade, Icons::VideoBadge(), "FREE", nullptr);
    Image* grey = Theme::Panel("Grayout", &root->transform(), ShopArt::CellSize, GrayoutColor);
    Image* lock = Theme::Picture("Lock", &root->transform(), Vec2(130, 130), ShopArt::Lock(), Theme::TextLight);
    lock->rectTransform().SetAnchoredPosition(Vec2(0, 20));
    // The frame of the worn item rings the cell, with a word under the picture.
    RectTransform* frameRt = Theme::Element("SelectFrame", &root->transform(), ShopArt::CellSize + Vec2(20));
    auto* frame = frameRt->gameObject().AddComponent<Image>();
    frame->sprite = ShopArt::FrameRing();
    frame->type = Image::Type::Sliced;
    frame->color = Theme::Gold;
    frame->raycastTarget = false;
    Text* worn = nullptr;
    // The word hangs under the frame, not the cell, so switching the frame on or off takes it
    // along. The frame shares the cell's centre, so the word lands where the price or video badge
    // would.
    Badge("InUse", &frameRt->transform(), Theme::Teal, Theme::Ink, nullptr, "IN USE", &worn);
    worn->rectTransform().SetAnchoredPosition(Vec2(0, 2));

    auto* cell = root->gameObject().AddComponent<Cell>();
    cell->touchArea = RefOf(area);
    cell->thumbnail = RefOf(thumb);
    cell->getByCoin = RefOf(coin);
    cell->coinPriceLabel = RefOf(price);
    cell->getByRV = RefOf(video);
    cell->grayout = RefOf(grey);
    cell->lockIcon = RefOf(lock);
    cell->selectFrame = RefOf(frame);
    // Every badge and cover starts hidden; Init turns on what the item's state needs.
    for (GameObject* o : {coin, video, &grey->gameObject(), &lock->gameObject(), &frame->gameObject()})
        o->SetActive(false);
    return &root->gameObject();
}

template <class Page, class Cell>
Template PageTemplate() {
    return Template("Page", [](Transform* parent) {
        RectTransform* rt = Theme::Element("Page", parent, ShopArt::ViewSize);
        rt->gameObject().AddComponent<Page>()->cellTemplate = Template("Cell", BuildCell<Cell>);
        return &rt->gameObject();
    });
}

template <class View, class Page, class Cell>
View* BuildList(const char* name, Transform* parent, int tab) {
    using namespace ShopArt;
    RectTransform* root = Theme::Element(name, parent, ListSize);
    root->SetAnchoredPosition(ListPosition);
    // Opaque and taking the pointer, so the lists behind neither show nor answer.
    Theme::Panel("Background", &root->transform(), ListSize, ListColor, Theme::RadiusLarge)->raycastTarget = true;
    const float top = ListSize.y * 0.5f;
    Theme::Panel("TabStrip", &root->transform(), Vec2(ListSize.x, TabStripHeight), StripColor, Theme::RadiusLarge)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, top - TabStripHeight * 0.5f));
    // Tabs 0, 1 and 2 put the marker at x = -333, 0 and 333. It is 16 smaller than its tab both
    // ways, a margin of 8 on each side.
    Theme::Panel("TabMarker", &root->transform(), Vec2(TabWidth - 16, TabStripHeight - 16), MarkerColor,
                 Theme::RadiusMedium)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(TabX(tab), top - TabStripHeight * 0.5f));

    RectTransform* viewport = Theme::Element("Viewport", &root->transform(), ViewSize);
    // 520 - 150 - 6 - 365 = -1: the view hangs 6 below the strip and ends at -366, above the foot,
    // whose top is at -452 + 65 = -387.
    viewport->SetAnchoredPosition(Vec2(0, top - TabStripHeight - 6 - ViewSize.y * 0.5f));
    viewport->gameObject().AddComponent<RectMask>();
    viewport->gameObject().AddComponent<Image>()->color = Color(0, 0, 0, 0);  // drags start between cells too
    RectTransform* content = Theme::Element("Content", &viewport->transform(), ViewSize);
    // Anchored and pivoted at the left edge, so the content grows to the right when PlacePage
    // widens it and page 0 stays at the view's left.
    content->SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
    content->SetPivot(Vec2(0, 0.5f));
    content->SetAnchoredPosition(Vec2(0));
    auto* scroll = viewport->gameObject().AddComponent<PageScrollRect>();
    scroll->content = RefOf(content);

    // The dots between the two arrows.
    const float footY = -ListSize.y * 0.5f + 68;
    RectTransform* foot = Theme::Element("Indicator", &root->transform(), Vec2(ListSize.x, 130));
    foot->SetAnchoredPosition(Vec2(0, footY));
    auto* indicator = foot->gameObject().AddComponent<ShopListIndicator>();
    RectTransform* dots = Theme::Element("Dots", &foot->transform(), Vec2(560, 40));
    indicator->dotRow = RefOf(dots);
    indicator->dotTemplate = Template("Dot", [](Transform* p) {
        RectTransform* rt = Theme::Element("Dot", p, Vec2(34, 34));
        auto* image = rt->gameObject().AddComponent<Image>();
        image->sprite = Icons::StageDot();
        image->raycastTarget = false;
        return &rt->gameObject();
    });
    for (int side : {-1, 1}) {
        Theme::ButtonParts b = Theme::MakeButton(side < 0 ? "LeftArrow" : "RightArrow", &foot->transform(),
                                                 Vec2(150, 110), Theme::Coral, Theme::DangerShade, 55);
        b.button->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(float(side) * 380, 0));
        Image* arrow = Theme::Picture("Arrow", &b.face->transform(), Vec2(70, 70), Arrow(), Theme::TextLight);
        arrow->transform().SetLocalScale(Vec3(float(side), 1, 1));
        (side < 0 ? indicator->leftArrow : indicator->rightArrow) = RefOf(b.button);
    }

    auto* view = root->gameObject().AddComponent<View>();
    view->scrollRect = RefOf(scroll);
    view->indicator = RefOf(indicator);
    view->pageTemplate = PageTemplate<Page, Cell>();
    // Must follow the assignments above: Bind reads both refs and returns without wiring anything
    // if either is unset.
    view->Bind();
    return view;
}

}  // namespace

SpritePtr ShopArt::Lock() {
    static SpritePtr s = Coverage(
        128,
        [](Vec2 p) {
            // The body spans y from -0.82 to 0.18. The keyhole, a round hole with a slot below it,
            // is cut from the body alone.
            const bool body = RoundedBoxDistance(p - Vec2(0, -0.32f), Vec2(0.66f, 0.5f), 0.16f) <= 0;
            const Vec2 hole = p - Vec2(0, -0.3f);
            const bool keyhole =
                glm::length(hole) < 0.13f || (std::abs(hole.x) < 0.055f && hole.y < 0 && hole.y > -0.26f);
            const Vec2 s = p - Vec2(0, 0.22f);
            const float ring = std::abs(glm::length(s) - 0.4f);
            // A half ring of radius 0.4 above y = 0.22, with two straight legs below it. The legs
            // reach down to y = 0.02, into the body, so no gap shows between them.
            const bool shackle =
                (s.y >= 0 && ring < 0.11f) || (s.y < 0 && s.y > -0.2f && std::abs(std::abs(s.x) - 0.4f) < 0.11f);
            return (body && !keyhole) || shackle;
        },
        "ShopLock");
    return s;
}

SpritePtr ShopArt::Arrow() {
    static SpritePtr s = Coverage(
        96,
        [](Vec2 p) {
            return std::min(SegmentDistance(p, Vec2(-0.32f, 0.62f), Vec2(0.3f, 0)),
                            SegmentDistance(p, Vec2(0.3f, 0), Vec2(-0.32f, -0.62f))) < 0.17f;
        },
        "ShopArrow");
    return s;
}

SpritePtr ShopArt::FrameRing() {
    static SpritePtr s = [] {
        SpritePtr ring = Coverage(
            128,
            [](Vec2 p) {
                const float d = RoundedBoxDistance(p, Vec2(0.98f), 0.62f);
                return d <= 0 && d > -0.16f;
            },
            "ShopFrameRing");
        // The rounded corners take about 41 pixels (0.02 + 0.62 units of 64 pixels), so a border
        // of 48 keeps them whole and only the 32 pixels between are stretched.
        ring->border = Vec4(48);
        ring->pixelsPerUnit = 100.f;
        return ring;
    }();
    return s;
}

// Both skin lists use the same page type; the cell type decides between player and enemy skins.
PlayerSkinListView* ShopArt::BuildPlayerSkinList(Transform* parent) {
    return BuildList<PlayerSkinListView, SkinListPage, PlayerSkinListCell>("PlayerSkinList", parent,
                                                                           ShopTab::PlayerSkin);
}
WeaponListView* ShopArt::BuildWeaponList(Transform* parent) {
    return BuildList<WeaponListView, WeaponListPage, WeaponListCell>("WeaponList", parent, ShopTab::Weapon);
}
EnemySkinListView* ShopArt::BuildEnemySkinList(Transform* parent) {
    return BuildList<EnemySkinListView, SkinListPage, EnemySkinListCell>("EnemySkinList", parent, ShopTab::EnemySkin);
}

}  // namespace qs
