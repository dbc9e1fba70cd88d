/*
 * Reads the coin tuning field by field and checks each value before it replaces the fallback. The
 * helpers here read into a local copy, report a bad value under its full path and write the field
 * only once it passes. ReadAsset carries on after a bad field, so one pass can report several, and
 * fields that passed stay changed even when the result is false.
 */
#include "game/enemies/coins/DropCoinSettings.h"

#include <sstream>
#include <string>

#include "game/data/KeptAsset.h"

namespace qs {

namespace {
// Builds the name an error is reported under: DropCount at the root, or a.DropCount when the
// reader's path is a.
std::string FieldPath(const JsonReader& r, const char* key) { return r.path().empty() ? key : r.path() + "." + key; }

std::string AtMost(double max) {
    std::ostringstream most;
    most << "expected at most " << max;
    return most.str();
}

// A required number that must not be negative (or, with positive, must be above zero) nor above max; a bad
// value keeps the fallback in field.
template <class T>
void RequireAtLeastZero(JsonReader& r, const char* key, T& field, T max, bool positive = false) {
    T value = field;
    if (!r.Required(key, value)) return;
    if (value < T(0) || (positive && value == T(0))) {
        r.FailAt(FieldPath(r, key), r.value()[key], positive ? "expected a positive number" : "expected 0 or more");
        return;
    }
    if (value > max) {
        r.FailAt(FieldPath(r, key), r.value()[key], AtMost(double(max)));
        return;
    }
    field = value;
}

// A required (min, max) pair with min <= max <= most (and min >= -most), and min >= 0 (above 0 with positive)
// unless anySign.
enum class RangeRule { AnySign, AtLeastZero, Positive };
void RequireRange(JsonReader& r, const char* key, Vec2& field, RangeRule rule, float most) {
    Vec2 value = field;
    if (!r.Required(key, value)) return;
    const char* why = nullptr;
    // The order test comes first: once min <= max holds, checking min alone settles the sign of
    // both, and the limit test needs only max against most and min against -most. With most at
    // 1000, (-5, 3) passes under AnySign but fails under AtLeastZero.
    if (value.x > value.y)
        why = "expected (min, max) with min <= max";
    else if (rule == RangeRule::AtLeastZero && value.x < 0)
        why = "expected values of 0 or more";
    else if (rule == RangeRule::Positive && value.x <= 0)
        why = "expected positive values";
    // Declared outside the check below because why may point into this string until FailAt has
    // used it.
    const std::string tooFar = AtMost(double(most)) + " either way";
    if (!why && (value.y > most || value.x < -most)) why = tooFar.c_str();
    if (why) {
        r.FailAt(FieldPath(r, key), r.value()[key], why);
        return;
    }
    field = value;
}

}  // namespace

bool ReadAsset(JsonReader& r, DropCoinSettings& out) {
    using S = DropCoinSettings;
    r.RequiredWithin("DropPosition", out.DropPosition, Vec3(-S::MaxReach), Vec3(S::MaxReach));
    // The manager multiplies this by 5 for a coin thrower, so the cap of 100 still allows 500 coin
    // objects for one kill.
    RequireAtLeastZero(r, "DropCount", out.DropCount, S::MaxDropCount, true);
    float angle = out.DropAngle;
    if (r.Required("DropAngle", angle)) {
        if (angle < 0 || angle > 180)
            r.FailAt(FieldPath(r, "DropAngle"), r.value()["DropAngle"], "expected degrees within 0..180");
        else
            out.DropAngle = angle;
    }
    RequireRange(r, "DropForceMinMax", out.DropForceMinMax, RangeRule::AtLeastZero, S::MaxForce);
    RequireRange(r, "DropTorqueMinMax", out.DropTorqueMinMax, RangeRule::AnySign, S::MaxForce);
    RequireAtLeastZero(r, "DropAngularVelocityMax", out.DropAngularVelocityMax, S::MaxForce);
    r.RequiredWithin("DropGravity", out.DropGravity, Vec3(-S::MaxForce), Vec3(S::MaxForce));
    RequireRange(r, "CollectDelayMinMax", out.CollectDelayMinMax, RangeRule::AtLeastZero, S::MaxSeconds);
    RequireAtLeastZero(r, "CollectDuration", out.CollectDuration, S::MaxSeconds, true);
    std::string ease;
    if (r.Required("CollectEase", ease)) {
        // Has no value of its own until FromName succeeds, so it is copied out only then.
        Ease value;
        if (Easing::FromName(ease, value))
            out.CollectEase = value;
        else
            r.FailAt(FieldPath(r, "CollectEase"), r.value()["CollectEase"], "expected the name of an ease");
    }
    RequireAtLeastZero(r, "CollectScale", out.CollectScale, S::MaxScale);
    RequireRange(r, "CollectRotateMinMax", out.CollectRotateMinMax, RangeRule::Positive, S::MaxSeconds);
    return r.ok();
}

const DropCoinSettings& DropCoinSettings::Instance() { return KeptAsset<DropCoinSettings>::Get(); }
void DropCoinSettings::Reset() { KeptAsset<DropCoinSettings>::Reset(); }

}  // namespace qs
