/*
 * Keeps one ghost model in step with the saved skin and the best-move switch, and lets two drivers
 * turn its pelvis by turns: the looping sway tween and the auto-dodge. ChangeSkin replaces the
 * model and ends in SetActive, which starts the sway when showing; StartMove stops the sway and
 * hands the pelvis over. Each of them stops the sway before setting the pelvis, because a running
 * tween would overwrite the rotation.
 */
#include "game/player/bestmove/PlayerBestMoveController.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/rx/Rx.h"
#include "game/audio/GameSound.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/progress/Inventory.h"
#include "game/progress/PowerUps.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/bestmove/PlayerAutoDodgeController.h"

namespace qs {

PlayerBestMoveController::PlayerBestMoveController(SkinLoader* skinLoader, PlayerAutoDodgeController* dodgeCtrl,
                                                   MaterialPtr ghostMaterial)
    : skinLoader_(RefOf(skinLoader)), dodgeCtrl_(RefOf(dodgeCtrl)), ghostMaterial_(std::move(ghostMaterial)) {}

void PlayerBestMoveController::Awake() {
    // The skin first: the best-move switch that follows shows the ghost it has just loaded.
    Inventory::PlayerSkinAsObservable().Subscribe([this](SkinType skin) { ChangeSkin(skin); }).AddTo(this);
    PowerUps::BestMoveAsObservable().Subscribe([this](bool on) { SetActive(on); }).AddTo(this);
}

// A model already destroyed counts as absent, so callers need only a null check.
GameObject* PlayerBestMoveController::ghost() const {
    SkinLoader* loader = skinLoader_.get();
    GameObject* model = loader ? loader->current.get() : nullptr;
    return model && !model->IsDestroyed() ? model : nullptr;
}

Transform* PlayerBestMoveController::GhostPelvis() const {
    PlayerPoseController* pose = poseCtrl_.get();
    return pose ? pose->Pelvis() : nullptr;
}

// The null check on the pelvis matters: without a ghost both sides of the comparison could be null
// and would read as steered.
bool PlayerBestMoveController::IsSteered() const {
    PlayerAutoDodgeController* dodge = dodgeCtrl_.get();
    Transform* pelvis = GhostPelvis();
    return dodge && pelvis && dodge->Pelvis() == pelvis;
}

void PlayerBestMoveController::ChangeSkin(SkinType skinType) {
    GameObject* old = ghost();
    // Read from the old model before Load puts another in its place.
    const bool wasShown = old && old->activeSelf();
    StopSway();
    // The old pelvis is let go before loading, so the early returns below leave neither the
    // auto-dodge nor the pose reference on a replaced model.
    if (PlayerAutoDodgeController* dodge = dodgeCtrl_.get()) dodge->SetPelvis(nullptr);
    poseCtrl_.reset();
    SkinLoader* loader = skinLoader_.get();
    if (!loader) return;
    const SkinData* skin = PlayerSkinMaster::Get(skinType);
    if (!skin)
        Debug::LogWarning("Best move: skin [" + std::string(SkinTypeExtensions::Name(skinType)) +
                          "] not in the catalogue; no ghost");
    GameObject* model = loader->Load(skin);
    if (!model) return;

    poseCtrl_ = RefOf(PlayerPoseController::AttachTo(*model));
    // Just behind the player as the camera sees it.
    if (Camera* camera = Camera::main())
        model->transform().SetLocalPosition(camera->transform().forward() * BehindDistance);

    // The character is rigid parts on bones, one renderer each: every part wears the ghost's look, and one
    // outline marker on the model covers them all. A translucent shell casting a solid shadow would read wrong.
    std::vector<MeshRenderer*> parts;
    model->GetComponentsInChildren(parts, true);
    for (MeshRenderer* part : parts)
        if (ghostMaterial_) part->material = ghostMaterial_;
    BlobShadow::SetCastShadows(*model, false);
    model->GetOrAddComponent<Outline>();

    // On the first load there is no old ghost, so wasShown is false and the model stays hidden
    // until the switch subscription in Awake shows it.
    SetActive(wasShown && PowerUps::BestMove());
}

void PlayerBestMoveController::SetActive(bool active) {
    GameObject* model = ghost();
    if (!model) return;
    StopSway();
    // Sounds only on the change from hidden to shown; a repeated true still takes the pelvis back
    // from the auto-dodge and restarts the sway.
    if (active && !model->activeSelf()) GameSound::PlayAt(GameSound::GhostAppear, model->transform().position());
    model->SetActive(active);
    SetPelvisUpright();
    if (PlayerAutoDodgeController* dodge = dodgeCtrl_.get()) dodge->SetPelvis(nullptr);
    if (active) StartSway();
}

void PlayerBestMoveController::StartMove() {
    GameObject* model = ghost();
    // A hidden ghost is not handed over; shown later, it sways until the next StartMove.
    if (!model || !model->activeSelf()) return;
    StopSway();
    SetPelvisUpright();
    if (PlayerAutoDodgeController* dodge = dodgeCtrl_.get()) dodge->SetPelvis(GhostPelvis());
}

void PlayerBestMoveController::StopSway() {
    if (idleTween_) idleTween_.Kill();
    idleTween_ = {};
}

void PlayerBestMoveController::StartSway() {
    Transform* pelvis = GhostPelvis();
    GameObject* model = ghost();
    if (!pelvis || !model) return;
    // One loop takes 4 x 0.5 = 2 seconds, through 30, 0, -30 and 0 degrees; it ends at the angle
    // it began from, so the repeat shows no jump.
    idleTween_ = Tweens::NewSequence()
                     .Append(Tweens::LocalRotate(*pelvis, {0, 0, SwayAngle}, SwayStepDuration))
                     .Append(Tweens::LocalRotate(*pelvis, {0, 0, 0}, SwayStepDuration))
                     .Append(Tweens::LocalRotate(*pelvis, {0, 0, -SwayAngle}, SwayStepDuration))
                     .Append(Tweens::LocalRotate(*pelvis, {0, 0, 0}, SwayStepDuration))
                     .SetLoops(-1)
                     .SetLink(model);
}

void PlayerBestMoveController::SetPelvisUpright() {
    if (Transform* pelvis = GhostPelvis()) pelvis->SetRotation(Math::Identity);
}

}  // namespace qs
