/*
 * Builds shot curves as points on a parabola, works out where a leaning head would be, and cuts a
 * curve into index ranges around a head position. CreatePath sizes the storage, and BuildPath must
 * get the same withTail value, since it finds the aim point from the size and that flag.
 */
#include "game/enemies/TrajectoryUtil.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace qs {

std::vector<Vec3> TrajectoryUtil::CreatePath(bool withTail) {
    return std::vector<Vec3>(size_t(Smoothness + 2 + (withTail ? TailNum : 0)), Vec3(0));
}

void TrajectoryUtil::BuildPath(const Vec3& from, const Vec3& to, float pitch, float roll, std::span<Vec3> path,
                               bool withTail) {
    int count = int(path.size());
    // Index of the aim point: 52 - 1 - 10 with tail, 42 - 1 without, both 41. A span too short to
    // have one is left untouched.
    int n = count - 1 - (withTail ? TailNum : 0);
    if (n <= 0) return;
    Vec3 d = to - from;
    float length = glm::length(d);
    if (length < 1e-6f) {
        for (auto& p : path) p = from;
        return;
    }
    // Frame of the line of fire: forward, world up made perpendicular to it, and right = up x forward (the axes
    // of the engine's look rotation along d).
    Vec3 f = d / length;
    Vec3 u = Math::Up - glm::dot(Math::Up, f) * f;
    if (glm::length(u) < 1e-6f) {
        Quat look = Math::LookRotation(f, Math::Up);  // a vertical line: the look rotation picks the axes
        u = look * Math::Up;
    }
    u = glm::normalize(u);
    Vec3 r = glm::cross(u, f);
    float rollRad = roll * Math::Deg2Rad;
    Vec3 bend = std::cos(rollRad) * u - std::sin(rollRad) * r;
    float slope = std::tan(pitch * Math::Deg2Rad);
    // Makes y zero at both z = 0 and z = length. For pitch 45 and length 10, a is -0.1 and the
    // bend peaks at 2.5 halfway.
    float a = -slope / length;
    for (int k = 0; k < count; ++k) {
        float z = length * float(k) / float(n);
        float y = a * z * z + slope * z;
        path[size_t(k)] = from + z * f + y * bend;
    }
}

Vec3 TrajectoryUtil::GetRotatePos(const Vec3& position, const Quat& rotation, const Vec3& v, float angle) {
    float a = -angle * Math::Deg2Rad;
    float c = std::cos(a), s = std::sin(a);
    // Turns v about z only, keeping its depth: v = (0, 1, 0) with angle 90 gives (1, 0, 0), so
    // positive angles lean toward +x.
    Vec3 leaned{v.x * c - v.y * s, v.x * s + v.y * c, v.z};
    return position - rotation * v + leaned;
}

Vec3 TrajectoryUtil::GetRotatePos(const Transform& target, float angle) {
    return GetRotatePos(target.position(), target.rotation(), target.localPosition(), angle);
}

int TrajectoryUtil::LeanAngleFromEulerZ(float eulerZ) {
    int z = int(std::trunc(eulerZ));
    return z <= 179 ? -z : 360 - z;
}

int TrajectoryUtil::GetLeanAngle(const Transform& head) {
    const Transform* body = head.parent();
    if (!body) {
        Debug::LogWarning("The head '" + head.gameObject().name + "' has no parent to read the lean from");
        return 0;
    }
    return LeanAngleFromEulerZ(body->localEulerAngles().z);
}

TrajectoryUtil::PathSplit TrajectoryUtil::SplitPath(std::span<const Vec3> path, const Vec3& head,
                                                    float slowMotionDistance) {
    float r2 = slowMotionDistance * slowMotionDistance;
    PathSplit split;
    size_t i = 0;
    while (i < path.size()) {
        Vec3 d = path[i] - head;
        // Both tests are strict, so a point exactly on the radius or on the head's plane already
        // ends the approach.
        if (!(path[i].z > head.z && glm::dot(d, d) > r2)) break;
        ++i;
    }
    split.approachEnd = i;
    while (i < path.size() && path[i].z >= head.z) ++i;
    // Leaving the radius again does not end the slow part, only passing the plane does. A path
    // that passes the plane outside the radius can stop both loops at the same index, which leaves
    // the slow part empty.
    split.slowEnd = i;
    return split;
}

}  // namespace qs
