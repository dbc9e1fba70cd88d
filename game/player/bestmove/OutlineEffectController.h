#pragma once
// Switches the scene's outline effect (the camera's outline pass) on while the best-move power-up is on. Put it on
// the main camera's object of the game scene.
#include "engine/core/Object.h"

namespace qs {

class OutlineEffectController : public Component {
public:
    // Turns the effect off (leaving the game scene for the room).
    void Disable();

protected:
    void Awake() override;
};

}  // namespace qs
