#pragma once
// The attachment points of an enemy's skin model: the head (player bullets aim at it, blood sticks to it), the
// body centre and the right-hand weapon mount.
#include "engine/core/Object.h"

namespace qs {

class CharacterRig;

class EnemySkinController : public Component {
public:
    Transform* head = nullptr;
    Transform* body = nullptr;
    Transform* rightWeapon = nullptr;

    Transform* Head() const { return head; }
    Transform* Body() const { return body; }
    Transform* RightWeapon() const { return rightWeapon; }

    // Adds the controller to a character model built on the shared rig: the head is an aim point at the centre of
    // the visible head, the body the chest, the weapon mount the right hand's. Usable as the enemy template hook.
    static EnemySkinController* Attach(GameObject& model, CharacterRig& rig);
    // The model's controller, attached from its rig when the model has none; nullptr (logged) without either.
    static EnemySkinController* Of(GameObject& model);
};

}  // namespace qs
