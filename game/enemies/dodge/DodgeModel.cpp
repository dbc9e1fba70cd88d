/*
 * Turns a bullet's flight into the leans it touches, frame by frame. Timeline::Add walks the
 * frames between a flight's start and end, asks Flight::PositionAt for the bullet's point and
 * Body::Touched for a mask of leans. Hurting bullets merge their masks into the frame's hits,
 * while a coin bullet leaves at most one catch. A flight's path, split indices, speeds and fire
 * time must be filled in before it is added.
 */
#include "game/enemies/dodge/DodgeModel.h"

#include <algorithm>
#include <cmath>

namespace qs::dodge {

namespace {

// The body's frame at a lean: the lean turns the pelvis by -lean about the world z axis.
Vec3 ToBody(const Vec3& offset, float lean) {
    // Turning the offset by +lean undoes the body's own turn of -lean, so the volumes can stay
    // upright while the bullet moves around them. HeadAt passes the negated lean to go the other
    // way: at lean 90 the default head lands 0.8 toward +x from the pivot.
    const float a = lean * Math::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return Vec3(offset.x * c - offset.y * s, offset.x * s + offset.y * c, offset.z);
}

float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the ends. A zero-length segment takes t = 0 and
    // acts as a point, which also avoids dividing by zero.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

float PolylineLength(std::span<const Vec3> points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += glm::length(points[i] - points[i - 1]);
    return length;
}

// A move tween of the bullet: from where it is through `points`, over the time the points alone take at `speed`
// (the step from its position to the first point rides along in that time, as the game's path tween does).
struct Leg {
    Vec3 start{0};
    std::span<const Vec3> points;
    float duration = 0;

