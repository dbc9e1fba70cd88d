#pragma once
// The player's character standing in the room: the equipped skin, idling, with the shield helmet and the best-move
// outline while the player holds them. It watches the saved values once per frame and rebuilds the model when the
// skin changes or a power-up is held.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace qs {

class PlayerPoseController;
class SkinLoader;

class RoomModelController : public Component {
public:
    Ref<SkinLoader> skinLoader;
    Template helmetTemplate;
    Ref<PlayerPoseController> poseCtrl;

    // How often the model has been built (tests, the steady-frame check).
    int builds() const { return builds_; }

protected:
    void Start() override;

private:
    void ChangeSkin();
    int builds_ = 0;
};

}  // namespace qs
