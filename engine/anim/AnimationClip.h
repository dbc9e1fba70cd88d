#pragma once
// Keyframed animation clips: tracks of local position, rotation and scale on bones named by their path below the
// animated object ("pelvis/spine/chest"; "" is the object itself), a length, a loop flag and named events.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace qs {

struct Vec3Key {
    float time;
    Vec3 value;
};
struct QuatKey {
    float time;
    Quat value;
};

struct BoneTrack {
    std::string path;
    std::vector<Vec3Key> position;  // keys by ascending time; empty = channel not animated
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;
};

struct AnimationEvent {
    float time;
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<BoneTrack> tracks;
    std::vector<AnimationEvent> events;  // by ascending time

    // Linear between keys (quaternions slerped the short way), held before the first and after the last key.
    static Vec3 Sample(const std::vector<Vec3Key>& keys, float time);
    static Quat Sample(const std::vector<QuatKey>& keys, float time);
};

// Process-wide library of clips by name. Registering a name again replaces the clip for animators bound later.
namespace AnimationClips {
void Register(std::string name, AnimationClip clip);
std::shared_ptr<const AnimationClip> Find(std::string_view name);
void Clear();
}  // namespace AnimationClips

}  // namespace qs
