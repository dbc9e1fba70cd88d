/*
 * Starts animator states and waits for them by polling the state's hash and normalized time once
 * per frame. PlayRoutine runs PlaySteps as a routine on the animator, and PlayAsync wraps that in
 * a completion source through Relay. WaitForAnimation only watches a state that is already
 * playing.
 */
#include "game/common/AnimatorExtensions.h"

namespace qs {

namespace {
Task<> PlaySteps(Ref<Animator> animator, std::string stateName) {
    if (!animator) co_return;
    animator->Play(stateName, 0, 0.f);
    co_await NextFrame();
    // The animator can be destroyed during any suspension, so the reference is tested again after
    // each one.
    if (!animator) co_return;
    const int32_t hash = animator->GetCurrentAnimatorStateInfo(0).fullPathHash;
    co_await NextFrame();
    while (animator) {
        AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        // Time 1 is the end of the first pass, so a looping state ends the wait too.
        if (info.fullPathHash != hash || info.normalizedTime >= 1.f) break;
        co_await NextFrame();
    }
}

Task<> Relay(Task<> routine, CompletionSource<> done) {
    co_await routine;
    done.TrySetResult();
}
}  // namespace

Task<> AnimatorExtensions::PlayRoutine(Animator* animator, std::string stateName) {
    if (!animator) {
        Debug::LogWarning("PlayRoutine: no animator for state " + stateName);
        return Task<>::CompletedTask();
    }
    Task<> steps = PlaySteps(RefOf(animator), std::move(stateName));
    StartRoutine(animator, steps);
    return steps;
}

Task<> AnimatorExtensions::PlayAsync(Animator* animator, std::string stateName) {
    CompletionSource<> done;
    if (!animator) {
        Debug::LogWarning("PlayAsync: no animator for state " + stateName);
        return done.task();
    }
    Relay(PlayRoutine(animator, std::move(stateName)), done);
    return done.task();
}

WaitForAnimation::WaitForAnimation(Animator* animator, int layer, std::function<void(float)> onProgress)
    : animator_(RefOf(animator)), layer_(layer), onProgress_(std::move(onProgress)) {
    // Without an animator the hash stays 0 and the first KeepWaiting call returns false.
    if (animator) currentHash_ = animator->GetCurrentAnimatorStateInfo(layer).fullPathHash;
}

bool WaitForAnimation::KeepWaiting() const {
    Animator* a = animator_.get();
    if (!a) return false;
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layer_);
    if (info.fullPathHash != currentHash_ || info.normalizedTime >= 1.f) return false;
    // Runs after the end test, so the callback receives only values below 1.
    if (onProgress_) onProgress_(info.normalizedTime);
    return true;
}

}  // namespace qs
