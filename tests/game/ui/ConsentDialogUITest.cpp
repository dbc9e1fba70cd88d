// The consent dialog as the player meets it: asked on a first launch in a consent region, answered by its buttons
// and switches, closed without an answer by the back key, and kept over a scene change.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/BackKey.h"
#include "game/ui/ConsentDialogUI.h"
#include "game/ui/GDPRBannerSpacer.h"
#include "platform/ads/PublisherAds.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {
namespace {

// Each test wires a real DesktopConsentModule over the scratch save directory to a presenter that
// puts the dialog on the canvas, then taps through it. `closed` counts the module's close signal,
// so a test can tell one close from none or two.
class ConsentDialogUITest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        module.SetPresenter(&presenter);
        module.onDialogClosed.Add([this] { ++closed; });
        PublisherAds::SetConsent(&module);
    }
    void TearDown() override {
        // PublisherAds keeps the pointer it was given in SetUp, so it is cleared here while the
        // module member is still alive.
        PublisherAds::SetConsent(nullptr);
        HudTest::TearDown();
    }
    // A helper that returns a value cannot use ASSERT, so a missing dialog is reported and null
    // comes back. Callers that go on to use the pointer need their own null check.
    ConsentDialogUI* Dialog() {
        ConsentDialogUI* d = ConsentDialogUI::Find();
        EXPECT_NE(d, nullptr) << "no consent dialog on screen";
        return d;
    }
    void Click(const Ref<Button>& b) { Tap(CentreOf(*b)); }

    // Declared before the module, so it is destroyed after it and the module's presenter pointer
    // stays valid for the module's whole life.
    ConsentDialogUI::Presenter presenter;
    DesktopConsentModule module{saves.path()};
    int closed = 0;
};

TEST_F(ConsentDialogUITest, TheChosenSwitchesAreSavedAndKept) {
    module.Initialize(ConsentStatus::Applies);
    Seconds(0.5f);
    ConsentDialogUI* d = Dialog();
    ASSERT_NE(d, nullptr);
    Click(d->analyticsSwitch);
    EXPECT_EQ(d->choice(), (ConsentChoice{false, true}));
    // Two taps cancel out, so the saved answer must equal the {false, true} seen after the single
    // analytics tap.
    Click(d->adSwitch);
    Click(d->adSwitch);
    Click(d->saveButton);
    Frame();
    EXPECT_EQ(ConsentDialogUI::Find(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(module.IsCompleted());
    // A second module built on the same directory can know the answer only from disk, which shows
    // that it was saved and not just held in memory.
    EXPECT_EQ(DesktopConsentModule(saves.path()).answer(), (ConsentChoice{false, true}));
}

TEST_F(ConsentDialogUITest, AcceptAllGrantsBothAndFreesTheBannerRoom) {
    // The spacer starts at the full banner height, so the 0 expected below can come only from the
    // close signal after both consents were granted.
    GDPRBannerSpacer* spacer = GDPRBannerSpacer::Create(&canvas->transform(), GDPRBannerSpacer::BannerHeight);
    module.Initialize(ConsentStatus::Applies);
    Seconds(0.5f);
    Click(Dialog()->acceptAllButton);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(module.AdConsent() && module.AnalyticsConsent());
    EXPECT_FLOAT_EQ(spacer->minHeight(), 0.f);
}

TEST_F(ConsentDialogUITest, TheBackKeyClosesItWithoutAnAnswer) {
    // The spacer starts at 0 here, the reverse of the accept-all test. Closing without an answer
    // must still signal, and with nothing granted the spacer grows to the banner height.
    GDPRBannerSpacer* spacer = GDPRBannerSpacer::Create(&canvas->transform(), 0.f);
    module.ShowDialog();
    Seconds(0.5f);
    engine.input().QueueBack();
    Frame();
    Frame();
    EXPECT_EQ(ConsentDialogUI::Find(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(module.IsCompleted());
    EXPECT_FLOAT_EQ(spacer->minHeight(), GDPRBannerSpacer::BannerHeight);
    // It can be opened again.
    module.ShowDialog();
    EXPECT_NE(ConsentDialogUI::Find(), nullptr);
}

TEST_F(ConsentDialogUITest, TheDialogStaysOverASceneChange) {
    // The next scene creates a single plain object, so a dialog found after the load is the one
    // opened before it.
    SceneManager::Register("ConsentDialogUITest.Next", [] { GameObject::Create("Next"); });
    module.Initialize(ConsentStatus::Applies);
    Frame();
    SceneManager::Load("ConsentDialogUITest.Next");
    Frames(3);
    ASSERT_NE(GameObject::Find("Next"), nullptr);
    ConsentDialogUI* d = Dialog();
    ASSERT_NE(d, nullptr);
    Seconds(0.5f);
    Click(d->acceptAllButton);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(module.IsCompleted());
}

}  // namespace
}  // namespace qs::test
