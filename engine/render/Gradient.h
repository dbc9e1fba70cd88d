#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, blended linearly (or held, in Fixed mode).
#include <vector>

#include "engine/core/Math.h"

namespace qs {

class Gradient {
public:
    struct ColorKey {
        Color color;
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };
    enum class Mode { Blend, Fixed };

    Gradient() = default;
    // From start to end colour (alphas taken from the colours).
    Gradient(const Color& start, const Color& end);
    // Keys need not be sorted; an empty list means white / opaque.
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }
    Mode mode = Mode::Blend;

    Color Evaluate(float t) const;
    bool operator==(const Gradient&) const;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

}  // namespace qs
