/*
 * Keeps one character model in step with the saved skin and power-ups. Start only subscribes: a
 * new skin, a shield or a best move each lead to ChangeSkin, which throws the old model away,
 * loads another and dresses it from the saved values. No path alters a finished model, so helmet
 * and outline never need removing from it.
 */
#include "game/room/RoomModelController.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/rx/Rx.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/progress/Inventory.h"
#include "game/progress/PowerUps.h"
#include "game/player/PlayerPoseController.h"

namespace qs {

void RoomModelController::Start() {
    Inventory::PlayerSkinAsObservable().Subscribe([this](SkinType) { ChangeSkin(); }).AddTo(this);
    // A power-up taken while here shows at once; one used up elsewhere is dropped with the next rebuild.
    PowerUps::ShieldAsObservable()
        .Where([](bool held) { return held; })
        .Subscribe([this](bool) { ChangeSkin(); })
        .AddTo(this);
    // The filter lets only a gained power-up through, so using one up does not cause a rebuild by
    // itself.
    PowerUps::BestMoveAsObservable()
        .Where([](bool held) { return held; })
        .Subscribe([this](bool) { ChangeSkin(); })
        .AddTo(this);
}

void RoomModelController::ChangeSkin() {
    if (PlayerPoseController* old = poseCtrl.get()) Destroy(&old->gameObject());
    // Cleared before the early returns below, so a failed load leaves no reference to the
    // destroyed model.
    poseCtrl.reset();
    SkinLoader* loader = skinLoader.get();
    if (!loader) return;
    const SkinData* skin = PlayerSkinMaster::Get(Inventory::PlayerSkin());
    if (!skin) {
        Debug::LogError("Room: skin [" + std::string(SkinTypeExtensions::Name(Inventory::PlayerSkin())) +
                        "] is not in the skin table; the room shows the default model");
        skin = PlayerSkinMaster::Get(SkinType::Default);
    }
    GameObject* model = loader->Load(skin);
    if (!model) return;
    // Counted after the load, so calls that produced no model do not raise it.
    ++builds_;
    PlayerPoseController* pose = model->GetComponent<PlayerPoseController>();
    poseCtrl = RefOf(pose);
    if (pose) pose->PlayRoomIdle();
    if (PowerUps::Shield()) {
        Transform* mount = pose ? pose->HelmetRoot() : nullptr;
        GameObject* helmet = mount ? Instantiate(helmetTemplate, &transform()) : nullptr;
        if (helmet) {
            helmet->transform().SetParent(mount, false);
            // Set after the change of parent, because the position is then measured from the
            // mount.
            helmet->transform().SetLocalPosition(Vec3(0));
        }
    }
    // The body is rigid parts on bones: one marker on the model outlines all of them.
    if (PowerUps::BestMove()) model->GetOrAddComponent<Outline>()->includeChildren = true;
}

}  // namespace qs
