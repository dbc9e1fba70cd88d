/*
 * Runs the same checks against the player and the enemy skin dialog, with a table row giving each
 * run its dialog kind, ad placement and save readers. The fixture creates the dialog and records
 * its closes and outcomes. A test then opens it, lets time pass, taps a button or plays the
 * scripted video, and compares those records with what the save holds. The remaining checks cover
 * the models behind the picture: how many dance, how the camera frames them and when they are
 * released.
 */
#include "game/ui/dialogs/NewSkinDialog.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/ui/dialogs/DialogStudio.h"
#include "game/ui/dialogs/NewSkinModelLoader.h"
#include "tests/game/ui/dialogs/DialogFixture.h"

namespace qs::test {
namespace {

enum class DialogKind { Player, Enemy };

// The save readers are function pointers rather than values, so a test that calls them after a
// relaunch sees the reloaded save, not a copy taken earlier.
struct KindCase {
    DialogKind kind;
    const char* placement;
    SkinType (*equipped)();
    SkinStatusData (*status)();
};
const KindCase Kinds[] = {
    {DialogKind::Player, AdPlacement::NewSkinUnlock, &SaveData::PlayerSkin, &SaveData::PlayerSkinStatusData},
    {DialogKind::Enemy, AdPlacement::EnemySkinUnlock, &SaveData::EnemySkin, &SaveData::EnemySkinStatusData},
};

class NewSkinDialogTest : public DialogTest, public ::testing::WithParamInterface<KindCase> {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog = GetParam().kind == DialogKind::Player
                     ? static_cast<NewSkinDialog*>(NewPlayerSkinDialog::Create(&canvas->transform()))
                     : NewEnemySkinDialog::Create(&canvas->transform());
        dialog->OnCloseAsObservable()
            .Subscribe([this] {
                ++closes;
                // Read inside the handler, because after the tap returns the dialog is down
                // whatever the order was. The field starts true, so a run in which no close is
                // heard also fails the check on it.
                openAtClose = dialog->IsOpen();
            })
            .AddTo(dialog);
        dialog->OnOutcomeAsObservable().Subscribe([this](UnlockOutcome o) { outcomes.push_back(o); }).AddTo(dialog);
    }
    // The half second lets the opening animation pass, so a tap that follows lands on a button at
    // rest.
    void Open(SkinType skin) {
        dialog->Show(skin);
        Seconds(0.5f);
    }
    // Takes at most one animator from each direct child of the loader, so the size of the result
    // is the number of dancing models.
    std::vector<Animator*> Dancers() const {
        std::vector<Animator*> out;
        for (Transform* model : dialog->skinLoader->transform().children())
            if (auto* a = model->gameObject().GetComponentInChildren<Animator>(true)) out.push_back(a);
        return out;
    }

    NewSkinDialog* dialog = nullptr;
    int closes = 0;
    bool openAtClose = true;
    std::vector<UnlockOutcome> outcomes;
};

TEST_P(NewSkinDialogTest, TheSkinDancesOnTheDialogsOwnCameraAndLayer) {
    Open(SkinType::Ninja);
    EXPECT_EQ(dialog->skin(), SkinType::Ninja);
    ASSERT_TRUE(dialog->newSkinCamera->IsActiveAndEnabled());
    EXPECT_EQ(dialog->skinImage->texture, dialog->newSkinCamera->targetTexture);
    const std::vector<Animator*> dancers = Dancers();
    const bool enemy = GetParam().kind == DialogKind::Enemy;
    ASSERT_EQ(dancers.size(), enemy ? 3u : 1u);
    for (Animator* a : dancers) {
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Dance"));
        EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f) << "it moves";
        EXPECT_EQ(a->gameObject().layer, DialogStudio::ModelLayer);
    }
    if (enemy) {
        // One in front, two behind to the sides.
        const Transform& loader = dialog->skinLoader->transform();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(loader.GetChild(int(i))->localPosition(), NewEnemySkinModelLoader::Offsets[i]);
    }
    // Another skin replaces the dancers instead of adding to them.
    dialog->Close();
    // If the old models stayed, the count below would be two for the player and six for the enemy.
    Open(SkinType::Cook);
    Frame();
    EXPECT_EQ(Dancers().size(), enemy ? 3u : 1u);
}

// Framed from the models' bounds: a tall figure and a row of three each stay in the picture through the dance and
// fill a fair share of it.
TEST_P(NewSkinDialogTest, TheDancersAreFramedWholeFromTheirBounds) {
    for (SkinType skin : {SkinType::Astronaut, SkinType::Mummy, SkinType::Girl}) {
        SCOPED_TRACE(int(skin));
        Open(skin);
        Camera* camera = dialog->newSkinCamera.get();
        // Starting from inverted extremes makes the first corner replace both. They gather over
        // all six steps, so the box covers the whole sampled dance and not one pose.
        Vec2 lo(1e9f), hi(-1e9f);
        for (int step = 0; step < 6; ++step) {
            std::vector<MeshRenderer*> meshes;
            dialog->skinLoader->gameObject().GetComponentsInChildren(meshes);
            ASSERT_FALSE(meshes.empty());
            for (const MeshRenderer* m : meshes) {
                const Bounds b = m->bounds();
                // The three low bits of the counter pick the sign on each axis: corner 5 is binary
                // 101, which gives +x, -y, +z.
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 v = camera->WorldToViewportPoint(
                        b.center + b.extents * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1));
                    lo = glm::min(lo, Vec2(v));
                    hi = glm::max(hi, Vec2(v));
                }
            }
            Seconds(0.3f);  // through the dance
        }
        EXPECT_GE(lo.x, 0.f);
        EXPECT_GE(lo.y, 0.f);
        EXPECT_LE(hi.x, 1.f);
        EXPECT_LE(hi.y, 1.f);
        // Only the larger side is judged, since a single tall figure leaves the width free and a
        // row of three may leave the height free.
        EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 0.75f);
        dialog->Close();
        Frame();
    }
}

