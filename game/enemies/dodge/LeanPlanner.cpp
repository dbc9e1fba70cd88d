#include "game/enemies/dodge/LeanPlanner.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

namespace qs::dodge {

namespace {

constexpr int Free = MaxLean + 1;  // the margin of a frame with nothing near
// Margins wider than this rank as equal, so that the plan leans no farther than a comfortable miss needs.
constexpr int EnoughMargin = 20;
// A frame's value packs the coins caught so far over the tightest margin so far, so that comparing the packed
// numbers ranks by coins first and then by margin.
constexpr int MarginBits = 7;
constexpr int MarginMask = (1 << MarginBits) - 1;
constexpr int Dead = -1;

int Pack(int coins, int margin) { return (coins << MarginBits) | margin; }
int CoinsOf(int value) { return value >> MarginBits; }
int MarginOf(int value) { return value & MarginMask; }

}  // namespace

void DistanceToMask(const LeanMask& mask, std::array<int, LeanCount>& out) {
    int last = -100000;
    for (int i = 0; i < LeanCount; ++i) {
        if (mask.test(size_t(i))) last = i;
        out[size_t(i)] = i - last;
    }
    last = 100000;
    for (int i = LeanCount - 1; i >= 0; --i) {
        if (mask.test(size_t(i))) last = i;
        out[size_t(i)] = std::min({out[size_t(i)], last - i, Free});
    }
}

std::vector<LeanMask> HoldDanger(const std::vector<LeanMask>& hits, int holdFrames) {
    if (holdFrames <= 0) return hits;
    std::vector<LeanMask> held(hits.size() + size_t(holdFrames));
    for (size_t f = 0; f < hits.size(); ++f) {
        if (hits[f].none()) continue;
        const size_t from = f > size_t(holdFrames) ? f - size_t(holdFrames) : 0;
        for (size_t g = from; g <= f + size_t(holdFrames); ++g) held[g] |= hits[f];
    }
    return held;
}

Plan PlanLeans(const Timeline& timeline, const PlanLimits& limits) {
    Plan plan;
    const std::vector<LeanMask> danger = HoldDanger(timeline.hits, limits.holdFrames);
    int frames = std::max(int(danger.size()), 1);
    for (const auto& c : timeline.catches) frames = std::max(frames, c.frame + 1);
    const int lo = LeanIndex(std::clamp(limits.lowest, -MaxLean, MaxLean));
    const int hi = LeanIndex(std::clamp(limits.highest, -MaxLean, MaxLean));
    const int start = LeanIndex(std::clamp(limits.startLean, -MaxLean, MaxLean));
    const int step = std::max(limits.maxStep, 0);

    std::vector<std::array<int, LeanCount>> margins(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        auto& m = margins[size_t(f)];
        if (size_t(f) < danger.size() && danger[size_t(f)].any())
            DistanceToMask(danger[size_t(f)], m);
        else
            m.fill(Free);
    }
    std::vector<std::array<int, LeanCount>> gains(static_cast<size_t>(frames));
    for (auto& g : gains) g.fill(0);
    for (const auto& c : timeline.catches)
        for (int i = 0; i < LeanCount; ++i) gains[size_t(c.frame)][size_t(i)] += c.leans.test(size_t(i)) ? 1 : 0;

    auto combine = [&](int before, int f, int i) {
        const int margin = margins[size_t(f)][size_t(i)];
        if (before == Dead || margin == 0) return Dead;
        return Pack(CoinsOf(before) + gains[size_t(f)][size_t(i)], std::min({MarginOf(before), margin, EnoughMargin}));
    };

    std::vector<std::array<int, LeanCount>> value(static_cast<size_t>(frames));
    for (auto& v : value) v.fill(Dead);
    if (start >= lo && start <= hi) value[0][size_t(start)] = combine(Pack(0, Free), 0, start);
    if (value[0][size_t(start)] == Dead) {
        plan.deadFrame = 0;
        return plan;
    }

    // The best of the frame before within reach of each lean: a sliding maximum over [i - step, i + step].
    std::deque<int> window;
    for (int f = 1; f < frames; ++f) {
        const auto& before = value[size_t(f - 1)];
        window.clear();
        int next = lo;
        for (int i = lo; i <= hi; ++i) {
            for (; next <= std::min(hi, i + step); ++next) {
                while (!window.empty() && before[size_t(window.back())] <= before[size_t(next)]) window.pop_back();
                window.push_back(next);
            }
            while (window.front() < i - step) window.pop_front();
            value[size_t(f)][size_t(i)] = combine(before[size_t(window.front())], f, i);
        }
        if (std::all_of(value[size_t(f)].begin(), value[size_t(f)].end(), [](int v) { return v == Dead; })) {
            plan.deadFrame = f;
            return plan;
        }
    }

    // The end: the best value, and of equals the lean nearest upright.
    int end = -1;
    for (int i = lo; i <= hi; ++i) {
        const int v = value[size_t(frames - 1)][size_t(i)];
        if (v == Dead) continue;
        const int best = end < 0 ? Dead : value[size_t(frames - 1)][size_t(end)];
        if (v > best || (v == best && std::abs(i - MaxLean) < std::abs(end - MaxLean))) end = i;
    }
    if (end < 0) return plan;

    // Back from the end, each frame's lean as near the next one's as the value allows: the plan holds a lean
    // for as long as it can, so it gets there as early as it can.
    plan.leans.assign(size_t(frames), 0);
    int at = end;
    for (int f = frames - 1; f >= 0; --f) {
        plan.leans[size_t(f)] = at - MaxLean;
        if (f == 0) break;
        const int want = value[size_t(f)][size_t(at)];
        int chosen = -1;
        for (int d = 0; d <= step && chosen < 0; ++d)
            for (int i : {at - d, at + d})
                if (chosen < 0 && i >= lo && i <= hi && combine(value[size_t(f - 1)][size_t(i)], f, at) == want)
                    chosen = i;
        at = chosen;
    }
    plan.survives = true;
    const int total = value[size_t(frames - 1)][size_t(end)];
    plan.coins = CoinsOf(total);
    plan.lowest = *std::min_element(plan.leans.begin(), plan.leans.end());
    plan.highest = *std::max_element(plan.leans.begin(), plan.leans.end());
    // The margin as the bullets really pass, not as held.
    plan.marginDegrees = Free;
    std::array<int, LeanCount> distance{};
    for (size_t f = 0; f < timeline.hits.size(); ++f) {
        if (timeline.hits[f].none()) continue;
        DistanceToMask(timeline.hits[f], distance);
        const int m = distance[size_t(LeanIndex(plan.leans[f]))];
        if (m < plan.marginDegrees) {
            plan.marginDegrees = m;
            plan.tightestFrame = int(f);
        }
    }
    return plan;
}

}  // namespace qs::dodge
