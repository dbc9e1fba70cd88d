/*
 * Turns single JSON values into numbers, strings, vectors and colours, refusing those of the wrong
 * kind or range. Each Read either fills its output and returns true, or ends in Fail, which
 * appends a message to the error list shared by all readers and returns false. Reading can
 * therefore go on after a bad field and report several problems at once. The bounds helpers at the
 * end serve the range-checked templates of the class.
 */
#include "engine/resources/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace qs {

// Builds a message such as: a.json: field "speed" (missing). A null value is left out of the text,
// which is how absent members are reported. It returns false so that callers can report and return
// in one statement.
bool JsonReader::FailAt(const std::string& path, const Json& value, const std::string& why) const {
    // Only what the message shows is formatted: a bad value may be huge or deeply nested.
    std::string shown = value.is_null() ? std::string() : JsonText::Excerpt(value, 80);
    std::string msg = file_ + ": field \"" + (path.empty() ? "(root)" : path) + "\"";
    if (!shown.empty()) msg += ": bad value " + shown;
    msg += " (" + why + ")";
    errors_->push_back(std::move(msg));
    return false;
}

bool JsonReader::Read(JsonReader& r, int& out) {
    const Json& v = r.value_;
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
        return r.Fail("out of 32-bit range");  // beyond int64 it would wrap through get<int64_t>
    // Also true for unsigned values; the check above has already removed those too large for
    // int64_t.
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return r.Fail("out of 32-bit range");
        out = int(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Accepts whole numbers written as floats: 3.0 reads as 3, while 2.5 fails. Infinity
        // equals its own floor, so the magnitude test is what keeps it from the cast.
        if (std::floor(d) == d && std::abs(d) < 2147483647.0) {
            out = int(d);
            return true;
        }
    }
    return r.Fail("expected a whole number");
}

bool JsonReader::Read(JsonReader& r, double& out) {
    if (!r.value_.is_number()) return r.Fail("expected a number");
    out = r.value_.get<double>();
    if (!std::isfinite(out)) return r.Fail("expected a finite number");
    return true;
}

// Reads through a double so that 1e39, finite there but too large for a float, is refused before
// the cast. On failure out is untouched.
bool JsonReader::Read(JsonReader& r, float& out) {
    double d = 0;
    if (!Read(r, d)) return false;
    if (std::abs(d) > double(std::numeric_limits<float>::max())) return r.Fail("out of float range");
    out = float(d);
    return true;
}

bool JsonReader::Read(JsonReader& r, bool& out) {
    if (!r.value_.is_boolean()) return r.Fail("expected true or false");
    out = r.value_.get<bool>();
    return true;
}

bool JsonReader::Read(JsonReader& r, std::string& out) {
    if (!r.value_.is_string()) return r.Fail("expected a string");
    out = r.value_.get<std::string>();
    return true;
}

namespace {
// out must have room for N floats. Entries beyond the list's length are not written, so a caller
// that allows fewer presets them. A bad entry stops the loop, with the earlier ones already
// stored.
template <int N>
bool ReadFloats(JsonReader& r, float* out, int minCount = N) {
    const Json& v = r.value();
    if (!v.is_array() || int(v.size()) < minCount || int(v.size()) > N)
        return r.Fail("expected a list of " + std::to_string(minCount) +
                      (minCount == N ? "" : " to " + std::to_string(N)) + " numbers");
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<float>())) return r.Fail("expected numbers");
        out[i] = v[i].get<float>();
    }
    return true;
}
}  // namespace

// Passing &out.x relies on the components lying one after another in memory.
bool JsonReader::Read(JsonReader& r, Vec2& out) { return ReadFloats<2>(r, &out.x); }
bool JsonReader::Read(JsonReader& r, Vec3& out) { return ReadFloats<3>(r, &out.x); }

bool JsonReader::InBounds(const Vec3& v, const Vec3& lo, const Vec3& hi) {
    for (int i = 0; i < 3; ++i)
        if (!(lo[i] <= v[i] && v[i] <= hi[i])) return false;
    return true;
}

namespace {
// A stream drops trailing zeros, giving 0.5 where std::to_string would give 0.500000.
std::string Number(double v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
}
}  // namespace

std::string JsonReader::BoundsText(double lo, double hi) { return "a value from " + Number(lo) + " to " + Number(hi); }

std::string JsonReader::BoundsText(const Vec3& lo, const Vec3& hi) {
    auto list = [](const Vec3& v) { return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]"; };
    return "each component from " + list(lo) + " to " + list(hi);
}

bool JsonReader::Read(JsonReader& r, Color& out) {
    if (r.value_.is_string()) {
        if (Color::FromHex(r.value_.get<std::string>(), out)) return true;
        return r.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    // Alpha is preset to 1, so a list of three components gives an opaque colour. The local array
    // also leaves out unchanged when the list is bad.
    float c[4] = {1, 1, 1, 1};
    if (!ReadFloats<4>(r, c, 3)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace qs
