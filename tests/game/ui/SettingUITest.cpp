// The settings gear and window: the sound and music switches, the haptic switch by device and by stored value, the
// privacy button by consent region, the page buttons' addresses from content, the gear and the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Preferences.h"
#include "engine/resources/Resources.h"
#include "engine/ui/BackKey.h"
#include "game/persistence/SaveData.h"
#include "game/services/AdService.h"
#include "game/services/LocalizeUtil.h"
#include "game/ui/SettingUI.h"
#include "game/ui/Theme.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/ScriptedMediationSdk.h"
#include "platform/native/ScriptedNativePlugin.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {
namespace {

using FT = NativeUtils::FeedbackType;

// Puts the settings screen on a scripted device, ad SDK and consent module, so a test can set what
// they report and read what was asked of them. Taps go through the input queue like a player's.
class SettingUITest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Preferences::Reload();                                 // the scratch directory's, not another test's
        // Started before the screen is shown, because the privacy button depends on the consent
        // module that the service holds.
        engine.Service<AdService>().Start(sdk, &consent, {});  // the consent module the game reaches
        ui = SettingUI::Create(&canvas->transform());
        ui->Show();
        Frame();
    }
    void TearDown() override {
        // The service was given sdk and consent, which are members of this fixture, so it has to
        // let go of them before they are destroyed.
        engine.Service<AdService>().Stop();
        Preferences::Reload();
        HudTest::TearDown();
    }
    // Taps the middle of the button instead of calling its handler, so the button must be
    // reachable on screen. A failed ASSERT leaves only this helper; the test that called it goes
    // on.
    void Click(const Ref<Button>& b) {
        ASSERT_TRUE(b && b->gameObject().activeInHierarchy()) << "the button is not on screen";
        Tap(CentreOf(*b));
    }
    // Looks at the parents as well: a button inside the closed window is not shown, even if it is
    // active itself.
    bool Shown(const Ref<Button>& b) const { return b && b->gameObject().activeInHierarchy(); }
    bool Shown(const Ref<Image>& i) const { return i && i->gameObject().activeInHierarchy(); }
    // Call it only with the window closed. The gear toggles, so on an open window the click would
    // close it and the last check would fail.
    void OpenWindow() {
        Click(ui->settingButton);
        Seconds(0.4f);  // the window's pop-in
        ASSERT_TRUE(ui->windowOpen());
    }

    ScriptedNativePlugin plugin;
    // Declared after plugin, which it refers to, so it is constructed later and destroyed first.
    ScopedNativePlugin installed{plugin};
    ScriptedMediationSdk sdk;
    FixedConsentModule consent;
    SettingUI* ui = nullptr;
};

TEST_F(SettingUITest, TheGearTogglesTheWindowAndTheBackKeyClosesIt) {
    EXPECT_FALSE(ui->windowOpen());
    OpenWindow();
    // The same button closes the window again.
    Click(ui->settingButton);
    EXPECT_FALSE(ui->windowOpen());
    OpenWindow();
    // The key is only queued here and takes effect in the frame that follows.
    engine.input().QueueBack();
    Frame();
    EXPECT_FALSE(ui->windowOpen());
    // A bare screen: the back key does nothing, the gear stays.
    engine.input().QueueBack();
    Frame();
    EXPECT_TRUE(Shown(ui->settingButton));
    EXPECT_FALSE(ui->windowOpen());
}

TEST_F(SettingUITest, HideClosesTheWindowAndTakesTheGear) {
    OpenWindow();
    // The window is deliberately left open: Hide must close it, so that the next Show brings back
    // the gear alone.
    ui->Hide();
    EXPECT_FALSE(Shown(ui->settingButton));
    ui->Show();
    EXPECT_FALSE(ui->windowOpen());
}

