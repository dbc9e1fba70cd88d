/*
 * Keeps colour and alpha as two independent key lists and samples each at the same time value.
 * SetKeys clamps and sorts the keys, and the lookup in Evaluate depends on that order.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace qs {

Gradient::Gradient(const Color& start, const Color& end) {
    SetKeys({{start, 0.f}, {end, 1.f}}, {{start.a, 0.f}, {end.a, 1.f}});
}

void Gradient::SetKeys(std::vector<ColorKey> c, std::vector<AlphaKey> a) {
    for (auto& k : c) k.time = Math::Clamp01(k.time);
    for (auto& k : a) k.time = Math::Clamp01(k.time);
    // Stable sorting keeps keys of equal time in the given order. Two keys at 0.5 thus make a hard
    // step: 0.5 itself shows the first, later times blend from the second.
    std::stable_sort(c.begin(), c.end(), [](auto& x, auto& y) { return x.time < y.time; });
    std::stable_sort(a.begin(), a.end(), [](auto& x, auto& y) { return x.time < y.time; });
    colorKeys_ = std::move(c);
    alphaKeys_ = std::move(a);
}

namespace {
// Index of the first key with time >= t (keys sorted), and the blend factor from the previous key.
template <class K>
std::pair<size_t, float> Locate(const std::vector<K>& keys, float t, Gradient::Mode mode) {
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    if (i == 0) return {0, 1.f};
    if (i == keys.size()) return {keys.size() - 1, 1.f};
    // Fixed holds the upcoming key's value: between keys at 0.2 and 0.6 the one at 0.6 shows.
    if (mode == Gradient::Mode::Fixed) return {i, 1.f};
    float span = keys[i].time - keys[i - 1].time;
    // For keys at 0.2 and 0.6, t = 0.3 gives index 1 and factor 0.1 / 0.4 = 0.25.
    return {i, span > 0 ? (t - keys[i - 1].time) / span : 1.f};
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    t = Math::Clamp01(t);
    Color out{1, 1, 1, 1};
    // Locate returns index 0 for an empty list, so this check must come before indexing; the
    // channels then stay white.
    if (!colorKeys_.empty()) {
        auto [i, f] = Locate(colorKeys_, t, mode);
        Color c = i > 0 && f < 1.f ? Color::Lerp(colorKeys_[i - 1].color, colorKeys_[i].color, f) : colorKeys_[i].color;
        out.r = c.r;
        out.g = c.g;
        out.b = c.b;
    }
    if (!alphaKeys_.empty()) {
        auto [i, f] = Locate(alphaKeys_, t, mode);
        out.a = i > 0 && f < 1.f ? Math::Lerp(alphaKeys_[i - 1].alpha, alphaKeys_[i].alpha, f) : alphaKeys_[i].alpha;
    }
    return out;
}

bool Gradient::operator==(const Gradient& o) const {
    if (mode != o.mode || colorKeys_.size() != o.colorKeys_.size() || alphaKeys_.size() != o.alphaKeys_.size())
        return false;
    for (size_t i = 0; i < colorKeys_.size(); ++i)
        if (!(colorKeys_[i].color == o.colorKeys_[i].color) || colorKeys_[i].time != o.colorKeys_[i].time) return false;
    for (size_t i = 0; i < alphaKeys_.size(); ++i)
        if (alphaKeys_[i].alpha != o.alphaKeys_[i].alpha || alphaKeys_[i].time != o.alphaKeys_[i].time) return false;
    return true;
}

}  // namespace qs
