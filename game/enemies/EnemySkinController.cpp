/*
 * Gives a character model the attachment points other enemy code asks for, taken from its rig. Of
 * returns a controller the model already has and goes through Attach only when there is none.
 */
#include "game/enemies/EnemySkinController.h"

#include "engine/core/Log.h"
#include "game/meta/character/CharacterDress.h"
#include "game/meta/character/CharacterRig.h"

namespace qs {

EnemySkinController* EnemySkinController::Attach(GameObject& model, CharacterRig& rig) {
    auto* ctrl = model.GetOrAddComponent<EnemySkinController>();
    if (rig.modelHead) {
        Transform* aim = rig.modelHead->Find("aimHead");
        // The aim point is looked up before it is made, so attaching again to the same rig reuses
        // it instead of adding a second child.
        if (!aim) {
            aim = &GameObject::Create("aimHead", rig.modelHead)->transform();
            aim->SetLocalPosition(CharacterJoints(CharacterRigData::Get()).headCentre);
        }
        ctrl->head = aim;
    }
    ctrl->body = rig.chest;
    ctrl->rightWeapon = rig.rightWeaponRoot;
    return ctrl;
}

EnemySkinController* EnemySkinController::Of(GameObject& model) {
    if (auto* ctrl = model.GetComponent<EnemySkinController>()) return ctrl;
    if (auto* rig = model.GetComponent<CharacterRig>()) return Attach(model, *rig);
    Debug::LogError("EnemySkinController: the model " + model.name + " has neither a skin controller nor a rig");
    return nullptr;
}

}  // namespace qs
