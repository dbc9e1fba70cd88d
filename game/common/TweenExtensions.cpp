/*
 * Bridges a tween's completion callback to an awaitable task through a completion source that the
 * listener fulfils.
 */
#include "game/common/TweenExtensions.h"

#include <memory>

namespace qs {

Task<Tween> TweenExtensions::ToAsync(const Tween& tween, const CancellationToken& cancellationToken,
                                     bool completeOnCancel) {
    CompletionSource<Tween> source;
    if (!tween.IsActive()) {
        Debug::LogWarning("ToAsync: the tween is no longer alive; the task never completes");
        return source.task();
    }
    // The listener needs its own id to remove itself, but the id exists only once
    // AddCompleteListener returns, so both sides share this int.
    auto listenerId = std::make_shared<int>(0);
    *listenerId = tween.AddCompleteListener([source, tween, listenerId]() mutable {
        tween.RemoveCompleteListener(*listenerId);
        source.TrySetResult(tween);
    });
    if (cancellationToken.CanBeCanceled())
        cancellationToken.Register([tween, completeOnCancel] { tween.Kill(completeOnCancel); });
    return source.task();
}

}  // namespace qs
