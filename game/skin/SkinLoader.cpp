/*
 * Replaces a character's model with the one a skin names, removing the old model before the
 * lookup, so a failed lookup leaves none.
 */
#include "game/skin/SkinLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace qs {

GameObject* SkinLoader::Load(const SkinData* skinData) {
    if (GameObject* old = current.get()) Destroy(old);
    // Cleared before the early returns, so current is empty after a failed load.
    current.reset();
    if (!skinData) return nullptr;
    Template model = Template::Find(skinData->Template);
    if (!model) {
        Debug::LogError("Skin [" + std::string(SkinTypeExtensions::Name(skinData->Type)) + "] template [" +
                        skinData->Template + "] not found");
        return nullptr;
    }
    GameObject* made = Instantiate(model, &transform());
    current = RefOf(made);
    return made;
}

}  // namespace qs
