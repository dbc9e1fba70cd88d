// The cues of the dodge on screen: the edge glow while a bullet flies its slow stretch, and the swipe hand that
// comes back once in play on the first levels when the first bullet nears a player who has not dragged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "game/persistence/SaveData.h"
#include "game/player/AutoDodgeMessageBus.h"
#include "game/ui/GameStartUI.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/SlowMotionCue.h"
#include "game/ui/SwipeHintReminder.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {
namespace {

using Type = PointerEvent::Type;

// Stands in for the bullets: while `near`, one danger message each frame, sent from Update as the bullets' tweens
// do (before LateUpdate).
class NearBullet : public Component {
public:
    bool near = false;

protected:
    void Update() override {
        if (!near) return;
        AutoDodgeData d;
        d.range = 10;
        if (auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>()) bus->Broadcast(d);
    }
};

class DodgeCues : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        bullet = GameObject::Create("Bullets")->AddComponent<NearBullet>();
    }
    // A finger at x (reference pixels of 1080), halfway down the screen.
    void Finger(Type type, float x) {
        engine.input().Queue({type, engine.input().FromReference(Vec2(x, 1300))});
        Frame();
    }

    NearBullet* bullet = nullptr;
};

// ---- the edge glow --------------------------------------------------------------------------------------------

TEST_F(DodgeCues, TheEdgesGlowWhileABulletIsNearAndFadeWhenNoneIs) {
    SlowMotionCue* cue = SlowMotionCue::Create(&canvas->transform());
    Frames(5);
    EXPECT_FALSE(cue->edgesShown()) << "nothing drawn while no bullet is near";
    EXPECT_EQ(cue->strength(), 0.f);

    bullet->near = true;
    Frame();
    EXPECT_TRUE(cue->edgesShown());
    EXPECT_GT(cue->strength(), 0.f);
    EXPECT_LT(cue->strength(), 1.f) << "it fades in";
    Seconds(SlowMotionCue::FadeInSeconds);
    EXPECT_EQ(cue->strength(), 1.f);
    // Four thin strips along the edges, cut from one picture, that let the pointer through.
    std::vector<Image*> strips;
    cue->gameObject().GetComponentsInChildren(strips);
    ASSERT_EQ(strips.size(), 4u);
    for (Image* s : strips) {
        EXPECT_FALSE(s->raycastTarget);
        ASSERT_TRUE(s->sprite);
        EXPECT_EQ(s->sprite->texture, strips[0]->sprite->texture);
        EXPECT_NEAR(s->color.a, SlowMotionCue::MaxAlpha, 1e-5f);
        const Vec2 size = s->rectTransform().size();
        EXPECT_NEAR(std::min(size.x, size.y), SlowMotionCue::EdgeThickness, 1e-3f);
    }

    // A hit-stop does not hold the fade: it counts real time.
    bullet->near = false;
    engine.time().timeScale = 0.05f;
    Frame();
    EXPECT_LT(cue->strength(), 1.f);
    Seconds(SlowMotionCue::FadeOutSeconds);
    EXPECT_EQ(cue->strength(), 0.f);
    EXPECT_FALSE(cue->edgesShown());
}

// ---- the swipe hand's return ----------------------------------------------------------------------------------

struct HintStep {
    enum Kind { Arm, Disarm, Near, Calm, Down, Move, Up } kind;
    float value;      // seconds for Near and Calm, a finger x for Down and Move
    bool shownAfter;  // the hand at the end of the step
};

struct HintCase {
    const char* name;
    std::vector<HintStep> steps;
};

class HintReturn : public DodgeCues, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintReturn, ComesOnceWhenTheFirstBulletNearsAPlayerWhoHasNotDragged) {
    GameObject* holder = GameObject::Create("Holder", &canvas->transform());
    GameObject* hand = GameObject::Create("Hand", &holder->transform());
    SwipeHintReminder* reminder = SwipeHintReminder::AddTo(*holder, hand);
    Frame();
    EXPECT_FALSE(reminder->hintShown());
    int index = 0;
    for (const HintStep& s : GetParam().steps) {
        switch (s.kind) {
            case HintStep::Arm: reminder->Arm(), Frame(); break;
            case HintStep::Disarm: reminder->Disarm(), Frame(); break;
            case HintStep::Near: bullet->near = true, Seconds(s.value), bullet->near = false; break;
            case HintStep::Calm: Seconds(s.value); break;
            case HintStep::Down: Finger(Type::Down, s.value); break;
            case HintStep::Move: Finger(Type::Move, s.value); break;
            case HintStep::Up: Finger(Type::Up, s.value); break;
        }
        EXPECT_EQ(reminder->hintShown(), s.shownAfter) << "after step " << index;
        EXPECT_EQ(hand->activeSelf(), s.shownAfter);
        ++index;
    }
}

constexpr float Linger = SwipeHintReminder::LingerSeconds;
constexpr float Drag = SwipeHintReminder::DragThreshold;
using S = HintStep;

