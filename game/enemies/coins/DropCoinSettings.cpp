#include "game/enemies/coins/DropCoinSettings.h"

#include <string>

#include "game/data/KeptAsset.h"

namespace qs {

namespace {
std::string FieldPath(const JsonReader& r, const char* key) { return r.path().empty() ? key : r.path() + "." + key; }

// A required number that must not be negative (or, with positive, must be above zero); a bad value keeps the
// fallback in field.
template <class T>
void RequireAtLeastZero(JsonReader& r, const char* key, T& field, bool positive = false) {
    T value = field;
    if (!r.Required(key, value)) return;
    if (value < T(0) || (positive && value == T(0))) {
        r.FailAt(FieldPath(r, key), r.value()[key], positive ? "expected a positive number" : "expected 0 or more");
        return;
    }
    field = value;
}

// A required (min, max) pair with min <= max, and min >= 0 (above 0 with positive) unless anySign.
enum class RangeRule { AnySign, AtLeastZero, Positive };
void RequireRange(JsonReader& r, const char* key, Vec2& field, RangeRule rule) {
    Vec2 value = field;
    if (!r.Required(key, value)) return;
    const char* why = nullptr;
    if (value.x > value.y)
        why = "expected (min, max) with min <= max";
    else if (rule == RangeRule::AtLeastZero && value.x < 0)
        why = "expected values of 0 or more";
    else if (rule == RangeRule::Positive && value.x <= 0)
        why = "expected positive values";
    if (why) {
        r.FailAt(FieldPath(r, key), r.value()[key], why);
        return;
    }
    field = value;
}

}  // namespace

bool ReadAsset(JsonReader& r, DropCoinSettings& out) {
    r.Required("DropPosition", out.DropPosition);
    RequireAtLeastZero(r, "DropCount", out.DropCount, true);
    float angle = out.DropAngle;
    if (r.Required("DropAngle", angle)) {
        if (angle < 0 || angle > 180)
            r.FailAt(FieldPath(r, "DropAngle"), r.value()["DropAngle"], "expected degrees within 0..180");
        else
            out.DropAngle = angle;
    }
    RequireRange(r, "DropForceMinMax", out.DropForceMinMax, RangeRule::AtLeastZero);
    RequireRange(r, "DropTorqueMinMax", out.DropTorqueMinMax, RangeRule::AnySign);
    RequireAtLeastZero(r, "DropAngularVelocityMax", out.DropAngularVelocityMax);
    r.Required("DropGravity", out.DropGravity);
    RequireRange(r, "CollectDelayMinMax", out.CollectDelayMinMax, RangeRule::AtLeastZero);
    RequireAtLeastZero(r, "CollectDuration", out.CollectDuration, true);
    std::string ease;
    if (r.Required("CollectEase", ease)) {
        Ease value;
        if (Easing::FromName(ease, value))
            out.CollectEase = value;
        else
            r.FailAt(FieldPath(r, "CollectEase"), r.value()["CollectEase"], "expected the name of an ease");
    }
    RequireAtLeastZero(r, "CollectScale", out.CollectScale);
    RequireRange(r, "CollectRotateMinMax", out.CollectRotateMinMax, RangeRule::Positive);
    return r.ok();
}

const DropCoinSettings& DropCoinSettings::Instance() { return KeptAsset<DropCoinSettings>::Get(); }
void DropCoinSettings::Reset() { KeptAsset<DropCoinSettings>::Reset(); }

}  // namespace qs
