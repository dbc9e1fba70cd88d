/*
 * Drives four widgets of the game screen on the fixture's canvas and checks what a player would
 * see: the coin counter, the stage gauge, the praise pop-ups and the game-over banner. A test
 * creates its widget, changes the saved data or calls the widget, steps the engine in frames of
 * 1/60 s and then reads labels, scales, positions and object counts. The coin counter picks up a
 * new balance from SaveData by itself, while the gauge needs Init before Play. Many waits are
 * chosen to land just before or just after the end of an animation, so a changed duration usually
 * means changing them too.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "game/data/GameSettings.h"
#include "game/persistence/SaveData.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/CoinUI.h"
#include "game/ui/GameOverBanner.h"
#include "game/ui/PraiseMessageManager.h"
#include "game/ui/ProgressGauge.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/support/AllocationCounter.h"

namespace qs::test {
namespace {

// ---- CoinUI ----------------------------------------------------------------------------------------------

TEST_F(HudTest, CoinCounterShowsTheBalanceClampedToItsRange) {
    CoinUI* ui = CoinUI::Create(&canvas->transform());
    // Covers both ends of the range and a value beyond each: 150000 is shown as 99999 and -5 as 0.
    struct Case {
        int coins;
        const char* shown;
    } cases[] = {{0, "0"}, {420, "420"}, {99999, "99999"}, {150000, "99999"}, {-5, "0"}};
    for (const Case& c : cases) {
        // The label is read with no frame in between, so Set has to write the text at once and not
        // count towards it.
        ui->Set(c.coins);
        EXPECT_EQ(ui->numLabel->text, c.shown) << c.coins;
    }
}

TEST_F(HudTest, CoinCounterCountsToEachNewBalanceInHalfASecond) {
    // Saved before the counter exists, so the first number on screen must be this balance and not
    // a count up from zero.
    SaveData::SetCoin(120);
    CoinUI* ui = CoinUI::Create(&canvas->transform());
    Frame();
    EXPECT_EQ(ui->numLabel->text, "120");  // at once, no count at the start
    // Nobody tells the counter about the change; it has to notice the new balance during the
    // following frames.
    SaveData::SetCoin(420);
    std::vector<int> seen;
    // 40 frames are two thirds of a second, enough for the whole half-second count and some frames
    // at rest.
    for (int i = 0; i < 40; ++i) {
        Frame();
        seen.push_back(ui->shown());
    }
    // Sorted means the number never steps back on its way up.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Both ends are left out, so a counter that jumped straight from 120 to 420 would score 0
    // here.
    const int between = int(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 120 && v < 420; }));
    EXPECT_GE(between, 20);  // about 30 frames of intermediate numbers
    // For half a second the index is 30 + 1 = 31, the 32nd frame after the change. The count must
    // be over by then, not merely by the end of the loop.
    EXPECT_EQ(seen[size_t(CoinUI::Duration * 60) + 1], 420);
    EXPECT_EQ(seen.back(), 420);
    // A payment down counts down the same way.
    SaveData::SetCoin(20);
    // Halfway through the count down, so the number lies strictly between the two balances. The
    // 0.3 s below brings the total to 0.55 s, past the end.
    Seconds(0.25f);
    EXPECT_GT(ui->shown(), 20);
    EXPECT_LT(ui->shown(), 420);
    Seconds(0.3f);
    EXPECT_EQ(ui->shown(), 20);
}

TEST_F(HudTest, CoinCounterChangedMidCountEndsAtTheNewestBalance) {
    SaveData::SetCoin(0);
    CoinUI* ui = CoinUI::Create(&canvas->transform());
    Frame();
    SaveData::SetCoin(300);
    // The count to 300 is still running when the balance changes again.
    Seconds(0.2f);
    SaveData::SetCoin(1000);
    // 0.4 s after the first change but only 0.2 s after the second, so the counter must still be
    // under way. Another 0.4 s makes 0.6 s since the second change, and it has to rest at 1000,
    // not at 300.
    Seconds(0.2f);
    EXPECT_LT(ui->shown(), 1000);
    Seconds(0.4f);
    EXPECT_EQ(ui->shown(), 1000);
}

TEST_F(HudTest, CoinCounterGivesItsIconsScreenPointAsTheFlightTarget) {
    CoinUI* ui = CoinUI::Create(&canvas->transform());
    Frame();
    const Vec2 target = ui->TargetScreenPosition();
    // Compared exactly: the flight target is the centre of the icon's screen rectangle, in the
    // same pixels that taps use.
    EXPECT_EQ(target, CentreOf(*ui->icon));
    // The top right corner of the 540 x 960 screen.
    EXPECT_GT(target.x, 540 * 0.6f);
    EXPECT_LT(target.x, 540.f);
    // The origin is the lower left, so a large y is near the top: the bound is 816 of 960 pixels.
    EXPECT_GT(target.y, 960 * 0.85f);
    EXPECT_LT(target.y, 960.f);
}

// ---- ProgressGauge ---------------------------------------------------------------------------------------

class GaugeTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        gauge = ProgressGauge::Create(&canvas->transform());
    }
    // One number for each stage: 1 for a reached icon, 0 for one not reached. An empty Ref gives
    // -1, which no expected list contains, so it fails the comparison instead of crashing the
    // test.
    std::vector<float> FillScales() const {
        std::vector<float> out;
        for (auto& f : gauge->fillIcons) out.push_back(f ? f->transform().localScale().x : -1.f);
        return out;
    }
    // Counts the children beside the template, so it holds only while the layer's parent contains
    // nothing but the template and its icons.
    int IconsOf(const Ref<Image>& layerTemplate) const {
        return layerTemplate->transform().parent()->childCount() - 1;  // the template itself stays
    }
    ProgressGauge* gauge = nullptr;
};

TEST_F(GaugeTest, InitShowsTheLevelTheBarAndTheStagesReached) {
    // The arguments are level, stage and number of stages, with stages counted from 1. The bar
    // stands at (stage - 1) / (stages - 1): stage 1 of 5 gives 0 / 4 = 0, and stage 3 of 4 below
    // gives 2 / 3. The fill icons include the current stage.
    gauge->Init(3, 1, 5);
    EXPECT_TRUE(gauge->gameObject().activeSelf());
    EXPECT_EQ(gauge->levelLabel->text, "Lv 3");
    EXPECT_FLOAT_EQ(gauge->slider->value(), 0.f);
    EXPECT_EQ(FillScales(), (std::vector<float>{1, 0, 0, 0, 0}));
    gauge->Init(7, 3, 4);
    EXPECT_EQ(gauge->levelLabel->text, "Lv 7");
    EXPECT_FLOAT_EQ(gauge->slider->value(), 2.f / 3.f);
    EXPECT_EQ(FillScales(), (std::vector<float>{1, 1, 1, 0}));
    Frame();  // the icons of the previous level are gone at the end of the frame
    // Four and not nine: the second Init has to remove the five icons of the first.
    EXPECT_EQ(IconsOf(gauge->outlineTemplate), 4);
    EXPECT_EQ(IconsOf(gauge->backgroundTemplate), 4);
    EXPECT_EQ(IconsOf(gauge->fillTemplate), 4);
    // The icons spread over the bar's width, first and last at its ends.
    const float w = gauge->slider->GetComponent<RectTransform>()->size().x;
    // Positions are measured from the middle of the bar, so its ends lie at minus and plus half
    // its width.
    EXPECT_FLOAT_EQ(gauge->fillIcons.front()->transform().localPosition().x, -w * 0.5f);
    EXPECT_FLOAT_EQ(gauge->fillIcons.back()->transform().localPosition().x, w * 0.5f);
}

TEST_F(GaugeTest, OneStageOrABonusLevelHasNoGauge) {
    gauge->Init(2, 1, 3);
    // A single stage leaves no distance to run, since stages - 1 is zero. The gauge was visible
    // from the Init above, so this call has to hide it, and the next one has to bring it back.
    gauge->Init(5, 1, 1);
    EXPECT_FALSE(gauge->gameObject().activeSelf());
    gauge->Init(6, 1, 2);
    EXPECT_TRUE(gauge->gameObject().activeSelf());
}

TEST_F(GaugeTest, PlayRunsTheBarThenPopsTheReachedIcon) {
    gauge->Init(3, 1, 5);
    gauge->Play(2);
    // Read from the settings, so the test follows a change of the duration.
    const float move = GameSettings::StageChangeDuration();
    Seconds(move * 0.5f);
    // Stage 2 of 5 lies at 1 / 4, so half the time gives 0.125. The tolerance covers the rounding
    // of the wait to whole frames.
    EXPECT_NEAR(gauge->slider->value(), 0.125f, 0.01f);  // linear
    // Index 1 is the icon of stage 2; it stays at scale 0 until the bar has arrived.
    EXPECT_FLOAT_EQ(FillScales()[1], 0.f);
    Seconds(move * 0.5f);
    // Carries the run past its end if the two halves were rounded down to whole frames.
    Frame();
    EXPECT_FLOAT_EQ(gauge->slider->value(), 0.25f);
    // The limit lies below the starting 1.5 because the icon may already have shrunk for a frame
    // or so.
    EXPECT_GT(FillScales()[1], 1.2f);  // popped from 1.5
    Seconds(ProgressGauge::PopSeconds);
    EXPECT_FLOAT_EQ(FillScales()[1], 1.f);
    EXPECT_EQ(FillScales(), (std::vector<float>{1, 1, 0, 0, 0}));
}

TEST_F(GaugeTest, TheStageBeforeAWeaponOfferShowsTheWeaponInEveryLayer) {
    // The timing is in hundredths while the saved gauge is a fraction: a timing of 60 would be
    // stored as 0.6. It must be saved before Init, which places the icons.
    SaveData::SetPlayerSkinGauge(float(ABTestUtil::WeaponDialogTiming()) * 0.01f);
    gauge->Init(4, 1, 4);
    Frame();
    const float rate = gauge->newWeaponIconSizeRate;
    // The weapon picture is scaled to 30 units of the background's width; a background 20 wide
    // would give a rate of 1.5.
    EXPECT_FLOAT_EQ(rate, 30.f / gauge->backgroundTemplate->rectTransform().size().x);
    for (const Ref<Image>* layer : {&gauge->outlineTemplate, &gauge->backgroundTemplate, &gauge->fillTemplate}) {
        Transform* container = (*layer)->transform().parent();
        const Vec2 plain = (*layer)->rectTransform().sizeDelta();
        std::vector<bool> weapon;
        for (Transform* c : container->children()) {
            // The template sits among the icons made from it and is not a stage.
            if (&c->gameObject() == &(*layer)->gameObject()) continue;
            auto* image = c->gameObject().GetComponent<Image>();
            const bool isWeapon = image->sprite == gauge->newWeaponIconSprite;
            weapon.push_back(isWeapon);
            const Vec2 size = image->rectTransform().sizeDelta();
            // Both sides use the same rate, so the weapon keeps the proportions of the layer's own
            // icon.
            EXPECT_FLOAT_EQ(size.x, isWeapon ? plain.x * rate : plain.x);
            EXPECT_FLOAT_EQ(size.y, isWeapon ? plain.y * rate : plain.y);
        }
        // With stage 1 of 4 running, only the second icon is the weapon, and it must be the same
        // one in all three layers.
        EXPECT_EQ(weapon, (std::vector<bool>{false, true, false, false}));
    }
}

// ---- PraiseMessageManager --------------------------------------------------------------------------------

class PraiseTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        praise = PraiseMessageManager::Create(&canvas->transform());
    }
    // The pop-ups on screen (the template's siblings), newest last.
    std::vector<GameObject*> Popups() const {
        std::vector<GameObject*> out;
        // Finished pop-ups stay among the children, hidden, to be used again, so being a child is
        // not enough to count as on screen.
        for (Transform* c : praise->templateImage->transform().parent()->children())
            if (&c->gameObject() != &praise->templateImage->gameObject() && c->gameObject().activeSelf() &&
                !c->gameObject().IsDestroyed())
                out.push_back(&c->gameObject());
        return out;
    }
    // Turns an angle of 0 to 360 into -180 to 180: 355 becomes -5. Ranges that cross zero could
    // not be compared otherwise.
    static float SignedZ(const Transform& t) {
        float z = t.localEulerAngles().z;
        return z > 180.f ? z - 360.f : z;
    }
    PraiseMessageManager* praise = nullptr;
};

TEST_F(PraiseTest, EachKindShowsAPictureOfItsOwnSetTiltedWithinItsRange) {
    const float templateZ = SignedZ(praise->templateImage->transform());
    // Escape and coin pictures tilt up to 5 degrees either way from the template's own angle,
    // while the phew picture has a fixed range of 3 to 13.
    struct Case {
        const char* kind;
        std::vector<SpritePtr> pictures;
        float low, high;
    } cases[] = {
        {"escape", praise->sprites, templateZ - 5.f, templateZ + 5.f},
        {"phew", {praise->phewSprite}, 3.f, 13.f},
        {"coin", praise->coinSprites, templateZ - 5.f, templateZ + 5.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::set<Sprite*> used;
        // Start values beyond any angle, so the first sample replaces both.
        float lo = 1e9f, hi = -1e9f;
        // Enough draws to meet each picture of a set and to spread over more than 4 of the 10
        // degrees. Both are checked after the loop and rest on chance, so fewer rounds would make
        // them less certain.
        for (int i = 0; i < 60; ++i) {
            if (std::string(c.kind) == "coin")
                praise->ShowCoinMessage();
            else
                praise->Show(std::string(c.kind) == "phew");
            GameObject* popup = Popups().back();
            auto* image = popup->GetComponent<Image>();
            ASSERT_TRUE(std::any_of(c.pictures.begin(), c.pictures.end(),
                                    [&](const SpritePtr& s) { return s == image->sprite; }));
            used.insert(image->sprite.get());
            EXPECT_EQ(image->rectTransform().sizeDelta(), image->sprite->size());  // the picture's own size
            EXPECT_TRUE(popup->activeSelf());
            const float z = SignedZ(popup->transform());
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        EXPECT_GE(lo, c.low - 1e-3f);
        EXPECT_LE(hi, c.high + 1e-3f);
        EXPECT_GT(hi - lo, 4.f);  // actually random, not one angle
        EXPECT_EQ(used.size(), c.pictures.size());
        // Clears the screen before the next kind starts.
        Seconds(2.f);
        EXPECT_TRUE(Popups().empty());
    }
}

TEST_F(PraiseTest, PopupsAreIndependentAndEachRemovesItselfAfterItsAnimation) {
    praise->Show(false);
    Seconds(0.3f);
    // The two run on their own clocks. At 1.0 s the first is over and the second has played 0.7 s;
    // at 1.4 s the second has played 1.1 s and is gone too.
    praise->Show(true);
    EXPECT_EQ(Popups().size(), 2u);
    EXPECT_FALSE(praise->templateImage->gameObject().activeSelf());  // the template stays hidden
    Seconds(0.7f);                                                   // the first has played its 0.9 s
    EXPECT_EQ(Popups().size(), 1u);
    Seconds(0.4f);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(PraiseTest, APlayedPopupIsShownAgainFromItsStartAndNothingNewIsMade) {
    // Counts all children, the template and hidden pop-ups included, so it shows whether an object
    // was created.
    const auto made = [&] { return praise->templateImage->transform().parent()->children().size(); };
    praise->Show(false);
    praise->Show(true);
    Seconds(1.2f);
    ASSERT_TRUE(Popups().empty());
    const size_t objects = made();
    // Read directly before the call, and the difference directly after it. Popups builds a vector,
    // so calling it in between would spoil the count.
    const long before = HeapAllocations();
    praise->ShowCoinMessage();
    EXPECT_EQ(HeapAllocations() - before, 0) << "a kill's praise allocates nothing once two pop-ups exist";
    EXPECT_EQ(made(), objects);
    ASSERT_EQ(Popups().size(), 1u);
    const Image* image = Popups().back()->GetComponent<Image>();
    EXPECT_TRUE(std::find(praise->coinSprites.begin(), praise->coinSprites.end(), image->sprite) !=
                praise->coinSprites.end());
    EXPECT_EQ(image->rectTransform().sizeDelta(), image->sprite->size());
    Seconds(0.6f);  // played from its start: a pop-up shown again at its end would be gone by now
    EXPECT_EQ(Popups().size(), 1u);
    Seconds(0.5f);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(PraiseTest, WordsOnScreenTogetherNeverOverlap) {
    // The usual place, noted before a word has been shown; the last check compares with it.
    const Vec2 home = praise->templateImage->rectTransform().anchoredPosition();
    // A volley: escapes reported in windows a fifth of a second apart, a close one among them.
    for (int i = 0; i < 7; ++i) {
        praise->Show(i == 2);
        std::vector<GameObject*> shown = Popups();
        SCOPED_TRACE(::testing::Message() << shown.size() << " words on screen");
        // A word lives 0.9 s and a new one comes each 0.2 s, so at most five are up: those aged 0,
        // 0.2, 0.4, 0.6 and 0.8 s.
        ASSERT_LE(shown.size(), 5u);
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b) {
                const RectTransform* ra = shown[a]->GetComponent<RectTransform>();
                const RectTransform* rb = shown[b]->GetComponent<RectTransform>();
                const Vec2 d = glm::abs(ra->anchoredPosition() - rb->anchoredPosition());
                // Two rectangles are clear of each other when their centres are at least half the
                // sum of their sizes apart on one axis. Heights of 40 and 60 need 50 units; one
                // unit less is tolerated vertically.
                const Vec2 reach = (ra->sizeDelta() + rb->sizeDelta()) * 0.5f;
                EXPECT_TRUE(d.x >= reach.x || d.y >= reach.y - 1.f) << "words " << a << " and " << b << " overlap";
            }
        Seconds(0.2f);
    }
    // Once they are gone the next word takes the usual place again.
    Seconds(1.f);
    ASSERT_TRUE(Popups().empty());
    praise->Show(false);
    EXPECT_EQ(Popups().back()->GetComponent<RectTransform>()->anchoredPosition(), home);
}

// ---- Game-over banner ------------------------------------------------------------------------------------

TEST_F(HudTest, GameOverBannerPlaysOnceThenHides) {
    Animator* banner = GameOverBanner::Create(&canvas->transform());
    ASSERT_FALSE(banner->gameObject().activeSelf());
    // Show turns the banner on before it returns, and the task it hands back completes once the
    // banner is hidden again.
    Task<> shown = GameOverBanner::Show(banner);
    EXPECT_TRUE(banner->gameObject().activeSelf());
    Seconds(0.5f);
    EXPECT_FALSE(shown.IsCompleted());
    EXPECT_TRUE(banner->GetCurrentAnimatorStateInfo(0).IsName(GameOverBanner::StateName));
    // 1.7 s in all since Show. The second run below gets the same time, so it has to play from the
    // start and finish as the first did.
    Seconds(1.2f);
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_FALSE(banner->gameObject().activeSelf());
    // And again at the next death.
    Task<> again = GameOverBanner::Show(banner);
    Seconds(1.7f);
    EXPECT_TRUE(again.IsCompleted());
}

}  // namespace
}  // namespace qs::test
