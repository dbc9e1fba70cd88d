#pragma once
// Playing an animator state and waiting for it, for tasks and routines.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/async/Async.h"

namespace qs {

namespace AnimatorExtensions {
// Plays the state on layer 0 from its start, then waits until it has played to its end once or another state has
// replaced it (one frame to let it become current, then one check per frame). Bound to the animator: it ends
// quietly if the animator goes.
Task<> PlayRoutine(Animator* animator, std::string stateName);
// A task that completes when PlayRoutine ends; it stays pending if the animator is destroyed first.
Task<> PlayAsync(Animator* animator, std::string stateName);
}  // namespace AnimatorExtensions

// A wait for the state that is current on a layer when the object is made: it ends when another state is current
// or the normalized time reaches 1. Every frame it waits, onProgress gets the normalized time.
//   co_await WaitForAnimation(animator, 0);
// A state entered by a cross-fade becomes current only when the fade ends, so make this after the fade.
// A destroyed animator ends the wait.
class WaitForAnimation {
public:
    WaitForAnimation(Animator* animator, int layer, std::function<void(float)> onProgress = nullptr);

    // Whether to go on waiting, evaluated once per frame.
    bool KeepWaiting() const;
    int32_t currentHash() const { return currentHash_; }

    auto operator co_await() const {
        WaitForAnimation self = *this;
        return WaitWhile([self] { return self.KeepWaiting(); });
    }

private:
    Ref<Animator> animator_;
    int layer_;
    std::function<void(float)> onProgress_;
    int32_t currentHash_ = 0;
};

}  // namespace qs
