#include "game/ui/ClearBonusCoinEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/GameSound.h"
#include "game/common/EventSystemManager.h"
#include "game/ui/CoinUI.h"
#include "game/ui/Icons.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/Theme.h"

namespace qs {

// ---- settings ---------------------------------------------------------------------------------------------------

namespace {
constexpr int32_t MaxCount = 1000;  // coins per unit: more would only cost frames
constexpr int MaxCoins = 400;       // coins of one flight, whatever the multiplier
constexpr float MaxSeconds = 10.f;
constexpr float MaxDistance = 4000.f;

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// A (min, max) pair within lo..hi with min <= max; a bad one is an error and keeps the fallback.
void ReadRange(JsonReader& r, const char* key, Vec2& field, float lo, float hi) {
    Vec2 value = field;
    if (!r.Has(key) || !r.Optional(key, value)) return;
    std::string why;
    if (!(value.x >= lo && value.y <= hi))  // also refuses NaN
        why = "expected values within " + Number(lo) + " .. " + Number(hi);
    else if (value.x > value.y)
        why = "expected (min, max) with min <= max";
    if (why.empty())
        field = value;
    else
        r.FailAt(r.path().empty() ? key : r.path() + "." + key, r.value()[key], why);
}

void ReadEase(JsonReader& r, const char* key, Ease& field) {
    std::string name;
    if (!r.Has(key) || !r.Optional(key, name)) return;
    if (!Easing::FromName(name, field))
        r.FailAt(r.path().empty() ? key : r.path() + "." + key, r.value()[key], "expected the name of an ease");
}

std::optional<ClearBonusCoinSettings>& Kept() {
    static std::optional<ClearBonusCoinSettings> kept;
    return kept;
}
}  // namespace

bool ReadAsset(JsonReader& r, ClearBonusCoinSettings& out) {
    if (!r.value().is_object()) return r.Fail("expected an object");
    constexpr float Tiny = 1e-3f;  // a zero-length burst, flight or turn would never advance
    r.OptionalWithin("Count", out.Count, 1, MaxCount);
    ReadRange(r, "SpreadForceMinMax", out.SpreadForceMinMax, 0.f, MaxDistance);
    r.OptionalWithin("SpreadDuration", out.SpreadDuration, Tiny, MaxSeconds);
    ReadEase(r, "SpreadEase", out.SpreadEase);
    ReadRange(r, "CollectDelayMinMax", out.CollectDelayMinMax, 0.f, MaxSeconds);
    r.OptionalWithin("CollectDuration", out.CollectDuration, Tiny, MaxSeconds);
    ReadEase(r, "CollectEase", out.CollectEase);
    r.OptionalWithin("CollectScale", out.CollectScale, 0.f, 10.f);
    ReadRange(r, "CollectRotateMinMax", out.CollectRotateMinMax, Tiny, MaxSeconds);
    return r.ok();
}

const ClearBonusCoinSettings& ClearBonusCoinSettings::Instance() {
    auto& kept = Kept();
    if (!kept) {
        // Field by field: one bad value must not throw away the tuning of the others.
        ClearBonusCoinSettings loaded;
        std::vector<std::string> errors;
        if (!Resources::LoadInto(ResourceName, loaded, errors)) Debug::LogErrors(errors, "its other values are used");
        kept = loaded;
    }
    return *kept;
}

void ClearBonusCoinSettings::Reset() { Kept().reset(); }

// ---- the flight -------------------------------------------------------------------------------------------------

namespace {
// A gold coin with a soft glow behind it, so it reads over the dark card and the bright arena alike.
GameObject* BuildCoin(Transform* parent) {
    RectTransform* coin = Theme::Element("Coin", parent, Vec2(ClearBonusCoinEffect::CoinSize));
    RectTransform* glow = Theme::Element("Glow", &coin->transform(), Vec2(ClearBonusCoinEffect::CoinSize * 1.45f));
    auto* halo = glow->gameObject().AddComponent<Image>();
    halo->sprite = Theme::Rounded(ClearBonusCoinEffect::CoinSize);
    halo->color = Color(Theme::Gold.r, Theme::Gold.g, Theme::Gold.b, 0.28f);
    halo->raycastTarget = false;
    RectTransform* face = Theme::Element("Face", &coin->transform(), Vec2(ClearBonusCoinEffect::CoinSize));
    auto* image = face->gameObject().AddComponent<Image>();
    image->sprite = Icons::Coin();
    image->raycastTarget = false;
    return &coin->gameObject();
}

void RegisterCoinTemplate() {
    static bool done = false;
    if (done) return;
    done = true;
    Template::Register(ClearBonusCoinEffect::CoinTemplateName, BuildCoin);
}

Vec2 Bezier(const Vec2& a, const Vec2& c, const Vec2& b, float t) {
    const float u = 1.f - t;
    return a * (u * u) + c * (2.f * u * t) + b * (t * t);
}
}  // namespace

ClearBonusCoinEffect* ClearBonusCoinEffect::Create(Transform* parent) {
    RegisterCoinTemplate();
    RectTransform* root = ScreenParts::Stretched(ObjectName, parent);
    auto* fx = root->gameObject().AddComponent<ClearBonusCoinEffect>();
    fx->coinTemplate = Template::Find(CoinTemplateName);
    return fx;
}

int ClearBonusCoinEffect::flying() const {
    int n = 0;
    for (const Transform* child : transform().children())
        if (!child->gameObject().IsDestroyed()) ++n;
    return n;
}

int ClearBonusCoinEffect::CoinsFor(float multiplier, int32_t count) {
    const double n = std::nearbyint(double(multiplier) * double(count));
    return std::isfinite(n) ? int(std::clamp(n, 1.0, double(MaxCoins))) : 1;
}

int32_t ClearBonusCoinEffect::AmountFor(int coinNum, float multiplier) {
    const double n = std::nearbyint(double(multiplier) * double(coinNum));
    if (!std::isfinite(n)) return 0;
    return int32_t(std::clamp(n, 0.0, double(std::numeric_limits<int32_t>::max())));
}

void ClearBonusCoinEffect::Land(Flight& f) {
    if (!f.firstReach) return;
    f.firstReach = false;
    if (CoinUI* counter = f.heldOn.get()) counter->Release(f.amount);
}

void ClearBonusCoinEffect::Finish(const std::shared_ptr<Flight>& flight) {
    if (flight->over) return;
    flight->over = true;
    if (pending_ == flight) pending_.reset();
    std::function<void()> done = std::move(flight->onFinish);
    if (done) done();
}

void ClearBonusCoinEffect::Arrive(const std::shared_ptr<Flight>& flight, GameObject* coin) {
    if (coin) Destroy(coin);  // its tumble is linked to it and ends with it
    if (flight->over) return;
    Land(*flight);
    Bump();
    GameSound::Play(GameSound::ClearBonusCoin);
    if (--flight->left <= 0) Finish(flight);
}

void ClearBonusCoinEffect::Bump() { bump_ = 1.f; }

void ClearBonusCoinEffect::Update() {
    if (bump_ <= 0) return;
    bump_ = std::max(0.f, bump_ - Time::deltaTime() / BumpSeconds);
    CoinUI* t = target.get();
    RectTransform* icon = t ? t->icon.get() : nullptr;
    if (!icon) return;
    // A quick swell that settles back: eased out so the pop is at the arrival.
    const float k = Easing::Evaluate(Ease::OutQuad, bump_);
    icon->transform().SetLocalScale(Vec3(1.f + BumpScale * k, 1.f + BumpScale * k, 1));
}

void ClearBonusCoinEffect::EndFlight() {
    if (std::shared_ptr<Flight> f = std::move(pending_)) {
        Land(*f);
        f->over = true;
        // A block of input taken for it must not outlive it, or the next screen would not take a touch.
        if (f->underInputBlock) EventSystemManager::SetEnabled(true);
    }
    bump_ = 0;
    if (CoinUI* t = target.get())
        if (RectTransform* icon = t->icon.get()) icon->transform().SetLocalScale(Vec3(1));
}

void ClearBonusCoinEffect::Stop() {
    EndFlight();
    for (Transform* child : transform().children()) Destroy(&child->gameObject());
}

// Coins that can no longer arrive (the scene goes, the game quits): the amount is booked already.
void ClearBonusCoinEffect::OnDestroy() { EndFlight(); }

void ClearBonusCoinEffect::Show(int coinNum, float multiplier, std::function<void()> onFinish) {
    if (std::shared_ptr<Flight> old = pending_) {
        Land(*old);
        Finish(old);
    }
    for (Transform* child : transform().children()) Destroy(&child->gameObject());

    const ClearBonusCoinSettings& s = settings ? *settings : ClearBonusCoinSettings::Instance();
    RectTransform& self = *GetComponent<RectTransform>();
    Vec2 targetLocal(0, 900);
    if (CoinUI* t = target.get()) self.ScreenToLocal(t->TargetScreenPosition(), targetLocal);

    auto flight = std::make_shared<Flight>();
    flight->amount = AmountFor(coinNum, multiplier);
    flight->onFinish = std::move(onFinish);
    flight->left = CoinsFor(multiplier, s.Count);
    flight->underInputBlock = !EventSystemManager::IsEnabled();
    if (CoinUI* counter = target.get()) {
        counter->Hold(flight->amount);
        flight->heldOn = target;
    }
    pending_ = flight;

    Ref<ClearBonusCoinEffect> owner = RefOf(this);
    for (int i = 0, n = flight->left; i < n; ++i) {
        GameObject* coin = Instantiate(coinTemplate, &transform());
        if (!coin) coin = BuildCoin(&transform());
        Transform& t = coin->transform();
        t.SetLocalPosition(Vec3(0));
        const float angle = Random::RangeFloat(0.f, 360.f) * Math::Deg2Rad;
        const float dist = Random::RangeFloat(s.SpreadForceMinMax.x, s.SpreadForceMinMax.y);
        const Vec2 dir(std::cos(angle), std::sin(angle));
        const Vec2 spread = dir * dist;
        // The flight bends away from the side the coin burst to, so the coins fan out on their way up.
        const Vec2 chord = targetLocal - spread;
        Vec2 side(-chord.y, chord.x);
        if (glm::dot(side, dir) < 0) side = -side;
        const Vec2 control = (spread + targetLocal) * 0.5f + side * ArcBow;
        Tweens::LocalRotate(t, Vec3(360, 0, 0), Random::RangeFloat(s.CollectRotateMinMax.x, s.CollectRotateMinMax.y),
                            RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1)
            .SetLink(coin);
        Ref<GameObject> coinRef = RefOf(coin);
        Tweens::NewSequence()
            .Append(Tweens::LocalMove(t, Vec3(spread, 0), s.SpreadDuration).SetEase(s.SpreadEase))
            .AppendInterval(Random::RangeFloat(s.CollectDelayMinMax.x, s.CollectDelayMinMax.y))
            .Append(Tweens::Value(0.f, 1.f, s.CollectDuration,
                                  [coinRef, spread, control, targetLocal](float k) {
                                      if (GameObject* c = coinRef.get())
                                          c->transform().SetLocalPosition(
                                              Vec3(Bezier(spread, control, targetLocal, k), 0));
                                  })
                        .SetEase(s.CollectEase))
            .Join(Tweens::Scale(t, s.CollectScale, s.CollectDuration).SetEase(s.CollectEase))
            .AppendCallback([flight, coinRef, owner] {
                if (ClearBonusCoinEffect* e = owner.get())
                    e->Arrive(flight, coinRef.get());
                else if (GameObject* c = coinRef.get())
                    Destroy(c);
            })
            .SetLink(coin);
    }
}

}  // namespace qs
