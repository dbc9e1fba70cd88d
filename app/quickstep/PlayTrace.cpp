/*
 * Registers the trace sources for the state of play. Each one reads the current controllers or
 * save data when called, so the sources can be registered before a game scene exists. Most give
 * null while the thing they describe is absent, which keeps "no game" apart from a real zero or
 * false. The advisor is held by reference and must outlive the tracer's use of it.
 */
#include "app/quickstep/PlayTrace.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/quickstep/Trace.h"
#include "app/quickstep/bot/DodgeAdvisor.h"
#include "engine/core/Object.h"
#include "game/common/TagName.h"
#include "game/core/GameScene.h"
#include "game/core/StageController.h"
#include "game/flow/GameController.h"
#include "game/persistence/SaveData.h"
#include "game/player/PlayerController.h"
#include "game/ui/UiController.h"

namespace qs::app {

namespace {

// The name is copied into a string, so the JSON value does not depend on the viewed text.
nlohmann::json NameOrNull(std::string_view name) {
    return name.empty() ? nlohmann::json() : nlohmann::json(std::string(name));
}

}  // namespace

void ProvidePlayKeys(Tracer& tracer, DodgeAdvisor& advisor, std::function<std::string_view()> otherScreen) {
    tracer.Provide(TraceKey::Lean, [] {
        std::optional<float> lean = GameScene::CurrentLean();
        // Rounded to two decimals as a double: 0.4567 becomes 45.67, then 46, then 0.46. A float
        // widened without this would bring its extra digits along.
        return lean ? nlohmann::json(std::round(double(*lean) * 100) / 100)
                    : nlohmann::json();  // null without a player
    });
    tracer.Provide(TraceKey::Level,
                   [] { return GameController::Current() ? nlohmann::json(SaveData::Level()) : nlohmann::json(); });
    tracer.Provide(TraceKey::Stage, [] {
        GameController* game = GameController::Current();
        return game ? nlohmann::json(game->curStage()) : nlohmann::json();
    });
    tracer.Provide(TraceKey::Bonus, [] {
        // bonusType is static and can be read without a game, so this guard keeps a leftover value
        // out of the trace.
        if (!GameController::Current()) return nlohmann::json();
        switch (GameController::bonusType) {
            case BonusLevelType::Normal: return nlohmann::json("normal");
            case BonusLevelType::Hard: return nlohmann::json("hard");
            case BonusLevelType::None: break;
        }
        return nlohmann::json("none");
    });
    // The callback is moved into the source, which then owns it. The game's own screen comes
    // first, and the callback is asked only when there is no UiController.
    tracer.Provide(TraceKey::Screen, [otherScreen = std::move(otherScreen)] {
        if (UiController* ui = UiController::Current()) return NameOrNull(ui->ScreenName());
        return otherScreen ? NameOrNull(otherScreen()) : nlohmann::json();
    });
    tracer.Provide(TraceKey::Enemies, [] {
        StageController* s = StageController::Current();
        // A controller without stage data gives null, so 0 means a stage with no enemy left alive.
        return s && s->stageData() ? nlohmann::json(s->EnemiesAlive()) : nlohmann::json();
    });
    tracer.Provide(TraceKey::Bullets, [] {
        if (!StageController::Current()) return nlohmann::json();
        return nlohmann::json(GameObject::FindGameObjectsWithTag(TagName::EnemyBullet).size());
    });
    tracer.Provide(TraceKey::Alive, [] {
        PlayerController* player = GameScene::FindPlayerController();
        return player ? nlohmann::json(player->isAlive()) : nlohmann::json();
    });
    // Needs no game scene: the coins come from the save data.
    tracer.Provide(TraceKey::Coins, [] { return nlohmann::json(SaveData::Coin()); });
    tracer.Provide(TraceKey::SafeLean, [&advisor] {
        std::optional<int> safe = advisor.SafeLean();
        return safe ? nlohmann::json(*safe) : nlohmann::json();  // null unless the player is dodging
    });
}

}  // namespace qs::app