TEST_P(NewSkinDialogTest, TheGetButtonGrantsAndEquipsOnlyWhenTheVideoRewards) {
    const KindCase& k = GetParam();
    struct Case {
        Video video;
        bool granted;
    } cases[] = {{Video::NotLoaded, false}, {Video::ClosedEarly, false}, {Video::Rewarded, true}};
    // The save is not reset between cases, so the rewarded one has to come last: after it the skin
    // is owned and equipped, and the refusals could no longer be told apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.video));
        outcomes.clear();
        closes = 0;
        Open(SkinType::Maid);
        // The video has to be ready before the tap that asks for it. Its end is played afterwards,
        // once the request is on record.
        PrepareVideo(c.video);
        Tap(CentreOf(*dialog->getButton));
        EXPECT_EQ(FinishVideo(c.video), c.video != Video::NotLoaded);
        if (c.video != Video::NotLoaded) {
            EXPECT_EQ(LastPlacement(), k.placement);
        }
        Frame();
        ScratchSaveDir::Relaunch();  // what reached the files
        EXPECT_EQ(IsAvailable(k.status(), SkinType::Maid), c.granted);
        EXPECT_EQ(k.equipped(), c.granted ? SkinType::Maid : SkinType::Default);
        EXPECT_EQ(dialog->IsOpen(), !c.granted);
        EXPECT_EQ(closes, c.granted ? 1 : 0);
        EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{c.granted ? UnlockOutcome::TakenByVideo
                                                                 : UnlockOutcome::VideoNotRewarded});
        // A refused case leaves the dialog open, so it is closed here for the next one. The
        // counters are cleared at the top of the loop, so this close is not counted there.
        dialog->Close();
        Frame();
    }
    EXPECT_FALSE(openAtClose) << "the dialog is down when its close is heard";
}

TEST_P(NewSkinDialogTest, LosingItGrantsNothingAndTheControlWaitsTwoRealSeconds) {
    const KindCase& k = GetParam();
    // At this scale two seconds of game time would take ten real ones, so a control that shows
    // after 2.1 seconds must be waiting on unscaled time.
    engine.time().timeScale = 0.2f;
    dialog->Show(SkinType::Rapper);
    Seconds(1.9f);
    EXPECT_FALSE(dialog->loseItButton->gameObject().activeInHierarchy());
    // The key is reported as handled although the dialog stays up, so it does not fall through to
    // whatever lies behind.
    EXPECT_TRUE(dialog->OnBack());
    EXPECT_TRUE(dialog->IsOpen());
    Seconds(0.2f);
    ASSERT_TRUE(dialog->loseItButton->gameObject().activeInHierarchy());
    engine.time().timeScale = 1.f;
    // Gives the control time to finish popping in before it is tapped.
    Seconds(0.4f);
    Tap(CentreOf(*dialog->loseItButton));
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(dialog->newSkinCamera->gameObject().activeInHierarchy());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{UnlockOutcome::Declined});
    EXPECT_FALSE(IsAvailable(k.status(), SkinType::Rapper));
    EXPECT_EQ(k.equipped(), SkinType::Default);
}

TEST_P(NewSkinDialogTest, ASkinMissingFromTheCatalogueIsLoggedAndTheDialogStillOpens) {
    LogCapture log;
    dialog->Show(SkinType(555));
    Frame();
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_TRUE(log.Contains("Skin ["));
    EXPECT_TRUE(log.Contains("] not found"));
    EXPECT_TRUE(Dancers().empty());
}

TEST_P(NewSkinDialogTest, TheStudioAndItsTextureLiveExactlyAsLongAsTheDialog) {
    // A weak pointer watches the texture without keeping it alive, so its expiry at the end shows
    // that the last owner has let go.
    std::weak_ptr<RenderTexture> texture = dialog->newSkinCamera->targetTexture;
    Open(SkinType::Cop);
    dialog->Close();
    Frame();
    // The baseline is taken after one full opening and closing, so objects made once at first use
    // are already in it and only growth per opening would show.
    const size_t objects = engine.world().objects().size();
    for (int i = 0; i < 30; ++i) {
        // The skins alternate, starting with one other than the skin opened above, so each opening
        // has to swap the model.
        dialog->Show(i % 2 ? SkinType::Cop : SkinType::Mummy);
        Frames(2);
        dialog->Close();
        Frame();
    }
    EXPECT_EQ(engine.world().objects().size(), objects);
    EXPECT_EQ(dialog->newSkinCamera->targetTexture, texture.lock());
    Destroy(&dialog->gameObject());
    Frames(2);
    EXPECT_TRUE(texture.expired());
    EXPECT_TRUE(engine.world().FindObjectsOfType<Camera>(true).empty());
    EXPECT_TRUE(engine.world().FindObjectsOfType<Animator>(true).empty());
}

// The generator ends each test's name in Player or Enemy instead of a bare index, so a failure
// names its dialog.
INSTANTIATE_TEST_SUITE_P(BothKinds, NewSkinDialogTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.kind == DialogKind::Player ? "Player" : "Enemy");
                         });

}  // namespace
}  // namespace qs::test