TEST_F(SettingUITest, TheHapticSwitchShowsOnlyWhereTheDeviceVibratesAndKeepsTheStoredValue) {
    for (bool stored : {true, false})
        for (bool supported : {true, false}) {
            // Saved value and device support are set before Show, and all four combinations run,
            // so neither can hide a mistake in the other.
            SaveData::SetEnableHaptic(stored);
            plugin.supported = supported;
            ui->Show();
            OpenWindow();
            EXPECT_EQ(Shown(ui->hapticButton), supported) << stored << supported;
            // Showing the switch, or leaving it out, must not rewrite the player's choice, not
            // even on a device that cannot vibrate.
            EXPECT_EQ(SaveData::EnableHaptic(), stored);
            // The icons belong to the switch, so they are compared only where it is present;
            // exactly one of the two has to show.
            if (supported) {
                EXPECT_EQ(Shown(ui->hapticOnIcon), stored);
                EXPECT_EQ(Shown(ui->hapticOffIcon), !stored);
            }
            // Leaves the window closed for the next round, as OpenWindow requires.
            ui->CloseWindow();
        }
}

TEST_F(SettingUITest, TheHapticSwitchFlipsPlaysOnlyWhenTurnedOnAndIsKeptWithTheNextSave) {
    // The test needs the switch to start on, since its first click has to turn it off.
    ASSERT_TRUE(SaveData::EnableHaptic());
    OpenWindow();
    Click(ui->hapticButton);
    EXPECT_FALSE(SaveData::EnableHaptic());
    EXPECT_TRUE(Shown(ui->hapticOffIcon));
    EXPECT_FALSE(Shown(ui->hapticOnIcon));
    EXPECT_TRUE(plugin.haptics.empty());  // no pulse for switching off
    Click(ui->hapticButton);
    EXPECT_TRUE(SaveData::EnableHaptic());
    // One pulse after two clicks: the one that turned the switch on. The comparison covers the
    // whole list, so an extra pulse would fail as well.
    EXPECT_EQ(plugin.haptics, std::vector<FT>{FT::ImpactLight});
    EXPECT_TRUE(ui->windowOpen());

    // Turns it off once more, this time without an Apply, to separate the value in memory from the
    // one in the save.
    Click(ui->hapticButton);
    ScratchSaveDir::Relaunch();  // not saved yet: the next launch has the old value
    EXPECT_TRUE(SaveData::EnableHaptic());
    SaveData::SetEnableHaptic(false);
    // Only Apply carries the value over a relaunch, which is the difference from the discarded
    // click above.
    ASSERT_TRUE(SaveData::Apply());
    ScratchSaveDir::Relaunch();
    EXPECT_FALSE(SaveData::EnableHaptic());
}

TEST_F(SettingUITest, TheSoundAndMusicSwitchesSilenceTheirPartOnlyAndAreKeptForTheNextLaunch) {
    const struct {
        const char* name;
        // Pointers to members let both rows run the same steps on the current screen:
        // ui->*c.button picks the sound or the music button. The last two fields are the states
        // expected after one click, where just the row's own part is off.
        Ref<Button> SettingUI::*button;
        Ref<Image> SettingUI::*onIcon;
        Ref<Image> SettingUI::*offIcon;
        bool soundAfter, musicAfter;
    } cases[] = {
        {"sound", &SettingUI::soundButton, &SettingUI::soundOnIcon, &SettingUI::soundOffIcon, false, true},
        {"music", &SettingUI::musicButton, &SettingUI::musicOnIcon, &SettingUI::musicOffIcon, true, false},
    };
    for (const auto& c : cases) {
        // Both parts start on, whatever the previous row left in the preferences.
        AudioSettings::SetSoundOn(true);
        AudioSettings::SetMusicOn(true);
        {
            // Lives only in this block. It is gone before the second one is created below, so that
            // one can take its state only from what was stored.
            AudioSystem audio;
            ui->Show();
            OpenWindow();
            EXPECT_TRUE(Shown(ui->*c.onIcon)) << c.name;
            Click(ui->*c.button);
            EXPECT_EQ(audio.effectsOn(), c.soundAfter) << c.name;
            EXPECT_EQ(audio.musicOn(), c.musicAfter) << c.name;
            EXPECT_TRUE(Shown(ui->*c.offIcon)) << c.name;
            EXPECT_FALSE(Shown(ui->*c.onIcon)) << c.name;
            EXPECT_TRUE(SaveData::EnableHaptic()) << c.name;  // the other switches are left alone
            EXPECT_TRUE(ui->windowOpen()) << c.name;
            ui->CloseWindow();
        }
        Preferences::Reload();  // the next launch, from what reached the files directory
        EXPECT_EQ(AudioSettings::SoundOn(), c.soundAfter) << c.name;
        EXPECT_EQ(AudioSettings::MusicOn(), c.musicAfter) << c.name;
        // Stands for the audio of the next launch; it has to start with the switched-off part
        // silent before anything is clicked.
        AudioSystem audio;
        EXPECT_EQ(audio.effectsOn(), c.soundAfter) << c.name;
        EXPECT_EQ(audio.musicOn(), c.musicAfter) << c.name;
        ui->Show();
        OpenWindow();
        EXPECT_TRUE(Shown(ui->*c.offIcon)) << c.name;
        Click(ui->*c.button);  // and back on
        EXPECT_TRUE(audio.effectsOn() && audio.musicOn()) << c.name;
        // The second click must be stored too. Reading the preferences again shows this without an
        // Apply, unlike the haptic switch, which waits for the next save.
        Preferences::Reload();
        EXPECT_TRUE(AudioSettings::SoundOn() && AudioSettings::MusicOn()) << c.name;
        ui->CloseWindow();
    }
}

