#pragma once
// Lookups in an enemy's animator: the clips behind its states and the shot moment of a weapon's shoot clip.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"

namespace qs::EnemyAnimation {

// "Enemy@" + weaponName + "Shoot": the clip behind the weapon's shoot state.
std::string ShootClipName(std::string_view weaponName);
// The first clip of the animator's controller with that name, or nullptr.
std::shared_ptr<const AnimationClip> FindClip(const Animator* animator, std::string_view clipName);
// Length in seconds of the clip behind a state of layer 0; 0 when there is no such state or clip.
float StateLength(const Animator* animator, std::string_view state);
// The time of the first event of the weapon's shoot clip (the shot's moment in the animation); 0 when the clip is
// missing or has no event.
float GetShootAnimationEventTime(const Animator* animator, std::string_view weaponName);
// Whether the weapon's shoot clip exists and carries an event to fire the shot.
bool HasShootEvent(const Animator* animator, std::string_view weaponName);
// Plays a state of layer 0 from `seconds` into it.
void PlayAt(Animator* animator, std::string_view state, float seconds);
// Plays a state on its layer (as Animator::Play); a null animator does nothing.
void Play(Animator* animator, std::string_view state);

// Seconds to the whole milliseconds the task waits take; negative values wait nothing.
int Milliseconds(float seconds);

}  // namespace qs::EnemyAnimation
