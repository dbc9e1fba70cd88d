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
    // Read into a copy, so field changes only after both checks have passed.
    Vec2 value = field;
    if (!r.Has(key) || !r.Optional(key, value)) return;
    std::string why;
    // Checking x against lo and y against hi is enough once min <= max holds. A pair (5, 2) within
    // 0 .. 10 passes here and is caught by the next test.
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
    // Keeping the fallback relies on FromName writing to field only when it knows the name.
    if (!Easing::FromName(name, field))
        r.FailAt(r.path().empty() ? key : r.path() + "." + key, r.value()[key], "expected the name of an ease");
}

std::optional<ClearBonusCoinSettings>& Kept() {
    static std::optional<ClearBonusCoinSettings> kept;
    return kept;
}
}  // namespace

// Reading goes on after a bad field, so one pass reports the errors of several fields and out
// still receives the good values. Instance depends on this, as it keeps the record even when the
// load fails.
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
    // Created before the face, so it lies behind it. At 1.45 times 128 it is 185.6 wide and shows
    // 28.8 units on each side.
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

// A quadratic curve: t = 0 gives a, t = 1 gives b, and t = 0.5 gives a quarter of a, half of c and
// a quarter of b, so it only leans towards c.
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
    // The asset and the coins of a plain payment, before the frame its flight starts in.
    fx->Reserve(CoinsFor(1.f, ClearBonusCoinSettings::Instance().Count));
    return fx;
}

void ClearBonusCoinEffect::Reserve(int coins) {
    coins = std::clamp(coins, 0, MaxCoins);
    for (Coin& c : coins_)
        if (!c.object) {  // taken away with its parent's children (never by the effect itself): made again
            GameObject* o = Instantiate(coinTemplate, &transform());
            c.object = RefOf(o ? o : BuildCoin(&transform()));
            c.object->SetActive(false);
            c.flying = false;
        }
    if (int(coins_.size()) >= coins) return;
    coins_.reserve(size_t(coins));
    while (int(coins_.size()) < coins) {
        GameObject* o = Instantiate(coinTemplate, &transform());
        if (!o) o = BuildCoin(&transform());
        o->SetActive(false);
        Coin& c = coins_.emplace_back();
        c.object = RefOf(o);
    }
}

// With a count of 10, a multiplier of 0.25 gives 2.5 and so 2 coins, 0.75 gives 8, and 50 is cut
// to 400. Zero, negative and non-finite products give 1, because booking and onFinish both wait
// for an arrival.
int ClearBonusCoinEffect::CoinsFor(float multiplier, int32_t count) {
    const double n = std::nearbyint(double(multiplier) * double(count));
    return std::isfinite(n) ? int(std::clamp(n, 1.0, double(MaxCoins))) : 1;
}

// 25 coins at 0.5 make 12.5 and book 12. Negative or non-finite results book nothing, and the
// upper clamp keeps the conversion to int32_t in range.
int32_t ClearBonusCoinEffect::AmountFor(int coinNum, float multiplier) {
    const double n = std::nearbyint(double(multiplier) * double(coinNum));
    if (!std::isfinite(n)) return 0;
    return int32_t(std::clamp(n, 0.0, double(std::numeric_limits<int32_t>::max())));
}

void ClearBonusCoinEffect::Land() {
    if (!firstReach_) return;
    firstReach_ = false;
    if (CoinUI* counter = heldOn_.get()) counter->Release(amount_);
}

void ClearBonusCoinEffect::Finish() {
    if (!inFlight_) return;
    inFlight_ = false;
    std::function<void()> done = std::move(onFinish_);
    onFinish_ = nullptr;
    if (done) done();
}

void ClearBonusCoinEffect::Arrive(Coin& c) {
    c.flying = false;
    if (GameObject* o = c.object.get()) o->SetActive(false);
    --left_;
    if (!inFlight_) return;
    Land();
    Bump();
    GameSound::Play(GameSound::ClearBonusCoin);
    if (left_ <= 0) Finish();
}

// Sets the swell to its peak instead of adding to it, so arrivals in quick succession can't
// enlarge the icon further.
void ClearBonusCoinEffect::Bump() { bump_ = 1.f; }

