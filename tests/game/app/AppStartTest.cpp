// Start-up and scenes: the start-up hook, the loading scene's wait, time-out and first-launch choice, the switches
// between the game scene and the room with the panel the room opens with, and what outlives a switch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Widgets.h"
#include "game/app/AppInitializer.h"
#include "game/app/AppLoading.h"
#include "game/app/AppStart.h"
#include "game/app/QSASceneManager.h"
#include "game/app/RuntimeData.h"
#include "game/core/GameScene.h"
#include "game/persistence/SaveData.h"
#include "game/room/RoomScene.h"
#include "game/room/RoomUiController.h"
#include "game/player/bestmove/OutlineEffectController.h"
#include "game/services/AnalyticsUtil.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

constexpr float Dt = 1.f / 60;
constexpr int64_t Day = AnalyticsUtil::TicksPerDay;
constexpr int64_t InstallTicks = 638'000'000'000'000'000;

// The game scene stands in as a marker object (with the outline effect the real one carries), so that the
// loading and room flows are seen without the arena.
std::map<std::string, int>& Builds() {
    static std::map<std::string, int> builds;
    return builds;
}

class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlayerTemplates();
        RegisterLoadingScene();
        RegisterRoomScene();
        // A stand-in shop that remembers the tab it was asked for.
        RoomScene::AddBuildStep("Shop", [this](RoomUiController& ui) {
            ui.OnShopRequestedAsObservable().Subscribe([this](int tab) { shopTab = tab; }).AddTo(&ui);
        });
        SceneManager::Register(QSASceneManager::GameSceneName, [] {
            ++Builds()[QSASceneManager::GameSceneName];
            GameObject::Create("GameMarker")->AddComponent<OutlineEffectController>();
        });
        Builds().clear();
        e.input().SetScreenSize(1080, 1920);
        AnalyticsUtil::SetClock([this] { return now; });
        AppLoading::SetAdInitializedQuery([this] { return adReady; });
        RuntimeData::Instance().SetRoomInit(RoomInitializeType::None);
    }
    void TearDown() override {
        RoomScene::ClearBuildSteps();
        AppLoading::SetAdInitializedQuery(nullptr);
        AnalyticsUtil::SetClock(nullptr);
        RuntimeData::Instance().SetRoomInit(RoomInitializeType::None);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Step(Dt);
    }
    // Steps until the open scene is no longer the loading scene; the game time at which it changed, or none.
    std::optional<double> RunLoading(float maxSeconds) {
        const int frames = int(std::ceil(maxSeconds / Dt));
        for (int i = 0; i < frames; ++i) {
            Step();
            if (e.scenes().activeName() != QSASceneManager::LoadingSceneName) return e.time().time;
        }
        return std::nullopt;
    }
    static AppLoading* Loading() { return Engine::Current().world().FindObjectOfType<AppLoading>(true); }
    static GameObject* Spinner() {
        AppLoading* loading = Loading();
        return loading && loading->loadingImage ? &loading->loadingImage->gameObject() : nullptr;
    }
    void ClickCentreOf(const RectTransform& rect) {
        Vec2 corners[4];
        rect.GetScreenCorners(corners);
        const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        e.input().Queue({PointerEvent::Type::Down, centre});
        Step();
        e.input().Queue({PointerEvent::Type::Up, centre});
        Step();
    }

    test::ScratchSaveDir saves;
    Engine e;
    int64_t now = InstallTicks;
    bool adReady = false;
    int shopTab = -1;
};

