#pragma once
// The skin models as named templates: "PlayerSkin/<Skin>" for every player look and "EnemySkin/<Skin>" for every
// look (enemy-only looks such as Goldman included). The skin catalogues refer to them by these names.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "game/meta/character/CharacterRig.h"

namespace qs {

// Called on every freshly built model, before the template returns it: the game's layers add their own
// components here (the pose controller, hit volumes, the enemy skin controller).
struct CharacterTemplateHooks {
    std::function<void(GameObject& model, CharacterRig& rig)> player;
    std::function<void(GameObject& model, CharacterRig& rig)> enemy;
};

namespace CharacterTemplates {
inline constexpr std::string_view PlayerPrefix = "PlayerSkin/";
inline constexpr std::string_view EnemyPrefix = "EnemySkin/";
std::string PlayerTemplateName(std::string_view skin);
std::string EnemyTemplateName(std::string_view skin);
}  // namespace CharacterTemplates

// Registers the templates of every skin (registering again replaces them, with the new hooks); a skin whose look is
// enemy-only gets no player template. Returns how many templates were registered.
int RegisterCharacterTemplates(const CharacterTemplateHooks& hooks = {});

}  // namespace qs
