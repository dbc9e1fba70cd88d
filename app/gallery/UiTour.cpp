/*
 * Opens the game's and the room's screens one after another and audits the layout of each once it
 * has settled. Steps lists the screens as named actions; Tour runs them from a LateUpdate hook,
 * auditing the step opened last before it opens the next. The steps depend on their order, since
 * many first close what an earlier one left open. Results go to standard output, and the file-wide
 * flag finished tells UiTourFinished that the last line is out.
 */
#include "app/gallery/UiTour.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutAudit.h"
#include "game/progress/Wallet.h"
#include "game/room/RoomCustomDialog.h"
#include "game/room/RoomItemData.h"
#include "game/room/RoomUiController.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/ClearUI.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/GameStartUI.h"
#include "game/ui/SettingUI.h"
#include "game/ui/UiController.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/NewWeaponDialog.h"

namespace qs::app {

namespace {

// The thumb-sized minimum of a touch target: 44 CSS pixels on a phone 360 CSS pixels wide, whose canvas is the
// 1080-unit reference width.
constexpr float MinTargetUnits = 44.f * ReferenceWidth / 360.f;
// How long a screen settles before it is audited: past the screens' pop-in (0.3 s). Both clocks must have run that
// long (entrances run in real time, the clear screen's card in game time), so a slow software renderer only draws
// fewer frames meanwhile.
constexpr float SettleSeconds = 0.33f;
// Holds even for a step of 0 seconds: the tick after the opening counts 1 and returns, and the
// next counts 2 and audits.
constexpr int MinFrames = 2;

bool finished = false;

// The name labels the screen in the printed lines; seconds is the least wait, on both clocks,
// between opening and audit.
struct Step {
    std::string name;
    std::function<void()> open;
    float seconds = SettleSeconds;
};

// Switches on a control that may still be hidden, so that the audit covers it without waiting for
// it to appear. An empty Ref is skipped.
void Reveal(Ref<ClickableGraphic>& control) {
    if (ClickableGraphic* c = control.get()) c->gameObject().SetActive(true);
}

UiController* Ui() { return UiController::Current(); }
// Looked up anew by each step, because the scene loads in the walk replace the objects; null when
// no room is open.
RoomUiController* Room() { return Engine::Current().world().FindObjectOfType<RoomUiController>(); }

std::vector<Step> Steps() {
    std::vector<Step> steps;
    // Wraps an action on the UiController, which is fetched when the step runs and not when the
    // list is made: at that time the Game scene is not loaded yet.
    auto game = [&steps](std::string name, std::function<void(UiController&)> open, float seconds = SettleSeconds) {
        steps.push_back({std::move(name),
                         [open] {
                             if (UiController* ui = Ui()) open(*ui);
                         },
                         seconds});
    };
    steps.push_back({"start", [] { SceneManager::Load("Game"); }, 0.6f});
    game("start_bonus", [](UiController& ui) {
        ui.ShowGameStart(true, BonusLevelType::Normal, false);
        if (GameStartUI* s = ui.gameStartUI.get()) Reveal(s->noThanks);
    });
    game("shoot", [](UiController& ui) {
        ui.HideGameStart();
        ui.ShowShootTap();
    });
    game(
        "clear",
        [](UiController& ui) {
            ui.HideShootTap();
            ui.ShowClear(300, 20, 0.1f);
        },
        1.f);  // the card and the claim button play in over 0.9 s
    // Opens nothing new: it reveals the button on the clear screen left by the step before, hence
    // the wait of 0.
    game(
        "clear_no_thanks",
        [](UiController& ui) {
            if (ClearUI* c = ui.clearUI.get()) Reveal(c->noThanksButton);
        },
        0.f);
    game("skin_dialog", [](UiController& ui) {
        if (ClearUI* c = ui.clearUI.get())
            if (NewPlayerSkinDialog* d = c->newSkinDialog.get()) {
                d->Show(SkinType::Astronaut);
                Reveal(d->loseItButton);
            }
    });
    game("gameover", [](UiController& ui) {
        if (ClearUI* c = ui.clearUI.get())
            if (NewPlayerSkinDialog* d = c->newSkinDialog.get()) d->Close();
        ui.HideClear();
        ui.ShowGameOver();
    });
    game("continue", [](UiController& ui) {
        ABTestUtil::SetOverrideVariables("coin_revive2", RemoteValue(1));
        ui.ShowContinue();
        if (ContinueUI* c = ui.continueUI.get()) Reveal(c->noThanksButton);
    });
    // The screen is hidden and shown again around the change of the override, so that it opens
    // with the new value. The weapon_dialog step sets skip back to 0.
    game("skip", [](UiController& ui) {
        ui.HideContinue();
        ABTestUtil::SetOverrideVariables("skip", RemoteValue(1));
        ui.ShowContinue();
        if (ContinueUI* c = ui.continueUI.get()) Reveal(c->noThanksButton);
    });
    game("weapon_dialog", [](UiController& ui) {
        ui.HideContinue();
        ABTestUtil::SetOverrideVariables("skip", RemoteValue(0));
        ui.ShowNewWeaponDialog();
        if (NewWeaponDialog* d = ui.newWeaponDialog.get()) Reveal(d->loseItButton);
    });
    game("enemy_skin_dialog", [](UiController& ui) {
        if (NewWeaponDialog* d = ui.newWeaponDialog.get()) d->Close();
        ui.ShowNewEnemySkinDialog(SkinType::Mummy);
        if (NewEnemySkinDialog* d = ui.newEnemySkinDialog.get()) Reveal(d->loseItButton);
    });
    game("settings", [](UiController& ui) {
        if (NewEnemySkinDialog* d = ui.newEnemySkinDialog.get()) d->Close();
        ui.ShowGameStart(true, BonusLevelType::None, false);
        if (GameStartUI* s = ui.gameStartUI.get())
            if (SettingUI* settings = s->settingUI.get()) settings->OpenWindow();
    });
    steps.push_back({"room", [] { SceneManager::Load("Room"); }, 0.6f});
    for (const RoomCategoryData& c : RoomItemMaster::Categories()) {
        // Copied because the step runs long after this loop has ended.
        const int category = c.Category;
        steps.push_back({"room_custom_" + std::to_string(category),
                         [category] {
                             RoomUiController* room = Room();
                             if (!room) return;
                             // Only the first category step opens the panel; the later ones find
                             // it open and just switch category, so 0.1 s is enough.
                             if (room->view() != RoomUiController::View::RoomCustom) room->OpenRoomCustom();
                             if (RoomCustomDialog* d = room->roomCustomDialog.get()) d->SelectCategory(category);
                         },
                         0.1f});
    }
    for (int tab = 0; tab < 3; ++tab) {
        steps.push_back({"shop_" + std::to_string(tab), [tab] {
                             RoomUiController* room = Room();
                             if (!room) return;
                             // Only the first shop step finds the decoration panel still open and
                             // has to close it.
                             if (room->view() == RoomUiController::View::RoomCustom) room->CloseRoomCustom();
                             room->OpenShop(tab);
                         }});
    }
    return steps;
}

// Drives the walk from a frame hook that outlives the scene loads.
class Tour {
public:
    void Begin() {
        steps_ = Steps();
        // The hook keeps this pointer, so the Tour has to live as long as the hook; the scene
        // below holds it in a static.
        Engine::Current().AddHook(Phase::LateUpdate, 1000, [this] { Tick(); });
    }

private:
    void Tick() {
        if (finished) return;
        // Game time waits too, unless the game is paused (then only real time moves).
        const bool gameWaits = Time::timeScale() > 0.f && Time::time() < untilGame_;
        // The frame count stands first in the condition, so it goes up on each tick, also while a
        // clock is still holding the step back.
        if (++frames_ < MinFrames || Time::unscaledTime() < untilReal_ || gameWaits) return;
        // index_ is already one past the step on screen, so the audit takes the name at index_ -
        // 1. On the first tick nothing has been opened and there is nothing to audit. After the
        // last step this audit still runs, before the closing line is printed.
        if (index_ > 0) Audit(steps_[size_t(index_ - 1)].name);
        if (size_t(index_) == steps_.size()) {
            std::printf("ui-audit done %d\n", faults_);
            std::fflush(stdout);
            finished = true;
            return;
        }
        Step& step = steps_[size_t(index_++)];
        step.open();
        frames_ = 0;
        // Both deadlines are taken after the step has opened its screen, so time spent in open()
        // is not counted as settling if the clocks move meanwhile.
        untilReal_ = Time::unscaledTime() + step.seconds;
        untilGame_ = Time::time() + step.seconds;
    }

    void Audit(const std::string& screen) {
        LayoutAuditOptions options;
        // 44 * 1080 / 360 gives 132 canvas units.
        options.minTargetSize = MinTargetUnits;
        const std::vector<LayoutProblem> problems = AuditLayout(options);
        for (const LayoutProblem& p : problems) std::printf("ui-audit %s %s\n", screen.c_str(), Describe(p).c_str());
        if (problems.empty()) std::printf("ui-audit %s ok\n", screen.c_str());
        // Flushed after each screen, so that a reader on a pipe sees the results as the walk goes
        // on.
        std::fflush(stdout);
        faults_ += int(problems.size());
    }

    std::vector<Step> steps_;
    // The number of steps opened so far, and so the index of the next one.
    int index_ = 0;
    int frames_ = 0;
    float untilReal_ = 0.f, untilGame_ = 0.f;
    int faults_ = 0;
};

}  // namespace

void RegisterUiTourScene() {
    SceneManager::Register("UiTour", [] {
        static Tour tour;
        // Brings the balance to 99999 whatever the save holds: with 640 coins it earns 99359.
        Wallet::Earn(int64_t(99999) - Wallet::Coins());
        tour.Begin();
    });
}

bool UiTourFinished() { return finished; }

}  // namespace qs::app