    Vec3 At(float t) const {
        // The total includes the lead-in from `start`, but the duration does not, so the bullet
        // covers slightly more ground in the same time. With a lead-in of 1, points 4 long and a
        // speed of 2, the leg lasts 2 s and covers 5, so at t = 1 the bullet is 2.5 along.
        float total = glm::length(points.front() - start) + PolylineLength(points);
        float along = duration > 0 ? std::clamp(t / duration, 0.f, 1.f) * total : total;
        Vec3 from = start;
        for (const Vec3& to : points) {
            const float step = glm::length(to - from);
            // Repeated points give a step of zero, which must be skipped because the fraction
            // divides by it.
            if (along <= step && step > 0) return from + (to - from) * (along / step);
            along -= step;
            from = to;
        }
        return points.back();
    }
};

}  // namespace

Vec3 Body::HeadAt(float lean) const { return pivot + ToBody(Vec3(0, headHeight, 0), -lean); }

bool Body::Near(const Vec3& at) const {
    // Leaning keeps both the distance from the pivot and the z offset, so one test covers every
    // lean. The defaults give a reach of 1.09 and a z limit of 0.29.
    const float reach = std::max(headHeight + headRadius, bodyTop) + bulletRadius + padding;
    const Vec3 d = at - pivot;
    return std::abs(d.z) <= std::max(headRadius, bodyRadius) + bulletRadius + padding && glm::length(d) <= reach;
}

LeanMask Body::Touched(const Vec3& at) const {
    LeanMask mask;
    if (!Near(at)) return mask;
    const Vec3 d = at - pivot;
    const float headReach = headRadius + bulletRadius + padding;
    const float bodyReach = bodyRadius + bulletRadius + padding;
    // The capsule's axis ends lie one radius inside its caps: 0.15 and 0.45 for the default height
    // of 0.6. A body shorter than two radii collapses to a sphere.
    const Vec3 bodyLow(0, bodyRadius, 0), bodyHigh(0, std::max(bodyTop - bodyRadius, bodyRadius), 0);
    const Vec3 head(0, headHeight, 0);
    for (int lean = -MaxLean; lean <= MaxLean; ++lean) {
        // The bullet in the frame of the leaning body.
        const Vec3 local = ToBody(d, float(lean));
        if (glm::length(local - head) <= headReach || SegmentDistance(local, bodyLow, bodyHigh) <= bodyReach)
            mask.set(size_t(LeanIndex(lean)));
    }
    return mask;
}

namespace {
constexpr int CatchInset = 4;  // degrees
}  // namespace

float Flight::Duration() const {
    if (path.size() < 2) return 0;
    const auto all = std::span<const Vec3>(path);
    // Each part is measured on its own, without the step that joins it to the part before, to
    // match the leg durations in PositionAt. The subspans need approachEnd <= slowEnd <=
    // path.size().
    return PolylineLength(all.subspan(0, approachEnd)) / speed +
           PolylineLength(all.subspan(approachEnd, slowEnd - approachEnd)) / slowSpeed +
           PolylineLength(all.subspan(slowEnd)) / slowSpeed;
}

bool Flight::PositionAt(float t, Vec3& out) const {
    if (path.empty() || t < 0) return false;
    const auto all = std::span<const Vec3>(path);
    const std::span<const Vec3> parts[3] = {all.subspan(0, approachEnd),
                                            all.subspan(approachEnd, slowEnd - approachEnd), all.subspan(slowEnd)};
    const float speeds[3] = {speed, slowSpeed, slowSpeed};
    Vec3 at = path.front();
    for (int i = 0; i < 3; ++i) {
        if (parts[i].empty()) continue;
        // Each leg starts where the previous non-empty one ended, and `t` is reduced by the time
        // already spent. A time exactly on a boundary belongs to the earlier leg.
        Leg leg{at, parts[i], PolylineLength(parts[i]) / std::max(speeds[i], 1e-3f)};
        if (t <= leg.duration) {
            out = leg.At(t);
            return true;
        }
        t -= leg.duration;
        at = parts[i].back();
    }
    return false;
}

void Timeline::Grow(int frames) {
    if (frames > int(hits.size())) hits.resize(size_t(frames));
    if (sources.size() < hits.size()) sources.resize(hits.size());
}

void Timeline::Add(const Flight& flight, const Body& body, int id) {
    // Only whole frames inside the flight are sampled: a shot at 0.51 s that flies for 1 s covers
    // frames 31 to 90. Frames before the dodge starts are dropped.
    const int first = std::max(0, int(std::ceil(flight.fireTime / FrameStep)));
    const int last = int(std::floor((flight.fireTime + flight.Duration()) / FrameStep));
    Catch best;
    float bestDepth = 1e9f;
    for (int frame = first; frame <= last; ++frame) {
        Vec3 at;
        if (!flight.PositionAt(float(frame) * FrameStep - flight.fireTime, at)) break;
        const LeanMask touched = body.Touched(at);
        if (touched.none()) continue;
        if (flight.coin) {
            // A coin counts in the touching frame where it is nearest the pivot's z plane; on a
            // tie the earlier frame stays.
            const float depth = std::abs(at.z - body.pivot.z);
            if (depth < bestDepth) {
                bestDepth = depth;
                best = {frame, touched};
            }
            continue;
        }
        Grow(frame + 1);
        hits[size_t(frame)] |= touched;
        if (id >= 0) sources[size_t(frame)].push_back(id);
    }
    if (flight.coin && bestDepth < 1e9f) {
        // Leans well inside the catch, so that a little timing or aim off still catches it.
        LeanMask inner = best.leans;
        // A lean survives a pass only if both neighbours are set, so each pass trims one degree
        // from both ends of a run: 10..30 becomes 14..26 after four. Runs of eight or fewer
        // vanish, and if nothing is left the whole catch is kept.
        for (int i = 0; i < CatchInset; ++i) inner &= (inner << 1) & (inner >> 1);
        if (inner.any()) best.leans = inner;
        // Grows the timeline to the catch's frame even when no hurting bullet reaches that far.
        Grow(best.frame + 1);
        catches.push_back(best);
    }
}

}  // namespace qs::dodge
