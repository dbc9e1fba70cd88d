#pragma once
// The best-move ghost: a second instance of the player's skin model, dressed in the ghost material with an
// outline, standing just behind the player. While idle it sways; when play starts its pelvis is handed to the
// auto-dodge, which leans it toward the safest angle.
//
// It follows the saved player skin (a new skin loads a new ghost) and the saved best-move switch (shown while it
// is on). Ghost states: absent (no model), hidden, idle (shown and swaying), steered (shown, pelvis handed over).
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/skin/SkinType.h"

namespace qs {

class SkinLoader;
class PlayerAutoDodgeController;
class PlayerPoseController;

class PlayerBestMoveController : public Component {
public:
    static constexpr float SwayStepDuration = 0.5f;
    static constexpr float SwayAngle = 30.f;
    static constexpr float BehindDistance = 0.1f;  // along the main camera's viewing direction

    PlayerBestMoveController() = default;
    PlayerBestMoveController(SkinLoader* skinLoader, PlayerAutoDodgeController* dodgeCtrl, MaterialPtr ghostMaterial);

    // Shows the ghost swaying, or hides it; either way the pelvis goes upright and the auto-dodge lets go of it.
    void SetActive(bool active);
    // Hands the shown ghost's pelvis, upright, to the auto-dodge and stops the sway.
    void StartMove();

    // The ghost's model, or null while absent.
    GameObject* ghost() const;
    PlayerPoseController* poseCtrl() const { return poseCtrl_.get(); }
    bool IsSwaying() const { return idleTween_.IsActive(); }
    bool IsSteered() const;
    const MaterialPtr& ghostMaterial() const { return ghostMaterial_; }

protected:
    void Awake() override;

private:
    void ChangeSkin(SkinType skinType);
    void StopSway();
    void StartSway();
    void SetPelvisUpright();
    Transform* GhostPelvis() const;

    Ref<SkinLoader> skinLoader_;
    Ref<PlayerAutoDodgeController> dodgeCtrl_;
    MaterialPtr ghostMaterial_;
    Ref<PlayerPoseController> poseCtrl_;
    Sequence idleTween_;
};

}  // namespace qs
