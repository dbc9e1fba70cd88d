#include "game/ui/dialogs/SkinGauge.h"

#include <string>
#include <vector>

#include "game/meta/character/CharacterThumbnail.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/persistence/SaveData.h"
#include "game/progress/NextSkinGauge.h"
#include "game/persistence/SaveRecords.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {
namespace {

class SkinGaugeTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        PlayerSkinMaster::Reset();
        gauge = SkinGauge::Create(&canvas->transform());
    }
    // The veil covers what is still missing, so 1 - Veil() is the share on screen at this moment.
    float Veil() const { return gauge->gauge->fillAmount; }
    const std::string& Label() const { return gauge->percentLabel->text; }

    SkinGauge* gauge = nullptr;
};

TEST_F(SkinGaugeTest, TheLabelIsWholePercentHalvesToEvenAndTheVeilIsTheRest) {
    struct Case {
        float rate;
        const char* label;
    } cases[] = {{0.f, "0 %"},    {0.5f, "50 %"},    {0.125f, "12 %"}, {0.375f, "38 %"},
                 {0.004f, "0 %"}, {0.996f, "100 %"}, {1.f, "100 %"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        gauge->Draw(c.rate);
        EXPECT_EQ(Label(), c.label);
        EXPECT_FLOAT_EQ(Veil(), 1.f - c.rate);
    }
}

TEST_F(SkinGaugeTest, InitHidesTheGaugeWithNothingLeftToWinElseShowsTheNextSkinAndTheStoredShare) {
    SaveData::SetPlayerNextSkin(SkinType::Default);
    gauge->Init();
    EXPECT_FALSE(gauge->shown());

    SaveData::SetPlayerNextSkin(SkinType::Maid);
    SaveData::SetPlayerSkinGauge(0.5f);
    gauge->Init();
    EXPECT_TRUE(gauge->shown());
    const SpritePtr picture = CharacterThumbnails::Find(PlayerSkinMaster::Get(SkinType::Maid)->Thumbnail_All);
    ASSERT_NE(picture, nullptr);
    // Asserted first, since the loop below would pass on an empty list.
    ASSERT_EQ(gauge->thumbnails.size(), 2u);
    for (const Ref<Image>& image : gauge->thumbnails) EXPECT_EQ(image->sprite, picture);
    EXPECT_EQ(Label(), "50 %");
    EXPECT_FLOAT_EQ(Veil(), 0.5f);
}

// A clear's step: the share rises by the increment and stops at full (0.8 + 0.5 is 1, not 1.3), so the full-gauge
// test holds exactly.
TEST_F(SkinGaugeTest, AStepAddsTheIncrementAndCapsAtFull) {
    struct Case {
        float from, increment, to;
    } cases[] = {{0.f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.f}, {0.8f, 0.5f, 1.f}, {1.f, 0.5f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(NextSkinGauge::Advanced(c.from, c.increment), c.to);
    }
}

// The fill only shows: the host has stored the share before it starts.
TEST_F(SkinGaugeTest, PlayDrawsFromOneShareToAnotherOverOneSecondAndStoresNothing) {
    struct Case {
        float from, to;
        const char* label;
    } cases[] = {{0.f, 0.5f, "50 %"}, {0.5f, 1.f, "100 %"}, {1.f, 1.f, "100 %"}};
    SaveData::SetPlayerNextSkin(SkinType::Maid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        SaveData::SetPlayerSkinGauge(0.25f);
        gauge->Init();
        Task<> done = gauge->Play(c.from, c.to);
        Seconds(0.5f);
        EXPECT_FALSE(done.IsCompleted());
        if (c.to > c.from) {
            EXPECT_GT(1.f - Veil(), c.from);
            EXPECT_LT(1.f - Veil(), c.to);
        }
        Seconds(0.55f);
        EXPECT_TRUE(done.IsCompleted());
        EXPECT_EQ(Label(), c.label);
        EXPECT_FLOAT_EQ(SaveData::PlayerSkinGauge(), 0.25f) << "the share is the host's to store";
    }
}

// Levels cleared one after another with the default +50 %, each stepped by the host as the clear screen does: the
// gauge fills, the host gives the next skin and starts again from 0 toward a newly drawn one.
TEST_F(SkinGaugeTest, AcrossLevelsTheGaugeFillsToTheNextSkinAndStartsOverTowardAnother) {
    SaveData::SetPlayerNextSkin(SkinType::Maid);
    SaveData::SetPlayerSkinGauge(0.f);
    std::vector<std::string> labels;
    std::vector<SkinType> won;
    for (int level = 1; level <= 4; ++level) {
        gauge->Init();
        ASSERT_TRUE(gauge->shown());
        const float from = SaveData::PlayerSkinGauge();
        SaveData::SetPlayerSkinGauge(NextSkinGauge::Advanced(from, 0.5f));
        gauge->Play(from, SaveData::PlayerSkinGauge());
        Seconds(1.1f);
        labels.push_back(Label());
        if (SaveData::PlayerSkinGauge() >= 1.f) {
            const SkinType next = SaveData::PlayerNextSkin();
            won.push_back(next);
            SaveData::UnlockPlayerSkinRV(next);
            SaveData::SetPlayerSkinGauge(0.f);
            SaveData::LotPlayerNextSkin();
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"50 %", "100 %", "50 %", "100 %"}));
    ASSERT_EQ(won.size(), 2u);
    EXPECT_EQ(won[0], SkinType::Maid);
    EXPECT_NE(won[1], SkinType::Maid) << "the second full gauge is for another skin";
    EXPECT_NE(won[1], SkinType::Default);
}

// A fill cut short ends its task, drawn at its end (stopped) or not at all (the gauge destroyed): a host awaiting
// it never waits for ever.
TEST_F(SkinGaugeTest, AFillStoppedOrDestroyedMidwayEndsItsTask) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        if (!gauge) gauge = SkinGauge::Create(&canvas->transform());
        SaveData::SetPlayerNextSkin(SkinType::Maid);
        SaveData::SetPlayerSkinGauge(1.f);
        gauge->Init();
        Task<> done = gauge->Play(0.5f, 1.f);
        Seconds(0.3f);
        if (destroy) {
            Destroy(&gauge->gameObject());
            gauge = nullptr;
            Frames(2);
        } else {
            gauge->Stop();
            EXPECT_EQ(Label(), "100 %") << "drawn where it was going";
        }
        EXPECT_TRUE(done.IsCompleted()) << "the host does not wait for ever";
    }
}

}  // namespace
}  // namespace qs::test
