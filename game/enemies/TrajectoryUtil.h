#pragma once
// Path geometry of enemy shots, shared by the aim lines and the bullets so that the line shown and the flight
// agree exactly. Left-handed, y up; enemies stand at larger z than the player and fire toward smaller z.
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace qs {

class Transform;

class TrajectoryUtil {
public:
    static constexpr int Smoothness = 40;  // interior points: a path without tail has Smoothness + 2 points
    static constexpr int TailNum = 10;     // points continuing the curve beyond the aim point

    // A new path of Smoothness + 2 points, plus TailNum with tail; the aim point is always point 41.
    static std::vector<Vec3> CreatePath(bool withTail);

    // Fills path with the parabola from `from` through `to`: it leaves `from` pitch degrees off the straight line,
    // bent toward cos(roll) * up - sin(roll) * right of the line of fire (roll 0 bends upward), meets `to` at
    // point 41, and the tail points continue the same parabola beyond it. pitch 0 gives a straight line.
    // from == to (no line of fire) puts every point at `from`.
    static void BuildPath(const Vec3& from, const Vec3& to, float pitch, float roll, std::span<Vec3> path,
                          bool withTail);

    // Where the target (the head) would be if the body leaned by `angle` degrees about the head's parent:
    // P - Q*v + Rz(-angle)*v, with P, Q the head's world position and rotation and v its local position.
    static Vec3 GetRotatePos(const Transform& target, float angle);
    static Vec3 GetRotatePos(const Vec3& position, const Quat& rotation, const Vec3& localPosition, float angle);

    // The lean, in degrees, from the z Euler angle (0...360) of the body that carries the head: truncated toward
    // zero to z, then -z when z <= 179, else 360 - z. So 330 -> 30, 20 -> -20, 179.9 -> -179, 180 -> 180.
    static int LeanAngleFromEulerZ(float eulerZ);
    // The same, read from the local rotation of head's parent (0, with a warning, when head has no parent).
    static int GetLeanAngle(const Transform& head);

    // A bullet path cut at the slow-motion zone around the head position T with radius r, as the bullet flies it:
    // approach = the leading points in front of the head's plane (z > T.z) and farther than r from T; slow = the
    // points that follow while not behind the plane (z >= T.z); rest = the remaining points.
    // approach is [0, approachEnd), slow is [approachEnd, slowEnd), rest is [slowEnd, size).
    struct PathSplit {
        size_t approachEnd = 0;
        size_t slowEnd = 0;
        bool HasSlowPart() const { return slowEnd > approachEnd; }
    };
    static PathSplit SplitPath(std::span<const Vec3> path, const Vec3& head, float slowMotionDistance);
};

}  // namespace qs
