#pragma once
// Weak handle to an engine object or component: tests false once the target is destroyed, never dangles.
#include <cassert>
#include <cstddef>
#include <memory>

namespace qs {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : weak_(p), raw_(p.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : weak_(other.weak()), raw_(other.get()) {}

    T* get() const { return (raw_ && !weak_.expired()) ? raw_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "access through a handle to a destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void reset() {
        weak_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return weak_; }
    // Identity comparison; two handles to the same destroyed object still compare equal.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return raw_ == o.rawUnchecked();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    T* rawUnchecked() const { return raw_; }

private:
    std::weak_ptr<T> weak_;
    T* raw_ = nullptr;
};

}  // namespace qs
