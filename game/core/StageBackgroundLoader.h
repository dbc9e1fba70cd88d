#pragma once
// Puts up the level's arena set piece as a child of this object and tints it: renderers named "Floor" in the
// floor colour, every other one in the wall colour (through their property blocks, so shared materials stay as
// they are), the main camera's clear colour and the scene fog in the scheme's two further colours.
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/data/BackgroundMaster.h"

namespace qs {

class StageBackgroundLoader : public Component {
public:
    // Replaces the current set piece by a fresh instance of shape's template and applies color's scheme. A value
    // without a template or a colour scheme is logged; without a template nothing is put up.
    void Load(BackgroundShape shape, BackgroundColor color);

    // The set piece shown; empty before the first load.
    GameObject* bg() const { return bg_.get(); }

protected:
    void Awake() override;

private:
    Ref<GameObject> bg_;
    MaterialPropertyBlock mpb_;
};

// The set-piece templates named in BackgroundMaster, built from their parts: one child per part, named as the
// part, with a mesh renderer of its primitive. Registers every template not yet registered; safe to call often.
namespace StageBackgroundSetPieces {
void Register();
// Builds one set piece from its layout under parent (what the registered templates do).
GameObject* Build(const BackgroundShapeData& shape, Transform* parent);
}  // namespace StageBackgroundSetPieces

}  // namespace qs