TEST_F(SettingUITest, ThePrivacyButtonShowsOnlyWhereConsentApplies) {
    // Only a region where consent applies gets the button; an unset or unknown answer counts as
    // no.
    const std::pair<ConsentStatus, bool> cases[] = {
        {ConsentStatus::NotSet, false},
        {ConsentStatus::Applies, true},
        {ConsentStatus::DoesNotApply, false},
        {ConsentStatus::Unknown, false},
    };
    for (const auto& [status, shown] : cases) {
        // Changed while the window is closed, then Show and OpenWindow lay it out again with the
        // new status.
        consent.status = status;
        ui->Show();
        OpenWindow();
        EXPECT_EQ(Shown(ui->privacyButton), shown) << int(status);
        ui->CloseWindow();
    }
    engine.Service<AdService>().Stop();
    ui->Show();
    EXPECT_FALSE(Shown(ui->privacyButton));
}

// A region that arrives after the gear was shown: the room's top panel hides and shows the gear by its parent, and
// the window lays itself out again each time it comes back or opens.
TEST_F(SettingUITest, ThePrivacyRowFollowsAConsentRegionThatArrivesLater) {
    RectTransform* top = Theme::Element("TopPanel", &canvas->transform(), Vec2(0));
    // Stretched over its parent with no size difference, the panel is as large as the canvas. The
    // settings screen can then move under it and keep its place, so the taps still land.
    top->StretchToParent();
    top->SetSizeDelta(Vec2(0));
    GameObject* panel = &top->gameObject();
    ui->transform().SetParent(&panel->transform(), false);
    consent.status = ConsentStatus::NotSet;
    ui->Show();
    Frame();
    for (const bool byPanel : {true, false}) {
        SCOPED_TRACE(byPanel ? "the panel comes back" : "the window opens");
        // Each round starts from a layout without the privacy row; otherwise the second would pass
        // on what the first left behind.
        consent.status = ConsentStatus::NotSet;
        ui->Show();
        // Changed after Show, with no further Show in the round: the screen has to ask again by
        // itself.
        consent.status = ConsentStatus::Applies;  // the ad SDK's answer comes in
        if (byPanel) {
            panel->SetActive(false);
            Frame();
            panel->SetActive(true);
            Frame();
            // The window is still closed here, so the button cannot be visible in the hierarchy;
            // its own active flag tells whether the row was laid out.
            EXPECT_TRUE(ui->privacyButton->gameObject().activeSelf());
        }
        // In the second round this is the only event after the answer, so opening the window has
        // to be enough.
        OpenWindow();
        EXPECT_TRUE(Shown(ui->privacyButton));
        ui->CloseWindow();
    }
}

TEST_F(SettingUITest, ThePrivacyButtonReopensTheDialogAndClosesTheWindow) {
    consent.status = ConsentStatus::Applies;
    ui->Show();
    OpenWindow();
    Click(ui->privacyButton);
    // Exactly one request for one click, and the window must not stay open behind it.
    EXPECT_EQ(consent.showDialogCalls, 1);
    EXPECT_FALSE(ui->windowOpen());
}

