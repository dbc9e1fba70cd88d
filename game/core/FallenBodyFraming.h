#pragma once
// Frames the player's body once it has fallen: the main camera stands behind and above a standing player, and a
// body thrown back by a hit lands under it, out of the picture. A moment after the death (the fall and any jolt of
// the hit are over) the camera glides round to look down on the body from its feet, in the lower part of the view,
// below the game-over and continue screens; as soon as a living player stands again (a revive, a reloaded stage) it is
// back where it was.
#include "engine/core/Object.h"

namespace qs {

class FallenBodyFraming : public Component {
public:
    static constexpr float SettleSeconds = 0.8f;  // after the death: the fall has ended
    static constexpr float GlideSeconds = 0.6f;
    static constexpr float Margin = 1.5f;           // the body's bounding sphere against the narrower half-view
    static constexpr float PitchDegrees = 42.f;     // how steeply the camera looks down on the body
    static constexpr float BodyBelowMiddle = 0.6f;  // share of the half-view the body sits under the middle

    bool framing() const { return framing_; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Restore();

    Vec3 restPosition_{0};
    Quat restRotation_{1, 0, 0, 0};
    bool framing_ = false;
    bool displaced_ = false;
    float deadFor_ = 0.f;
    Vec3 fromPosition_{0};
    Quat fromRotation_{1, 0, 0, 0};
};

}  // namespace qs