// A fresh install goes into the first level, a returning player to the room; either way after the ad service is
// up, or after the time-out when it never comes up. The launch is recorded on the way.
TEST_F(AppStartTest, LoadingOpensTheGameOnTheFirstLaunchAndTheRoomLater) {
    struct Case {
        const char* name;
        bool installed;     // an earlier launch recorded the install time
        float adReadyAt;    // seconds after the scene opened; < 0: never
        const char* scene;  // the scene opened
        double openedAt;    // game time of the switch
    };
    const Case cases[] = {
        {"fresh install, no ad service", false, -1.f, "Game", AppLoading::TimeOut},
        {"fresh install, ad service up after 1.5 s", false, 1.5f, "Game", 1.5},
        {"fresh install, ad service up already", false, 0.f, "Game", Dt},
        {"later launch, no ad service", true, -1.f, "Room", AppLoading::TimeOut},
        {"later launch, ad service up after 0.5 s", true, 0.5f, "Room", 0.5},
        {"later launch, ad service up already", true, 0.f, "Room", Dt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchSaveDir dir;
        if (c.installed) SaveData::SetFirstLaunch(InstallTicks - 3 * Day / 2);
        Builds().clear();
        Engine engine;
        engine.input().SetScreenSize(1080, 1920);
        adReady = c.adReadyAt == 0.f;
        ASSERT_TRUE(engine.scenes().LoadNow(engine, QSASceneManager::LoadingSceneName));
        std::optional<double> openedAt;
        for (int f = 0; f < 8 * 60 && !openedAt; ++f) {
            engine.Step(Dt);
            if (AppLoading* loading = Loading()) {
                EXPECT_EQ(loading->firstLaunch(), !c.installed);
            }
            if (engine.scenes().activeName() == QSASceneManager::LoadingSceneName) {
                ASSERT_NE(Spinner(), nullptr);
                EXPECT_EQ(Spinner()->activeSelf(), !c.installed) << "the spinner shows on the first launch only";
                // The disc behind the arrows goes with them: nothing of the spinner shows on a later launch.
                EXPECT_EQ(Spinner()->name, "SpinnerHalo");
                Transform* arrows = Spinner()->transform().Find("Spinner");
                ASSERT_NE(arrows, nullptr);
                EXPECT_EQ(arrows->gameObject().activeInHierarchy(), !c.installed);
            } else {
                openedAt = engine.time().time;
            }
            if (c.adReadyAt > 0 && engine.time().time + 1e-6 >= c.adReadyAt) adReady = true;
        }
        ASSERT_TRUE(openedAt.has_value()) << "the loading scene never moved on";
        EXPECT_EQ(engine.scenes().activeName(), c.scene);
        EXPECT_NEAR(*openedAt, c.openedAt, Dt * 1.01);
        // The launch is recorded: the install time on the first, the whole days since it on later ones.
        EXPECT_EQ(SaveData::FirstLaunch(), c.installed ? InstallTicks - 3 * Day / 2 : InstallTicks);
        EXPECT_EQ(SaveData::RetainedDays(), c.installed ? 1 : 0);
        // Nothing of the loading scene runs on: no second switch once its time-out has passed.
        for (int f = 0; f < 6 * 60; ++f) engine.Step(Dt);
        EXPECT_EQ(engine.scenes().activeName(), c.scene);
        EXPECT_EQ(Builds()[QSASceneManager::GameSceneName], std::string(c.scene) == "Game" ? 1 : 0);
        EXPECT_EQ(Loading(), nullptr);
    }
}

TEST_F(AppStartTest, TheTimeOutComesFiveSecondsOfGameTimeAfterTheSceneStarts) {
    ASSERT_TRUE(e.scenes().LoadNow(e, QSASceneManager::LoadingSceneName));
    Step();  // the scene's components start
    const double started = e.time().time;
    while (e.time().time + Dt < started + AppLoading::TimeOut - 1e-4) {
        Step();
        ASSERT_EQ(e.scenes().activeName(), QSASceneManager::LoadingSceneName) << "at t = " << e.time().time;
    }
    ASSERT_FALSE(Loading()->finished());
    Step();
    EXPECT_EQ(e.scenes().activeName(), QSASceneManager::GameSceneName);
    // A paused game holds the loading scene: the wait is in game time.
    test::ScratchSaveDir dir;
    Engine paused;
    ASSERT_TRUE(paused.scenes().LoadNow(paused, QSASceneManager::LoadingSceneName));
    paused.time().timeScale = 0.f;
    for (int f = 0; f < 10 * 60; ++f) paused.Step(Dt);
    EXPECT_EQ(paused.scenes().activeName(), QSASceneManager::LoadingSceneName);
}

TEST_F(AppStartTest, TheSpinnerTurnsCounterClockwiseAtAHundredDegreesPerSecondShownOrNot) {
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "later launch" : "first launch");
        test::ScratchSaveDir dir;
        if (installed) SaveData::SetFirstLaunch(InstallTicks);
        Engine engine;
        ASSERT_TRUE(engine.scenes().LoadNow(engine, QSASceneManager::LoadingSceneName));
        for (int f = 0; f < 30; ++f) engine.Step(Dt);
        ASSERT_NE(Spinner(), nullptr);
        EXPECT_EQ(Spinner()->activeSelf(), !installed);
        EXPECT_NEAR(Spinner()->transform().localEulerAngles().z, 30 * Dt * AppLoading::SpinDegreesPerSecond, 0.05f);
    }
}

