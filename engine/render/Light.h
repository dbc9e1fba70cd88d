#pragma once
// The scene's directional light: shines along its transform's forward axis.
#include "engine/core/Object.h"

namespace qs {

class Light : public Component {
public:
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 1.f;
    bool shadows = true;
    float shadowStrength = 0.6f;  // 0: no darkening, 1: only ambient in the shadow
    float shadowDistance = 30.f;  // shadows are drawn up to this far in front of the camera

    Vec3 direction() const { return transform().forward(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    class RenderRegistry* registry_ = nullptr;
};

}  // namespace qs
