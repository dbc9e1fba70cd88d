/*
 * Turns a time into a value by finding the two keys around it and blending between them, and keeps
 * finished clips in one shared map from name to clip. Both Sample overloads need keys sorted by
 * time, because they find the segment by binary search.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <map>

namespace qs {

namespace {
template <class Key>
size_t SegmentAfter(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // With keys at 0, 1, 1 and 2, time 1 gives index 3: the later key at 1 starts the segment, so
    // the value jumps there.
    return size_t(it - keys.begin());  // first key strictly after time
}
}  // namespace

Vec3 AnimationClip::Sample(const std::vector<Vec3Key>& keys, float time) {
    // Zero is also the answer for an empty scale list, so callers check for keys before sampling.
    if (keys.empty()) return Vec3(0);
    size_t i = SegmentAfter(keys, time);
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const Vec3Key& a = keys[i - 1];
    const Vec3Key& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.f;
    return a.value + (b.value - a.value) * u;
}

Quat AnimationClip::Sample(const std::vector<QuatKey>& keys, float time) {
    if (keys.empty()) return Math::Identity;
    size_t i = SegmentAfter(keys, time);
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const QuatKey& a = keys[i - 1];
    const QuatKey& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.f;
    return glm::slerp(a.value, b.value, u);
}

namespace AnimationClips {
namespace {
std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Library() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> library;
    return library;
}
}  // namespace

void Register(std::string name, AnimationClip clip) {
    clip.name = name;
    Library()[std::move(name)] = std::make_shared<const AnimationClip>(std::move(clip));
}

// The returned pointer shares ownership, so a clip in use outlives its replacement or Clear.
std::shared_ptr<const AnimationClip> Find(std::string_view name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

void Clear() { Library().clear(); }
}  // namespace AnimationClips

}  // namespace qs
