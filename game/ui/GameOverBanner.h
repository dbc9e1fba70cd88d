#pragma once
// The game-over banner: a ribbon reading "GAME OVER" that drops in, holds and folds away, played by its
// animator's state "GAMEOVER". The object stays inactive between deaths.
#include "engine/anim/Animator.h"
#include "engine/async/Async.h"
#include "engine/core/Object.h"

namespace qs {

namespace GameOverBanner {
inline constexpr const char* ObjectName = "GameOver";
inline constexpr const char* StateName = "GAMEOVER";

// The banner, inactive, across the canvas under parent; returns its animator.
Animator* Create(Transform* parent);
// Activates the banner's object, waits until its animator has played "GAMEOVER" to the end, deactivates it.
Task<> Show(Animator* gameover);
}  // namespace GameOverBanner

}  // namespace qs
