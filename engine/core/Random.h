#pragma once
// The engine's seeded random generator (deterministic for a given seed).
#include <cstdint>
#include <random>

namespace qs {

class Random {
public:
    explicit Random(uint64_t seed = 12345) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float value() { return Range(0.f, 1.f); }
    uint64_t Next64() { return gen_(); }
    std::mt19937_64& generator() { return gen_; }

    // The current engine's generator (a process-wide one when no engine runs).
    static Random& Global();
    static int RangeInt(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
    static float RangeFloat(float minInclusive, float maxInclusive) {
        return Global().Range(minInclusive, maxInclusive);
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace qs
