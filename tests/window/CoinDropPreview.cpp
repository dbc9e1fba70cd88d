// Shows the coin drop in a real window: the Game scene with its coin counter, coins spilled by three enemies (a
// coin thrower among them) at the enemies' places, then flown to the counter. Writes one screenshot while the coins
// lie on the arena and one in mid-flight, so a person can judge them at a phone's size.
//
// usage: coin_drop_preview <data-dir> <lying.png> <flying.png>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/gl/GlBackend.h"
#include "game/core/GameScene.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/ui/CoinUI.h"

using namespace qs;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: coin_drop_preview <data-dir> <lying.png> <flying.png>\n");
        return 2;
    }
    Paths::SetPersistentDataPath(argv[1]);
    GlBackend gl;
    if (!gl.Open({540, 960, false})) {
        std::fprintf(stderr, "coin_drop_preview: cannot open the window\n");
        return 1;
    }
    Engine engine;
    RegisterGameScene();
    RegisterCoinDrop();
    if (!engine.scenes().LoadNow(engine, GameScene::SceneName)) return 1;
    EnemyDropCoinManager* manager = EnemyDropCoinManager::Current();
    if (!manager) {
        std::fprintf(stderr, "coin_drop_preview: the Game scene has no coin drop\n");
        return 1;
    }
    manager->target = RefOf(&CoinUI::CreateOnOwnCanvas()->icon->gameObject());  // no HUD without the game's flow
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            gl.PollEvents(engine.input());
            engine.Step(1.f / 60.f);
            gl.RenderFrame(engine);
        }
    };
    auto shot = [&](const char* path) {
        gl.Draw(engine);
        if (gl.Screenshot(path)) return true;
        std::fprintf(stderr, "coin_drop_preview: cannot write %s\n", path);
        return false;
    };
    frames(5);
    manager->Drop({-2.5f, 0, 10}, 10, false);
    manager->Drop({0.5f, 0, 12}, 50, true);
    manager->Drop({2.5f, 0, 9}, 10, false);
    frames(120);
    if (!shot(argv[2])) return 1;
    manager->Collect();
    frames(int(manager->settings.CollectDelayMinMax.y * 60) + int(manager->settings.CollectDuration * 60 * 0.6f));
    if (!shot(argv[3])) return 1;
    frames(90);
    return 0;
}
