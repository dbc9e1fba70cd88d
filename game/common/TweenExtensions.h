#pragma once
// Awaiting a tween.
#include "engine/async/Async.h"
#include "engine/tween/Tween.h"

namespace qs::TweenExtensions {

// A task whose result is the tween, completed when the tween completes (the tween's other completion listeners
// stay). Cancelling the token kills the tween, completing it first when completeOnCancel is set. A tween killed
// without completing, or one that is no longer alive, leaves the task pending.
Task<Tween> ToAsync(const Tween& tween, const CancellationToken& cancellationToken = {}, bool completeOnCancel = false);

}  // namespace qs::TweenExtensions
