#pragma once
// A list of callbacks with removable ids; invoking works on a snapshot, so handlers may add or remove handlers.
#include <functional>
#include <utility>
#include <vector>

namespace qs {

template <class... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;
    int Add(Fn fn) {
        int id = nextId_++;
        entries_.emplace_back(id, std::move(fn));
        return id;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](auto& e) { return e.first == id; });
    }
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot) e.second(args...);
    }

private:
    std::vector<std::pair<int, Fn>> entries_;
    int nextId_ = 1;
};

}  // namespace qs
