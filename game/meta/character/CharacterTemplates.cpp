#include "game/meta/character/CharacterTemplates.h"

#include "engine/core/Template.h"
#include "game/meta/character/CharacterAnimation.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterProportions.h"
#include "game/skin/SkinType.h"

namespace qs {

namespace CharacterTemplates {
std::string PlayerTemplateName(std::string_view skin) { return std::string(PlayerPrefix) + std::string(skin); }
std::string EnemyTemplateName(std::string_view skin) { return std::string(EnemyPrefix) + std::string(skin); }
}  // namespace CharacterTemplates

namespace {
void RegisterOne(const std::string& templateName, const std::string& skin, CharacterKind kind,
                 std::function<void(GameObject&, CharacterRig&)> hook) {
    Template::Register(templateName, [skin, kind, hook = std::move(hook)](Transform* parent) -> GameObject* {
        GameObject* model = BuildCharacter(parent, CharacterLooks::Get(skin), CharacterRigData::Get(), kind);
        if (hook) hook(*model, *model->GetComponent<CharacterRig>());
        return model;
    });
}
}  // namespace

int RegisterCharacterTemplates(const CharacterTemplateHooks& hooks) {
    CharacterAnimation::EnsureLoaded();
    int count = 0;
    // Every skin gets its templates even when its look is missing (a broken looks file): the model then wears a
    // plain look instead of leaving the catalogue pointing at nothing.
    for (auto& [name, type] : SkinTypeExtensions::Names()) {
        const CharacterLook* look = CharacterLooks::All().Find(name);
        if (!look || look->player) {
            RegisterOne(CharacterTemplates::PlayerTemplateName(name), name, CharacterKind::Player, hooks.player);
            ++count;
        }
        RegisterOne(CharacterTemplates::EnemyTemplateName(name), name, CharacterKind::Enemy, hooks.enemy);
        ++count;
    }
    // Enemy looks of their own that a catalogue record may name besides the skins' (the enemies' starting look).
    for (const CharacterLook& look : CharacterLooks::All().looks) {
        if (SkinTypeExtensions::FromName(look.name)) continue;
        RegisterOne(CharacterTemplates::EnemyTemplateName(look.name), look.name, CharacterKind::Enemy, hooks.enemy);
        ++count;
    }
    return count;
}

}  // namespace qs
