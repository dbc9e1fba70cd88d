/*
 * Registers three trace sources that look up the live objects on every call and keep nothing
 * between calls. The two skin keys share one helper, which matches a model's name against a
 * catalogue of skins, while the weapon is read from its own object's name. Whatever is absent
 * comes out as null.
 */
#include "app/quickstep/LookTrace.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/quickstep/Trace.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/core/GameScene.h"
#include "game/enemies/EnemyController.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/player/PlayerController.h"
#include "game/player/weapons/PlayerWeaponController.h"
#include "game/room/RoomModelController.h"

namespace qs::app {

namespace {

// The skin whose template built the model a loader holds; null without a model.
nlohmann::json SkinName(const SkinLoader* loader, std::span<const SkinData> skins) {
    // A null loader and a loader without a model end the same way, as null.
    const GameObject* model = loader ? loader->current.get() : nullptr;
    if (!model) return nullptr;
    for (const SkinData& skin : skins)
        if (skin.Template == model->name) return std::string(SkinTypeExtensions::Name(skin.Type));
    return model->name;  // a model no catalogue row names: say what it is
}

}  // namespace

void ProvideLookKeys(Tracer& tracer, Engine& engine) {
    tracer.Provide(TraceKey::Skin, [&engine] {
        // The player in the game is asked first; the room's model counts only when there is no
        // player.
        if (PlayerController* player = GameScene::FindPlayerController())
            return SkinName(player->skinLoader(), PlayerSkinMaster::All());
        // The body returns at once, so this takes the first room model found and falls through to
        // null when there is none.
        for (RoomModelController* room : engine.world().FindObjectsOfType<RoomModelController>())
            return SkinName(room->skinLoader.get(), PlayerSkinMaster::All());
        return nlohmann::json();
    });
    tracer.Provide(TraceKey::Weapon, [] {
        // A weapon's object carries its type's name.
        PlayerController* player = GameScene::FindPlayerController();
        PlayerWeaponController* weapon = player ? player->weaponCtrl() : nullptr;
        if (!weapon) return nlohmann::json();
        const std::string& name = weapon->gameObject().name;
        // An object whose name is not a known weapon type gives null instead of a misleading name.
        return PlayerWeaponTypeExtensions::FromName(name) ? nlohmann::json(name) : nlohmann::json();
    });
    tracer.Provide(TraceKey::EnemySkin, [&engine] {
        std::vector<std::string> names;
        for (EnemyController* enemy : engine.world().FindObjectsOfType<EnemyController>()) {
            const nlohmann::json name = SkinName(enemy->skinLoader, EnemySkinMaster::All());
            // is_string skips the null of an enemy without a model, and the search keeps names
            // unique: three enemies in two skins give two names.
            if (name.is_string() && std::find(names.begin(), names.end(), name.get<std::string>()) == names.end())
                names.push_back(name.get<std::string>());
        }
        if (names.empty()) return nlohmann::json();
        // Sorting makes the list independent of the order in which the world returns the enemies.
        std::sort(names.begin(), names.end());
        return nlohmann::json(names);
    });
}

}  // namespace qs::app
