#pragma once
// The dodge as geometry and time: which leans a bullet touches at each frame of its flight, for the level checker
// (from the content) and for the bot (from the bullets in flight), so that both reason about the same body.
//
// Leans are whole degrees from -90 to 90, in the lean convention of the trace (positive: the finger moved toward
// +x). A frame is one step of FrameStep seconds from the moment the dodge switched on.
#include <bitset>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace qs::dodge {

inline constexpr int MaxLean = 90;
inline constexpr int LeanCount = 2 * MaxLean + 1;
inline constexpr float FrameStep = 1.f / 60.f;

// One bit per lean, bit i for the lean i - 90.
using LeanMask = std::bitset<LeanCount>;
inline int LeanIndex(int lean) { return lean + MaxLean; }

// The player's hit volumes as the game builds them on the pelvis: a capsule up the body and a sphere at the head,
// both turning with the lean about the pelvis.
struct Body {
    Vec3 pivot{0, 0.8f, 0};   // the pelvis, world
    float headHeight = 0.8f;  // the head's centre above the pelvis along the body
    float headRadius = 0.2f;
    float bodyRadius = 0.15f;
    float bodyTop = 0.6f;  // the capsule's full height (caps included) above the pelvis
    float bulletRadius = 0.06f;
    float padding = 0.03f;  // a little more than the volumes, for what the model leaves out

    // The head's centre at a lean.
    Vec3 HeadAt(float lean) const;
    // Leans at which a bullet at `at` touches the body.
    LeanMask Touched(const Vec3& at) const;
    // Whether a point could touch the body at some lean (a cheap test before Touched).
    bool Near(const Vec3& at) const;
};

// One bullet's flight as the bullet flies it: its path, split where it enters the slow-motion zone and where it
// passes the player's plane, flown at full speed and then at the slowed speed.
struct Flight {
    std::vector<Vec3> path;
    size_t approachEnd = 0, slowEnd = 0;
    float speed = 10.f, slowSpeed = 2.f;
    float fireTime = 0;  // when it leaves, in seconds on its user's clock (the planner counts from its frame 0)
    bool coin = false;   // a coin bullet: caught by the body rather than hurting it

    // Where the bullet is `t` seconds after it left; false once it has flown its whole path.
    bool PositionAt(float t, Vec3& out) const;
    // The flight time of its whole path.
    float Duration() const;
};

// What the dodge meets, frame by frame.
struct Timeline {
    std::vector<LeanMask> hits;  // leans that a hurting bullet touches in each frame
    struct Catch {
        int frame = 0;
        LeanMask leans;
    };
    std::vector<Catch> catches;  // one per coin bullet: the frame it is best caught in, and the leans that catch it
    std::vector<std::vector<int>> sources;  // per frame, the ids of the flights in its hits (when ids are given)

    int frames() const { return int(hits.size()); }
    void Grow(int frames);
    // Samples the flight each frame while it is near the body; a non-negative id is kept in `sources`.
    void Add(const Flight& flight, const Body& body, int id = -1);
};

}  // namespace qs::dodge