// The start screen's room buttons and the room's play button: the room opens with the button's panel, the value
// outlives both switches and is not reset once read, and the outline effect is off in the room.
TEST_F(AppStartTest, SwitchesBetweenTheGameAndTheRoomCarryTheRoomPanel) {
    const RoomInitializeType types[] = {RoomInitializeType::None, RoomInitializeType::RoomCustom,
                                        RoomInitializeType::PlayerSkin, RoomInitializeType::PlayerWeapon,
                                        RoomInitializeType::EnemySkin};
    ASSERT_TRUE(e.scenes().LoadNow(e, QSASceneManager::GameSceneName));
    for (RoomInitializeType type : types) {
        SCOPED_TRACE(int(type));
        ASSERT_EQ(e.scenes().activeName(), QSASceneManager::GameSceneName);
        Step();
        OutlineSettings::SetEnabled(true);
        QSASceneManager::LoadRoom(type);
        EXPECT_FALSE(OutlineSettings::IsEnabled());
        EXPECT_EQ(e.scenes().activeName(), QSASceneManager::GameSceneName)
            << "the switch comes at the end of the frame";
        Step();
        ASSERT_EQ(e.scenes().activeName(), QSASceneManager::RoomSceneName);
        EXPECT_EQ(GameObject::Find("GameMarker"), nullptr) << "the game scene's objects went with it";
        Step();
        auto* room = e.world().FindObjectOfType<RoomUiController>();
        ASSERT_NE(room, nullptr);
        // The room opens with the panel the switch asked for.
        const RoomUiController::View view = type == RoomInitializeType::None ? RoomUiController::View::Top
                                            : type == RoomInitializeType::RoomCustom
                                                ? RoomUiController::View::RoomCustom
                                                : RoomUiController::View::Shop;
        EXPECT_EQ(room->view(), view);
        EXPECT_EQ(shopTab, view == RoomUiController::View::Shop ? int(type) - int(RoomInitializeType::PlayerSkin) : -1);
        EXPECT_EQ(room->topUI->activeSelf(), view == RoomUiController::View::Top);
        shopTab = -1;
        if (view != RoomUiController::View::Top) {
            // Back to the top panel, where the play button is.
            if (view == RoomUiController::View::Shop)
                room->CloseShop();
            else
                room->CloseRoomCustom();
            Step();
        }
        EXPECT_FALSE(OutlineSettings::IsEnabled()) << "no best move held: the room's outline stays off";

        // The play button, pressed like a finger.
        ASSERT_TRUE(room->playButton);
        const int gameBuilds = Builds()[QSASceneManager::GameSceneName];
        ClickCentreOf(*room->playButton->gameObject().GetComponent<RectTransform>());
        EXPECT_EQ(e.scenes().activeName(), QSASceneManager::GameSceneName);
        EXPECT_EQ(Builds()[QSASceneManager::GameSceneName], gameBuilds + 1) << "a fresh game scene";
        EXPECT_EQ(RuntimeData::Instance().RoomInit(), type) << "kept after it was read";
    }
}

TEST_F(AppStartTest, TheLoadingScenesSwitchToTheRoomLeavesTheRoomPanelAlone) {
    SaveData::SetFirstLaunch(InstallTicks);
    adReady = true;
    // A new process starts with the plain room.
    ASSERT_TRUE(e.scenes().LoadNow(e, QSASceneManager::LoadingSceneName));
    ASSERT_TRUE(RunLoading(1.f).has_value());
    ASSERT_EQ(e.scenes().activeName(), QSASceneManager::RoomSceneName);
    Step();
    EXPECT_EQ(e.world().FindObjectOfType<RoomUiController>()->view(), RoomUiController::View::Top);
}

// The start-up hook draws a next skin of each kind only when none is drawn, and persists either way.
TEST_F(AppStartTest, StartUpHookDrawsMissingNextSkinsAndPersists) {
    struct Case {
        const char* name;
        SkinType player, enemy;  // before the hook; Default: none drawn
    };
    const Case cases[] = {
        {"fresh install", SkinType::Default, SkinType::Default},
        {"both drawn", SkinType::Blonde, SkinType::BasketWhite},
        {"only the player's drawn", SkinType::Blonde, SkinType::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchSaveDir dir;
        SaveData::SetPlayerNextSkin(c.player);
        SaveData::SetEnemyNextSkin(c.enemy);
        Application::SetTargetFrameRate(-1);
        AppInitializer::Initialize();
        EXPECT_EQ(Application::targetFrameRate(), AppInitializer::TargetFrameRate);
        const SkinType player = SaveData::PlayerNextSkin(), enemy = SaveData::EnemyNextSkin();
        EXPECT_NE(player, SkinType::Default);
        EXPECT_NE(enemy, SkinType::Default);
        if (c.player != SkinType::Default) {
            EXPECT_EQ(player, c.player) << "a drawn skin is kept";
        }
        if (c.enemy != SkinType::Default) {
            EXPECT_EQ(enemy, c.enemy) << "a drawn skin is kept";
        }
        // What the next launch reads from storage.
        test::ScratchSaveDir::Relaunch();
        EXPECT_EQ(SaveData::PlayerNextSkin(), player);
        EXPECT_EQ(SaveData::EnemyNextSkin(), enemy);
    }
    Application::SetTargetFrameRate(-1);
}

TEST(AppStartFirstScene, FollowsTheCommandLine) {
    struct Case {
        const char* sceneFlag;
        bool stageAsked;
        const char* scene;
    };
    const Case cases[] = {
        {"", false, "Loading"},  // plain ./play
        {"", true, "Game"},      // --level / --stage / --bonus
        {"Room", false, "Room"},
        {"Room", true, "Room"},  // --scene wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppStart::FirstScene(c.sceneFlag, c.stageAsked), c.scene) << c.sceneFlag << " " << c.stageAsked;
}

}  // namespace
}  // namespace qs
