// The consent dialog as the player meets it: asked on a first launch in a consent region, answered by its buttons
// and switches, closed without an answer by the back key, and kept over a scene change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/BackKey.h"
#include "game/services/AdService.h"
#include "game/ui/ConsentDialogUI.h"
#include "platform/ads/ScriptedMediationSdk.h"
#include "platform/native/ScriptedNativePlugin.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {
namespace {

// The consent module keeps its answer under the saves path, so a second module built on the same
// path can show what was really stored. `closed` counts each report that the dialog has closed,
// whether or not an answer was given.
class ConsentDialogUITest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        module.SetPresenter(&presenter);
        module.onDialogClosed.Add([this] { ++closed; });
        engine.Service<AdService>().Start(sdk, &module, {}, PartnerLinks());
    }
    void TearDown() override {
        // The service was started with this fixture's own sdk and module, so it is stopped first,
        // while both still exist.
        engine.Service<AdService>().Stop();
        HudTest::TearDown();
    }
    // A function that returns a value cannot use ASSERT, so this only records the failure and
    // still returns null. A test that goes on to use the pointer needs its own ASSERT_NE.
    ConsentDialogUI* Dialog() {
        ConsentDialogUI* d = ConsentDialogUI::Find();
        EXPECT_NE(d, nullptr) << "no consent dialog on screen";
        return d;
    }
    void Click(const Ref<Button>& b) { Tap(CentreOf(*b)); }

    // Seven partners, each with its privacy policy; the ones the SDK has are listed.
    static std::string PartnerLink(size_t i) {
        return "https://www.partner-" + std::to_string(i) + ".example/privacy?lang=en";
    }
    static AdService::PrivacyLinkTable PartnerLinks() {
        AdService::PrivacyLinkTable table;
        // The names must match those the link test puts into `sdk.networks`, as that is how a
        // partner is picked from the table.
        for (size_t i = 0; i < 7; ++i) table.emplace_back("Partner " + std::to_string(i), PartnerLink(i));
        return table;
    }

    ConsentDialogUI::Presenter presenter;
    ScriptedMediationSdk sdk;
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
    // Two taps cancel out, so the saved answer must equal the pair checked above. A switch that
    // could only move one way would fail here.
    Click(d->adSwitch);
    Click(d->adSwitch);
    Click(d->saveButton);
    Frame();
    EXPECT_EQ(ConsentDialogUI::Find(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(module.IsCompleted());
    // A fresh module on the same path has no memory of the taps, so its answer can only come from
    // storage.
    EXPECT_EQ(DesktopConsentModule(saves.path()).answer(), (ConsentChoice{false, true}));
}

TEST_F(ConsentDialogUITest, AcceptAllGrantsBoth) {
    module.Initialize(ConsentStatus::Applies);
    Seconds(0.5f);
    Click(Dialog()->acceptAllButton);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(module.AdConsent() && module.AnalyticsConsent());
}

TEST_F(ConsentDialogUITest, TheBackKeyClosesItWithoutAnAnswer) {
    module.ShowDialog();
    Seconds(0.5f);
    engine.input().QueueBack();
    Frame();
    Frame();
    EXPECT_EQ(ConsentDialogUI::Find(), nullptr);
    // A close without an answer is reported too; only IsCompleted tells it from an answered one.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(module.IsCompleted());
    // It can be opened again.
    module.ShowDialog();
    EXPECT_NE(ConsentDialogUI::Find(), nullptr);
}

TEST_F(ConsentDialogUITest, TheDialogStaysOverASceneChange) {
    // The next scene holds a named object, so the test can prove the change took place before it
    // looks for the dialog.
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

// The privacy policies the ad service gives are listed, by partner, and each opens its own page; with none, none.
TEST_F(ConsentDialogUITest, ItListsThePrivacyLinksItIsGivenAndEachOpensItsPage) {
    ScriptedNativePlugin native;
    // `native` is declared first and so outlives the guard that installs it.
    ScopedNativePlugin installed(native);
    // The table holds seven links throughout; only the SDK's networks vary. With 2, partners 0 and
    // 1 are listed and the other five are left out.
    for (const size_t count : {size_t(0), size_t(2), size_t(7)}) {
        SCOPED_TRACE(count);
        std::vector<std::string> links;
        sdk.networks.clear();
        for (size_t i = 0; i < count; ++i) {
            sdk.networks.push_back({"Partner " + std::to_string(i)});
            links.push_back(PartnerLink(i));
        }
        native.urlsOpened.clear();
        module.ShowDialog();
        Seconds(0.5f);
        ConsentDialogUI* d = Dialog();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->privacyLinks.size(), count);
        for (size_t i = 0; i < count; ++i) {
            // The label follows the link's host, "partner-2", and not the table's name, "Partner
            // 2".
            EXPECT_EQ(d->privacyLinks[i]->text, "partner-" + std::to_string(i));
            Tap(CentreOf(*d->privacyLinks[i]));
        }
        // Comparing whole lists checks order and count together: one page for each tap, and none
        // when the count is 0.
        EXPECT_EQ(native.urlsOpened, links);
        // Saving closes the dialog, so the next round opens a new one for its own set of networks.
        Click(d->saveButton);
        Frame();
    }
}

}  // namespace
}  // namespace qs::test
