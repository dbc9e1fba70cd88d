#include "game/ui/CoinUI.h"

#include <algorithm>
#include "engine/compat/CharConv.h"
#include <cmath>

#include "engine/rx/Rx.h"
#include "engine/ui/Canvas.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/Wallet.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
constexpr Vec2 PanelSize{390, 120};  // wide enough for 99999, the most the counter shows
constexpr Vec2 PanelMargin{36, 52};  // from the top right corner of the canvas
constexpr float IconSize = 100;
constexpr int OwnCanvasSortingOrder = 10;  // where the HUD's canvas sorts
}  // namespace

CoinUI* CoinUI::CreateOnOwnCanvas() {
    GameObject* root = GameObject::Create("CoinUICanvas");
    root->AddComponent<Canvas>()->sortingOrder = OwnCanvasSortingOrder;
    return Create(&root->transform());
}

CoinUI* CoinUI::Create(Transform* parent) {
    // A corner radius of half the height, 60, rounds the ends fully.
    Image* panel = Theme::Panel(ObjectName, parent, PanelSize, Theme::InkPanel, PanelSize.y * 0.5f);
    RectTransform& rt = panel->rectTransform();
    rt.SetAnchors(Vec2(1, 1), Vec2(1, 1));
    rt.SetPivot(Vec2(1, 1));
    rt.SetAnchoredPosition(Vec2(-PanelMargin.x, -PanelMargin.y));
    auto* ui = panel->gameObject().AddComponent<CoinUI>();

    RectTransform* iconRect = Theme::Element("Icon", &rt.transform(), Vec2(IconSize));
    iconRect->SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
    iconRect->SetAnchoredPosition(Vec2(PanelSize.y * 0.5f - 4.f, 0));
    auto* image = iconRect->gameObject().AddComponent<Image>();
    image->sprite = Icons::Coin();
    image->raycastTarget = false;
    ui->icon = RefOf(iconRect);

    Text* label = Theme::Label("Num", &rt.transform(), Vec2(0), "0", Theme::HudNumberSize, Theme::TextLight,
                               TextAnchor::MiddleRight);
    RectTransform& lr = label->rectTransform();
    lr.SetAnchors(Vec2(0, 0), Vec2(1, 1));
    lr.SetPivot(Vec2(1, 0.5f));
    // Relative to the stretched anchors: 340 - 150 = 190 wide. Ending 34 from the right, the label
    // starts at 116, clear of the icon that ends at 106.
    lr.SetSizeDelta(Vec2(-(PanelSize.y + 30), 0));
    lr.SetAnchoredPosition(Vec2(-34, 0));
    ui->numLabel = RefOf(label);
    return ui;
}

void CoinUI::Start() {
    Set(Target());
    counted_ = Target();
    // Every change of the balance or of what is held back counts from what is shown to the new value. The changes
    // of one frame are taken together at its update: coins booked and held back in the same frame count nothing.
    Wallet::CoinsAsObservable().Subscribe([this](int32_t) { changed_ = true; }).AddTo(this);
}

void CoinUI::Update() {
    if (!changed_) return;
    changed_ = false;
    const int32_t now = Target();
    if (now == counted_) return;
    counted_ = now;
    const int32_t from = shown();
    if (from != now) Count(from, now);
}

int32_t CoinUI::Target() const { return int32_t(std::max<int64_t>(0, int64_t(Wallet::Coins()) - held_)); }

void CoinUI::Hold(int32_t coins) {
    held_ += std::max(0, coins);
    changed_ = true;
}

void CoinUI::Release(int32_t coins) {
    held_ = std::max(0, held_ - std::max(0, coins));
    changed_ = true;
}

void CoinUI::Set(int32_t coin) {
    Text* label = numLabel.get();
    if (!label) return;
    char buf[16];
    // The clamp leaves at most five digits, so the buffer is large enough and the error code needs
    // no check. -5 shows as 0, 120000 as 99999.
    auto end = std::to_chars(buf, buf + sizeof buf, std::clamp(coin, 0, CoinMax)).ptr;
    label->text.assign(buf, end);  // a short number fits the string's own storage: no allocation
}

// Going from 100 to 250, an eased t of 0.33 gives 149.5 and shows 149; t = 1 gives the target
// exactly. The arithmetic is in double, so the difference cannot overflow int32_t and large
// balances keep their last digits. The tween holds a Ref and skips its step if the component is
// gone.
void CoinUI::Count(int32_t prev, int32_t next) {
    Ref<CoinUI> self = RefOf(this);
    const double a = prev, b = next;
    // The library's default ease, as every count before.
    Tweens::Value(0.f, 1.f, Duration, [self, a, b](float t) {
        if (CoinUI* ui = self.get()) ui->Set(int32_t(std::trunc(a + (b - a) * double(t))));
    }).SetLink(&gameObject());
}

int32_t CoinUI::shown() const {
    const Text* label = numLabel.get();
    if (!label) return 0;
    int32_t value = 0;
    const std::string& s = label->text;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Text that does not begin with a number, an empty one included, reads as 0.
    return ec == std::errc() ? value : 0;
}

Vec2 CoinUI::TargetScreenPosition() const {
    const RectTransform* rt = icon.get();
    if (!rt) return Vec2(0);
    Vec2 corners[4];
    rt->GetScreenCorners(corners);
    // The midpoint of two opposite corners is the centre wherever the pivot lies.
    return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace qs
