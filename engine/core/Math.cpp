/*
 * Color blending and parsing, and the rotation, angle and matrix helpers built on glm. Angles go
 * in and out in degrees and become radians only around glm and the trigonometric calls. Euler and
 * ToEuler are a pair that must keep the same axis order, and Repeat360 brings the angles of
 * ToEuler and DeltaAngle into one turn. The functions keep no state.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace qs {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Takes # with 6 or 8 hex digits; without the last pair alpha stays 255. out is written only on
// success. "#FF8000" gives bytes 255, 128, 0, 255, so about (1, 0.5, 0, 1).
bool Color::FromHex(const std::string& hex, Color& out) {
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (hex.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[1 + i * 2 + k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            byte = byte * 16 + unsigned(d);
        }
        v[i] = byte;
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

namespace Math {

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis)); }

// The rightmost factor acts first: z, then x, then y.
Quat Euler(const Vec3& d) { return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward); }

float Repeat360(float degrees) {
    // fmod keeps the sign: -90 stays -90 and then becomes 270.
    float r = std::fmod(degrees, 360.f);
    if (r < 0) r += 360.f;
    // A tiny negative such as -1e-6 rounds to exactly 360 when 360 is added; this brings it to 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}

Vec3 ToEuler(const Quat& qIn) {
    // R = Ry * Rx * Rz; with R(i, j) = m[j][i] in glm's column-major storage.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    auto R = [&](int i, int j) { return m[j][i]; };
    // Rounding can push the sine just past 1, where asin gives NaN.
    float sx = std::clamp(-R(1, 2), -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // With x near 90 or -90, y and z turn about the same axis and only their combination can
        // be recovered, so y takes it all: Euler (90, 30, 10) comes back as about (90, 20, 0).
        z = 0;
        y = std::atan2(-R(2, 0), R(0, 0));
    }
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    float len = glm::length(forwardIn);
    if (len < 1e-6f) return Identity;
    Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: any perpendicular right axis will do.
        r = glm::cross(std::abs(f.y) < 0.9f ? Up : Forward, f);
    }
    r = glm::normalize(r);
    // Up is recomputed from the other two, since upIn need not be perpendicular to forward; it
    // only sets the roll.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = glm::normalize(from), b = glm::normalize(to);
    float d = glm::dot(a, b);
    if (d >= 1.f - 1e-6f) return Identity;
    // For opposite directions the cross product vanishes and gives no axis, so this makes a half
    // turn about a perpendicular one, using Up when a lies along Right.
    if (d <= -1.f + 1e-6f) {
        Vec3 axis = glm::cross(Right, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::rotation(a, b);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the abs. The dot is the cosine of half the angle:
    // 0.7071 gives 45, doubled to 90.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return 2.f * std::acos(d) * Rad2Deg;
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is -20.
float DeltaAngle(float from, float to) {
    float d = Repeat360(to - from);
    if (d > 180.f) d -= 360.f;
    return d;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Equal ends would divide by zero. Reversed ends work: (10, 0, 2.5) gives 0.75.
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
bool Approximately(float a, float b, float eps) { return std::abs(a - b) <= eps; }
// The tolerance grows with the values, about 0.001 near 1000; the Epsilon term keeps it from
// shrinking to nothing near 0.
bool NearlyEqual(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.f);
}

Mat4 TRS(const Vec3& p, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right: a point is
    // scaled, then rotated, then moved.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.f);
    return m;
}

}  // namespace Math
}  // namespace qs
