#pragma once
// Puts the offered weapon's model on the weapon dialog's stage: the weapon's template, centred on the stage so it
// spins about its middle, on the stage's render layer so only the dialog's camera films it.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/common/PlayerWeaponType.h"

namespace qs {

class NewWeaponModelLoader : public Component {
public:
    // Destroys the model made last and makes the weapon's; returns the new model (a pivot holding the weapon), or
    // null with "Weapon [<type>] not found" logged when the table or the templates lack it.
    GameObject* Load(PlayerWeaponType type);

    Ref<GameObject> current;
};

}  // namespace qs
