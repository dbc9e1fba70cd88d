#pragma once
// The blade's cut: a crescent in front of the character that sweeps across, grows a little and fades, then goes.
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

namespace qs {

class MeshRenderer;

class SlashEffect : public Component {
public:
    struct Shape {
        float radius = 0.8f;
        float width = 0.18f;
        float arc = 150.f;
        Color color{1, 1, 1, 0.9f};            // the bright outer edge
        Color edgeColor{0.6f, 0.9f, 1, 0.6f};  // the inner band
    };
    static constexpr float SweepFrom = 55.f;  // degrees of yaw the crescent starts turned toward the left
    static constexpr float SweepTo = -25.f;
    static constexpr float SweepShare = 0.45f;  // share of the duration the sweep takes
    static constexpr float FadeFrom = 0.35f;    // share of the duration after which it fades

    MeshRenderer* crescent = nullptr;  // the child that sweeps
    float duration = 0.25f;
    float opacity = 0.9f;

    // A two-sided crescent in the xz plane around the origin, bulging toward +z, thin at both ends.
    static MeshPtr BuildCrescent(const Shape& shape, int segments = 24);

protected:
    void Update() override;

private:
    float age_ = 0;
};

}  // namespace qs
