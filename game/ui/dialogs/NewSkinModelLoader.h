#pragma once
// Puts the offered skin on a skin dialog's stage, dancing: the player's skin alone, an enemy skin as a group of
// three. The models go on the stage's render layer so only the dialog's camera films them.
#include <array>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/skin/SkinType.h"

namespace qs {

class NewSkinModelLoader : public Component {
public:
    // Replaces the shown model(s) with the skin's; a skin missing from its catalogue logs
    // "Skin [<name>] not found" and shows nothing.
    virtual void Load(SkinType type) = 0;
};

class NewPlayerSkinModelLoader : public NewSkinModelLoader {
public:
    void Load(SkinType type) override;
    Ref<GameObject> current;
};

class NewEnemySkinModelLoader : public NewSkinModelLoader {
public:
    // One in front, two behind to the sides, added to each model's own local position.
    static inline const std::array<Vec3, 3> Offsets{Vec3(0, 0, 0), Vec3(-1.5f, 0, -1), Vec3(1.5f, 0, -1)};
    void Load(SkinType type) override;
};

}  // namespace qs
