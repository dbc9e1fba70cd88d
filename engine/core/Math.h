#pragma once
// Vectors, quaternions and the engine's rotation conventions, in one place:
// left-handed, y up, z forward; Euler angles in degrees applied z, then x, then y; Euler reads in 0...360.
#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>

namespace qs {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static Color Lerp(const Color& a, const Color& b, float t);
    // "#rrggbb" or "#rrggbbaa"; returns false (and leaves out untouched) on anything else.
    static bool FromHex(const std::string& hex, Color& out);
    bool operator==(const Color&) const = default;
};

namespace Math {
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;
inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Right{1, 0, 0};
inline const Quat Identity{1, 0, 0, 0};

// Rotation by Euler angles in degrees: z first, then x, then y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward (z) axis points along forward and whose up is as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);
// The rotation that turns direction from onto direction to.
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Wraps degrees into [0, 360).
float Repeat360(float degrees);
// Wraps degrees into (-180, 180].
float DeltaAngle(float fromDegrees, float toDegrees);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
bool Approximately(float a, float b, float eps = 1e-5f);
// The smallest positive float (a denormal): the floor under NearlyEqual's tolerance.
inline constexpr float Epsilon = 1.401298464e-45f;
// Equal up to float rounding at any magnitude: closer than a millionth of the larger magnitude, or than
// eight Epsilons. Saved fractions compared with values computed from whole percents use this.
bool NearlyEqual(float a, float b);
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
}  // namespace Math

}  // namespace qs
