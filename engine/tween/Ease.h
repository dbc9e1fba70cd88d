#pragma once
// Easing curves: map a time fraction 0..1 to a progress fraction (Back and Elastic leave 0..1 on the way).
#include <string_view>

namespace qs {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

namespace Easing {
inline constexpr float DefaultOvershoot = 1.70158f;

// Progress at time fraction t (clamped to 0..1); overshoot only shapes the Back curves.
float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot);
// Names as written in data assets: "Linear", "OutQuad", ...
std::string_view Name(Ease ease);
// False (out untouched) for an unknown name.
bool FromName(std::string_view name, Ease& out);
}  // namespace Easing

}  // namespace qs
