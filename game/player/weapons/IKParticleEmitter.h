#pragma once
// Emits one particle from a hand-held weapon after the frame's animation and IK have posed the hand, so that a
// shell leaves from where the weapon is drawn in that frame, not from where it was before the pose.
#include "engine/core/Object.h"

namespace qs {

class ParticleSystem;

class IKParticleEmitter : public Component {
public:
    ParticleSystem* particle = nullptr;  // part of this emitter's weapon tree
    bool emit = false;                   // an emission requested for this frame

    // Requests one particle in this frame's after-animation step; requests of one frame make one particle.
    void Emit();

protected:
    void LateUpdate() override;
};

}  // namespace qs
