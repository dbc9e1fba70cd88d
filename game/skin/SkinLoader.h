#pragma once
// Swaps a character's model for a catalogue skin's model, made as a child of the loader's object.
#include "engine/core/Object.h"
#include "game/skin/SkinData.h"

namespace qs {

class SkinLoader : public Component {
public:
    // Destroys the model loaded last, then makes skinData's template under this object. None without skin
    // data or when the template is not registered (that is logged).
    GameObject* Load(const SkinData* skinData);

    // The model loaded last; empty once destroyed.
    Ref<GameObject> current;
};

}  // namespace qs
