#include "game/player/bestmove/PlayerBestMoveTemplates.h"

#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "game/skin/SkinLoader.h"
#include "game/player/bestmove/PlayerAutoDodgeController.h"
#include "game/player/bestmove/PlayerBestMoveController.h"

namespace qs {

namespace {
// A pale blue shell, light enough that the real character in front stays the one that reads first.
const Color GhostColor{0.62f, 0.86f, 1.f, 0.42f};

const MaterialPtr& GhostMaterial() {
    static const MaterialPtr material = Material::Ghost(GhostColor, "BestMoveGhost");
    return material;
}
}  // namespace

void RegisterPlayerBestMoveTemplates() {
    Template::Register(PlayerBestMoveTemplates::PlayerBestMove, [](Transform* parent) -> GameObject* {
        GameObject* root = GameObject::Create(PlayerBestMoveTemplates::PlayerBestMove, parent);
        auto* loader = root->AddComponent<SkinLoader>();
        auto* dodge = root->AddComponent<PlayerAutoDodgeController>();
        root->AddComponent<PlayerBestMoveController>(loader, dodge, GhostMaterial());
        return root;
    });
}

}  // namespace qs
