#pragma once
// Awaiting the first event of a stream: `T v = co_await FirstAsync(stream);`.
//   The stream is subscribed when the await starts; a value delivered during the subscription (a property's
//   current value) goes on without suspending. The coroutine resumes inline, inside the delivery. The subscription
//   ends with the await, also when the awaiting frame is destroyed. A stream that completes without a value is
//   logged and the await never ends.
#include "engine/compat/Coroutine.h"
#include <optional>
#include <utility>

#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/rx/Observable.h"

namespace qs {

namespace detail {
template <class T>
class FirstAwaiter {
public:
    explicit FirstAwaiter(Observable<T> source) : source_(std::move(source)) {}
    FirstAwaiter(const FirstAwaiter&) = delete;
    FirstAwaiter& operator=(const FirstAwaiter&) = delete;
    ~FirstAwaiter() { sub_.Dispose(); }

    bool await_ready() {
        sub_ = source_.First().Subscribe(
            [this](const T& v) {
                value_.emplace(v);
                if (!waiting_) return;
                waiting_ = false;
                Resume(promise_, handle_);  // may destroy this awaiter: nothing of it is used after
            },
            [this] {
                if (!value_) Debug::LogWarning("FirstAsync: the stream completed without a value; the wait never ends");
            });
        return value_.has_value();
    }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        handle_ = h;
        promise_ = PromiseOf(h);
        Suspending(promise_);
        waiting_ = true;
    }
    T await_resume() {
        sub_.Dispose();
        return std::move(*value_);
    }

private:
    Observable<T> source_;
    Subscription sub_;
    std::optional<T> value_;
    std::coroutine_handle<> handle_;
    PromiseBase* promise_ = nullptr;
    bool waiting_ = false;
};
}  // namespace detail

template <class T>
detail::FirstAwaiter<T> FirstAsync(Observable<T> source) {
    return detail::FirstAwaiter<T>(std::move(source));
}
// Subjects and properties.
template <class S, class T = typename decltype(std::declval<const S&>().AsObservable())::value_type>
detail::FirstAwaiter<T> FirstAsync(const S& source) {
    return detail::FirstAwaiter<T>(source.AsObservable());
}

}  // namespace qs
