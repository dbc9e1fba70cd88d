/*
 * Finds an enemy's clips by name through its animator's controller and turns times in seconds into
 * what playback and waits need. The shoot-event queries build the clip name from the weapon, look
 * it up with FindClip and read the clip's first event. A missing animator, controller or clip
 * gives null, zero or false instead of an error.
 */
#include "game/enemies/EnemyAnimation.h"

#include <algorithm>
#include <cmath>

namespace qs {

std::string EnemyAnimation::ShootClipName(std::string_view weaponName) {
    return "Enemy@" + std::string(weaponName) + "Shoot";
}

std::shared_ptr<const AnimationClip> EnemyAnimation::FindClip(const Animator* animator, std::string_view clipName) {
    const AnimatorController* c = animator ? animator->controller() : nullptr;
    if (!c) return nullptr;
    // All layers are searched, and a state whose clip is not registered is passed over so that a
    // later match can still be found.
    for (const AnimatorLayerData& layer : c->layers)
        for (const AnimatorStateData& state : layer.states)
            if (state.clip == clipName)
                if (auto clip = AnimationClips::Find(state.clip)) return clip;
    return nullptr;
}

float EnemyAnimation::StateLength(const Animator* animator, std::string_view stateName) {
    const AnimatorController* c = animator ? animator->controller() : nullptr;
    if (!c || c->layers.empty()) return 0;
    for (const AnimatorStateData& state : c->layers[0].states)
        if (state.name == stateName)
            if (auto clip = AnimationClips::Find(state.clip)) return clip->length;
    return 0;
}

float EnemyAnimation::GetShootAnimationEventTime(const Animator* animator, std::string_view weaponName) {
    auto clip = FindClip(animator, ShootClipName(weaponName));
    if (!clip || clip->events.empty()) return 0;
    return clip->events.front().time;
}

// GetShootAnimationEventTime returns 0 both for a missing event and for an event at the very
// start; this tells the two apart.
bool EnemyAnimation::HasShootEvent(const Animator* animator, std::string_view weaponName) {
    auto clip = FindClip(animator, ShootClipName(weaponName));
    return clip && !clip->events.empty();
}

void EnemyAnimation::PlayAt(Animator* animator, std::string_view state, float seconds) {
    if (!animator) return;
    float length = StateLength(animator, state);
    // Play takes the start as a fraction of the clip: 0.5 seconds into a 2 second clip is 0.25. An
    // unknown length starts at 0, which also avoids dividing by zero.
    animator->Play(state, 0, length > 0 ? std::max(seconds, 0.f) / length : 0.f);
}

void EnemyAnimation::Play(Animator* animator, std::string_view state) {
    if (animator) animator->Play(state);
}

int EnemyAnimation::Milliseconds(float seconds) { return seconds > 0 ? int(std::lround(double(seconds) * 1000.0)) : 0; }

}  // namespace qs
