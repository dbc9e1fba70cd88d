#pragma once
// Random choice, paging and shuffling of sequences.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace qs::LinqExtensions {

// A uniformly random element, or the type's default value for an empty sequence.
template <class Range>
auto RandomAt(const Range& source) -> std::decay_t<decltype(*std::begin(source))> {
    using T = std::decay_t<decltype(*std::begin(source))>;
    auto n = std::distance(std::begin(source), std::end(source));
    if (n <= 0) return T{};
    auto it = std::begin(source);
    std::advance(it, Random::RangeInt(0, int(n)));
    return *it;
}

// A lazy sequence of views of at most `size` consecutive elements over a contiguous source. Enumerating with
// size <= 0 logs "Chunk size <= 0 !!!" and yields nothing.
template <class T>
class ChunkView {
public:
    ChunkView(std::span<const T> source, int size) : source_(source), size_(size) {}
    class iterator {
    public:
        using value_type = std::span<const T>;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(std::span<const T> rest, size_t size) : rest_(rest), size_(size) {}
        std::span<const T> operator*() const { return rest_.first(std::min(size_, rest_.size())); }
        iterator& operator++() {
            rest_ = rest_.subspan(std::min(size_, rest_.size()));
            return *this;
        }
        iterator operator++(int) {
            auto copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const iterator& o) const { return rest_.size() == o.rest_.size(); }

    private:
        std::span<const T> rest_;
        size_t size_ = 1;
    };
    iterator begin() const {
        if (size_ <= 0) {
            Debug::LogError("Chunk size <= 0 !!!");
            return end();
        }
        return iterator(source_, size_t(size_));
    }
    iterator end() const { return iterator(source_.subspan(source_.size()), 1); }

private:
    std::span<const T> source_;
    int size_;
};

template <class T>
ChunkView<T> Chunk(const std::vector<T>& source, int size) {
    return ChunkView<T>(std::span<const T>(source.data(), source.size()), size);
}

// The elements in random order: each is ordered by a fresh random 128-bit key.
template <class T>
std::vector<T> Shuffle(const std::vector<T>& source) {
    struct Keyed {
        uint64_t hi, lo;
        size_t index;
    };
    std::vector<Keyed> keys;
    keys.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        keys.push_back({Random::Global().Next64(), Random::Global().Next64(), i});
    std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; });
    std::vector<T> out;
    out.reserve(source.size());
    for (auto& k : keys) out.push_back(source[k.index]);
    return out;
}

}  // namespace qs::LinqExtensions