INSTANTIATE_TEST_SUITE_P(
    Cases, HintReturn,
    ::testing::Values(
        HintCase{"NotArmedNeverShows", {{S::Near, 1, false}, {S::Calm, 1, false}}},
        // It comes at the first near bullet, stays while it is near and a moment after, and never again.
        HintCase{"OnceForTheFirstBulletOnly",
                 {{S::Arm, 0, false},
                  {S::Calm, 0.5f, false},
                  {S::Near, 0.8f, true},
                  {S::Calm, Linger * 0.5f, true},
                  {S::Calm, Linger, false},
                  {S::Near, 0.8f, false},
                  {S::Calm, 1, false}}},
        // The thumb that pressed the start area and rests there has not dragged; nor have taps on the spot.
        HintCase{"AFingerRestingOrTappingHasNotMoved",
                 {{S::Down, 540, false},
                  {S::Arm, 0, false},
                  {S::Move, 540 + Drag * 0.5f, false},
                  {S::Up, 540 + Drag * 0.5f, false},
                  {S::Down, 200, false},
                  {S::Up, 200, false},
                  {S::Down, 800, false},
                  {S::Near, 0.3f, true}}},
        HintCase{"ADragBeforeTheBulletKeepsItAway",
                 {{S::Arm, 0, false},
                  {S::Down, 540, false},
                  {S::Move, 540 - Drag, false},
                  {S::Up, 540, false},
                  {S::Near, 1, false},
                  {S::Calm, 1, false}}},
        // It goes at once when the player drags, and does not come back for the bullets that follow.
        HintCase{"ADragSendsItAway",
                 {{S::Arm, 0, false},
                  {S::Down, 540, false},
                  {S::Near, 0.2f, true},
                  {S::Move, 540 + Drag, false},
                  {S::Near, 1, false},
                  {S::Up, 540, false},
                  {S::Near, 1, false}}},
        // Back to the start screen while it shows: it goes; the next play may bring it once more.
        HintCase{"DisarmHidesAndTheNextArmMayShowItAgain",
                 {{S::Arm, 0, false},
                  {S::Near, 0.2f, true},
                  {S::Disarm, 0, false},
                  {S::Near, 0.5f, false},
                  {S::Calm, 1, false},
                  {S::Arm, 0, false},
                  {S::Near, 0.2f, true}}},
        // A finger held down from the last play into the next (through the run between stages) counts from where
        // it is when the next play begins.
        HintCase{"AFingerHeldIntoTheNextPlayCountsFromThere",
                 {{S::Arm, 0, false},
                  {S::Down, 540, false},
                  {S::Disarm, 0, false},
                  {S::Move, 700, false},
                  {S::Arm, 0, false},
                  {S::Move, 700 + Drag * 0.5f, false},
                  {S::Near, 0.3f, true}}},
        // A drag in an earlier play does not count for the next one.
        HintCase{"EachArmCountsDragsAnew",
                 {{S::Arm, 0, false},
                  {S::Down, 540, false},
                  {S::Move, 700, false},
                  {S::Up, 700, false},
                  {S::Near, 0.5f, false},
                  {S::Arm, 0, false},
                  {S::Near, 0.5f, true}}}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

// The start screen arms the hand's return when play begins on a level whose start screen shows the hand, and
// takes it back when it shows again.
TEST_F(DodgeCues, TheStartScreenArmsTheReturnOnTheLevelsWithTheHandOnly) {
    GameStartUI* ui = GameStartUI::Create(&canvas->transform());
    ASSERT_TRUE(ui->hintReminder);
    SwipeHintReminder* reminder = ui->hintReminder.get();
    EXPECT_NE(reminder->gameObject().transform().parent(), &ui->transform()) << "it must outlive the hidden screen";
    struct Case {
        int level;
        BonusLevelType bonus;
        bool armed;
    };
    for (const Case c :
         {Case{1, BonusLevelType::None, true}, Case{GameStartUI::SwipeHintLastLevel, BonusLevelType::None, true},
          Case{GameStartUI::SwipeHintLastLevel + 1, BonusLevelType::None, false},
          Case{2, BonusLevelType::Normal, false}}) {
        SCOPED_TRACE(c.level);
        SaveData::SetLevel(c.level);
        ui->Show(true, c.bonus, true);
        Frame();
        EXPECT_FALSE(reminder->armed());
        ui->Hide();
        EXPECT_EQ(reminder->armed(), c.armed);
        bullet->near = true;
        Frame();
        bullet->near = false;
        EXPECT_EQ(reminder->hintShown(), c.armed);
        EXPECT_EQ(ScreenParts::Visible(reminder->hint.get()), c.armed) << "seen over the arena";
        ui->Show(false, c.bonus, true);
        EXPECT_FALSE(reminder->hintShown());
        EXPECT_FALSE(reminder->armed());
    }
}

}  // namespace
}  // namespace qs::test