TEST_F(SettingUITest, EachPageButtonOpensItsAddressFromContent) {
    // The addresses as the content file has them, read apart from the game's loader.
    std::ifstream in(Resources::PathOf(SettingLinks::ResourceName));
    const nlohmann::json file = nlohmann::json::parse(in);
    // Pairs each button with its field in the file. The pointers refer to the screen's own Refs,
    // which are not copied.
    const std::pair<Ref<Button>*, const char*> buttons[] = {{&ui->twitterButton, "twitterUrl"},
                                                            {&ui->instagramButton, "instagramUrl"},
                                                            {&ui->facebookButton, "facebookUrl"},
                                                            {&ui->youtubeButton, "youtubeUrl"},
                                                            {&ui->zephelWebButton, "webUrl"}};
    // Opened once for all five clicks. Click insists that its button is on screen, so the window
    // has to stay open after each page.
    OpenWindow();
    std::vector<std::string> expected;
    for (const auto& [button, field] : buttons) {
        Click(*button);
        expected.push_back(file.at(field).get<std::string>());
        // Compares the whole history each time, so one click must add exactly one address, in the
        // order of the clicks.
        EXPECT_EQ(plugin.urlsOpened, expected) << field;
    }
    // If two fields held the same address, a pair of swapped buttons would go unnoticed.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), 5u);  // five different pages
}

TEST_F(SettingUITest, TheSocialCaptionIsTheLocalizedText) {
    // If the key had no text, both sides could be empty and still agree; the next check rules that
    // out.
    EXPECT_EQ(ui->socialMediaLinksLabel->text, LocalizeUtil::Get(SettingUI::LabelKey).value_or(""));
    EXPECT_FALSE(ui->socialMediaLinksLabel->text.empty());
}

// Content with broken addresses opens nothing, and the reason names the field.
TEST_F(SettingUITest, BadAddressesInContentAreRefused) {
    // The first has a script in place of a page, the second lacks webUrl, and the third has a
    // space in one address and a file path in another.
    const std::string cases[] = {
        R"j({"twitterUrl":"javascript:alert(1)","instagramUrl":"https://a.b/","facebookUrl":"https://a.b/","youtubeUrl":"https://a.b/","webUrl":"https://a.b/"})j",
        R"j({"twitterUrl":"https://a.b/","instagramUrl":"https://a.b/","facebookUrl":"https://a.b/","youtubeUrl":"https://a.b/"})j",
        R"j({"twitterUrl":"https://a.b/ x","instagramUrl":"https://a.b/","facebookUrl":"https://a.b/","youtubeUrl":"https://a.b/","webUrl":"file:///etc/passwd"})j",
    };
    // The content directory is global to the process, so the original is kept here and put back at
    // the end, together with a cleared cache.
    const std::string original = Resources::ContentDir();
    const std::filesystem::path dir = std::filesystem::path(saves.path()) / "content";
    std::filesystem::create_directories(dir);
    for (const std::string& text : cases) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before Load reads it.
        std::ofstream(dir / "SettingLinks.json") << text;
        Resources::SetContentDir(dir.string());
        // Without this, Load could be given the text cached for an earlier case.
        Resources::ClearCache();
        // A new capture for each case, so a message from the previous one cannot satisfy the
        // check.
        LogCapture log;
        const SettingLinks links = SettingLinks::Load();
        EXPECT_TRUE(log.Contains("SettingLinks")) << text;
        // One bad field refuses the others too: in the first case webUrl is well formed and still
        // has to come back empty.
        EXPECT_TRUE(links.twitterUrl.empty() && links.webUrl.empty()) << text;
    }
    // The settings window over such content: the page buttons open nothing.
    LogCapture quiet;  // the scratch content has no texts either
    // A second screen, created while the last of the three bad files is in place. The fixture's
    // own was made from the original content and would not show the effect.
    SettingUI* broken = SettingUI::Create(&canvas->transform());
    broken->Show();
    Frame();
    // Opened by its method, because the fixture's OpenWindow clicks the gear of the other screen.
    broken->OpenWindow();
    Seconds(0.4f);
    Tap(CentreOf(*broken->twitterButton));
    EXPECT_TRUE(plugin.urlsOpened.empty());
    Resources::SetContentDir(original);
    Resources::ClearCache();
}

}  // namespace
}  // namespace qs::test