// Where a coin is at the flight's age: the burst out, the pause, then the bent flight in, shrinking, all the while
// tumbling about its horizontal axis.
void ClearBonusCoinEffect::Place(Coin& c) const {
    GameObject* o = c.object.get();
    if (!o) return;
    const ClearBonusCoinSettings& s = tuning_;
    Transform& t = o->transform();
    const float collectStart = s.SpreadDuration + c.pause;
    Vec2 at = c.spread;
    float scale = 1.f;
    if (age_ < s.SpreadDuration) {
        at = c.spread * Easing::Evaluate(s.SpreadEase, age_ / s.SpreadDuration);
    } else if (age_ >= collectStart) {
        const float k = Easing::Evaluate(s.CollectEase, std::min(1.f, (age_ - collectStart) / s.CollectDuration));
        at = Bezier(c.spread, c.control, targetLocal_, k);
        scale = 1.f + (s.CollectScale - 1.f) * k;
    }
    t.SetLocalPosition(Vec3(at, 0));
    t.SetLocalScale(Vec3(scale));
    t.SetLocalEulerAngles(Vec3(360.f * std::fmod(age_, c.turn) / c.turn, 0, 0));
}

void ClearBonusCoinEffect::Update() {
    if (inFlight_ || left_ > 0) {
        age_ += Time::deltaTime();
        const int number = flightNumber_;
        const float arrival = tuning_.SpreadDuration + tuning_.CollectDuration;
        for (size_t i = 0; i < coins_.size() && number == flightNumber_; ++i) {
            Coin& c = coins_[i];
            if (!c.flying) continue;
            Place(c);
            if (age_ >= arrival + c.pause) Arrive(c);  // its onFinish may start the next flight
        }
    }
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
    if (inFlight_) {
        Land();
        inFlight_ = false;
        onFinish_ = nullptr;
        // A block of input taken for it must not outlive it, or the next screen would not take a touch.
        if (underInputBlock_) EventSystemManager::SetEnabled(true);
    }
    bump_ = 0;
    if (CoinUI* t = target.get())
        if (RectTransform* icon = t->icon.get()) icon->transform().SetLocalScale(Vec3(1));
}

void ClearBonusCoinEffect::HideCoins() {
    for (Coin& c : coins_) {
        c.flying = false;
        if (GameObject* o = c.object.get()) o->SetActive(false);
    }
    left_ = 0;
}

void ClearBonusCoinEffect::Stop() {
    EndFlight();
    HideCoins();
}

// Coins that can no longer arrive (the scene goes, the game quits): the amount is booked already.
void ClearBonusCoinEffect::OnDestroy() { EndFlight(); }

int ClearBonusCoinEffect::Show(int coinNum, float multiplier, std::function<void()> onFinish) {
    if (inFlight_) {
        Land();
        Finish();
    }
    HideCoins();

    tuning_ = settings ? *settings : ClearBonusCoinSettings::Instance();
    const ClearBonusCoinSettings& s = tuning_;
    RectTransform& self = *GetComponent<RectTransform>();
    targetLocal_ = Vec2(0, 900);
    if (CoinUI* t = target.get()) self.ScreenToLocal(t->TargetScreenPosition(), targetLocal_);

    ++flightNumber_;
    inFlight_ = true;
    age_ = 0;
    amount_ = AmountFor(coinNum, multiplier);
    onFinish_ = std::move(onFinish);
    left_ = CoinsFor(multiplier, s.Count);
    firstReach_ = true;
    underInputBlock_ = !EventSystemManager::IsEnabled();
    heldOn_ = {};
    if (CoinUI* counter = target.get()) {
        counter->Hold(amount_);
        heldOn_ = target;
    }

    Reserve(left_);
    for (int i = 0; i < left_; ++i) {
        Coin& c = coins_[size_t(i)];
        const float angle = Random::RangeFloat(0.f, 360.f) * Math::Deg2Rad;
        const float dist = Random::RangeFloat(s.SpreadForceMinMax.x, s.SpreadForceMinMax.y);
        const Vec2 dir(std::cos(angle), std::sin(angle));
        c.spread = dir * dist;
        // The flight bends away from the side the coin burst to, so the coins fan out on their way up.
        const Vec2 chord = targetLocal_ - c.spread;
        Vec2 side(-chord.y, chord.x);
        if (glm::dot(side, dir) < 0) side = -side;
        c.control = (c.spread + targetLocal_) * 0.5f + side * ArcBow;
        c.turn = Random::RangeFloat(s.CollectRotateMinMax.x, s.CollectRotateMinMax.y);
        c.pause = Random::RangeFloat(s.CollectDelayMinMax.x, s.CollectDelayMinMax.y);
        c.flying = true;
        c.object->SetActive(true);
        Place(c);
    }
    return flightNumber_;
}

}  // namespace qs
