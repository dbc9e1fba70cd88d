/*
 * Fills a skin dialog's stage with dancing models. Both loaders clear what they showed before,
 * then get their models from MakeModel, which finds the skin's template and instantiates it under
 * the loader.
 */
#include "game/ui/dialogs/NewSkinModelLoader.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/common/ObjectExtensions.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/player/PlayerPoseController.h"

namespace qs {

namespace {
constexpr const char* DanceState = "Dance";

// The skin's model under the loader on the loader's layer; null, logged, when the catalogue or the templates lack it.
GameObject* MakeModel(Component& loader, const SkinData* skin, SkinType type) {
    const Template model = skin ? Template::Find(skin->Template) : Template();
    GameObject* made = model ? Instantiate(model, &loader.transform()) : nullptr;
    if (!made) {
        Debug::LogError("Skin [" + std::string(SkinTypeExtensions::Name(type)) + "] not found");
        return nullptr;
    }
    // The studio's camera draws a single layer, so a model left on its template's layer would not
    // appear in the picture.
    SceneObjectExtensions::SetLayer(*made, loader.gameObject().layer);
    return made;
}
}  // namespace

void NewPlayerSkinModelLoader::Load(SkinType type) {
    if (GameObject* old = current.get()) Destroy(old);
    current.reset();
    GameObject* model = MakeModel(*this, PlayerSkinMaster::Get(type), type);
    // The old model is already gone here, so a missing skin leaves the stage empty.
    if (!model) return;
    current = RefOf(model);
    // A model with a pose controller dances through it; the animator state is the fallback for
    // models without one.
    if (auto* pose = model->GetComponentInChildren<PlayerPoseController>(true))
        pose->Dance();
    else if (auto* animator = model->GetComponentInChildren<Animator>(true))
        animator->Play(DanceState);
}

void NewEnemySkinModelLoader::Load(SkinType type) {
    TransformExtensions::DestroyAllChildren(transform());
    for (const Vec3& offset : Offsets) {
        GameObject* model = MakeModel(*this, EnemySkinMaster::Get(type), type);
        // The three share one template, so stopping at the first failure logs the error once
        // instead of three times.
        if (!model) return;
        model->transform().SetLocalPosition(model->transform().localPosition() + offset);
        if (auto* animator = model->GetComponentInChildren<Animator>(true)) animator->Play(DanceState);
    }
}

}  // namespace qs
