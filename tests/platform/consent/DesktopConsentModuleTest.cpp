// The desktop consent module: what its status and stored answer mean, the first launch's question, the answer kept
// across launches, and a broken answer file that is asked again rather than trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "platform/consent/DesktopConsentModule.h"
#include "tests/support/ScratchDir.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// A dialog the test answers by hand.
class HeldDialog : public ConsentDialogPresenter {
public:
    // Keeps the callback instead of calling it, so a test can look at the module while the
    // question is still open.
    void Open(const ConsentChoice& current, std::function<void(std::optional<ConsentChoice>)> close) override {
        ++opened;
        shownWith = current;
        close_ = std::move(close);
    }
    // Empties close_ before the call, so open() is already false while the module handles the
    // answer, and a dialog opened during that call would not be wiped afterwards. The assertion
    // leaves only this function, not the calling test.
    void Answer(std::optional<ConsentChoice> choice) {
        ASSERT_TRUE(close_) << "no dialog is open";
        std::exchange(close_, nullptr)(choice);
    }
    bool open() const { return close_ != nullptr; }
    int opened = 0;
    ConsentChoice shownWith;

private:
    std::function<void(std::optional<ConsentChoice>)> close_;
};

// The dialog and the counters belong to the fixture while modules come and go, so the counts add
// up over all launches of one test.
class ConsentModuleTest : public ::testing::Test {
protected:
    // A launch: a fresh module over the files directory, with the dialog, counting its events.
    std::unique_ptr<DesktopConsentModule> Launch() {
        // Construction already reads the stored answer; tests rely on that when they ask a module
        // for it without calling Initialize. The presenter has to be set before Initialize, which
        // may open the dialog at once.
        auto m = std::make_unique<DesktopConsentModule>(dir);
        m->SetPresenter(&dialog);
        m->onDialogClosed.Add([this] { ++closed; });
        m->onAdConsentUpdated.Add([this] { ++adUpdates; });
        return m;
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next launch reads it.
    void WriteFile(const std::string& text) const {
        std::ofstream(fs::path(dir) / DesktopConsentModule::FileName) << text;
    }
    // Serves only as the message of a failed check; a missing file reads as empty.
    std::string ReadFile() const {
        std::ifstream in(fs::path(dir) / DesktopConsentModule::FileName);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::ScratchDir scratch;
    // Bound to scratch's path, so scratch has to be declared first.
    const std::string& dir = scratch.path();
    HeldDialog dialog;
    int closed = 0, adUpdates = 0;
};

TEST_F(ConsentModuleTest, WithoutAnAnswerOnlyARegionWithoutConsentCountsAsSettled) {
    struct Case {
        ConsentStatus status;
        bool completed, granted;
    };
    // A region where consent does not apply grants both kinds without an answer. Unknown is
    // treated like Applies: nothing is granted until the player answers.
    const Case cases[] = {
        {ConsentStatus::NotSet, false, false},
        {ConsentStatus::Applies, false, false},
        {ConsentStatus::DoesNotApply, true, true},
        {ConsentStatus::Unknown, false, false},
    };
    for (const Case& c : cases) {
        auto m = Launch();
        m->SetPresenter(nullptr);  // no question is asked here
        // The NotSet row stands for a module before Initialize, so the call is left out.
        if (c.status != ConsentStatus::NotSet) m->Initialize(c.status);
        EXPECT_EQ(m->Status(), c.status);
        EXPECT_EQ(m->IsCompleted(), c.completed) << int(c.status);
        EXPECT_EQ(m->AdConsent(), c.granted) << int(c.status);
        EXPECT_EQ(m->AnalyticsConsent(), c.granted) << int(c.status);
    }
}

TEST_F(ConsentModuleTest, FirstLaunchInAConsentRegionAsksAndTheAnswerHoldsAcrossLaunches) {
    {
        auto m = Launch();
        EXPECT_TRUE(m->CanShowDialog());
        m->Initialize(ConsentStatus::Applies);
        ASSERT_TRUE(dialog.open());
        EXPECT_EQ(dialog.shownWith, (ConsentChoice{false, false}));  // nothing is pre-ticked
        EXPECT_FALSE(m->IsCompleted());
        dialog.Answer(ConsentChoice{true, false});
        EXPECT_TRUE(m->IsCompleted());
        EXPECT_TRUE(m->AdConsent());
        EXPECT_FALSE(m->AnalyticsConsent());
        EXPECT_EQ(closed, 1);
        // Ad consent went from not granted to granted, which raises its event once.
        EXPECT_EQ(adUpdates, 1);
    }
    // The next launch finds the answer and asks nothing.
    auto m = Launch();
    // A new module over the same directory, so what it knows of the answer comes from the file.
    // The opened count stays at 1 from the first launch.
    m->Initialize(ConsentStatus::Applies);
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_TRUE(m->IsCompleted());
    EXPECT_TRUE(m->AdConsent());
    EXPECT_FALSE(m->AnalyticsConsent());

    // Reopened from the settings: the switches show the answer; changing only analytics leaves ad consent's event.
    m->ShowDialog();
    EXPECT_EQ(dialog.shownWith, (ConsentChoice{true, false}));
    dialog.Answer(ConsentChoice{true, true});
    // Ad consent was true before and after, so its count stays at 1 while the closing is counted a
    // second time.
    EXPECT_EQ(adUpdates, 1);
    EXPECT_EQ(closed, 2);
    // The previous module is still alive here, so the answer must be stored when the dialog
    // closes, not when the module is destroyed.
    EXPECT_TRUE(Launch()->AnalyticsConsent());
}

TEST_F(ConsentModuleTest, ClosedWithoutAnswerStoresNothingAndAsksAgainNextLaunch) {
    {
        auto m = Launch();
        m->Initialize(ConsentStatus::Applies);
        // An empty answer still raises the closed event, but it is not a refusal: no file is
        // written and the module stays incomplete.
        dialog.Answer(std::nullopt);  // the back key
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(adUpdates, 0);
        EXPECT_FALSE(m->IsCompleted());
        EXPECT_FALSE(fs::exists(fs::path(dir) / DesktopConsentModule::FileName));
    }
    // The module is destroyed at the end of this statement with its dialog unanswered; only the
    // second opening matters here.
    Launch()->Initialize(ConsentStatus::Applies);
    EXPECT_EQ(dialog.opened, 2);
}

TEST_F(ConsentModuleTest, OutsideAConsentRegionNothingIsAsked) {
    for (ConsentStatus s : {ConsentStatus::DoesNotApply, ConsentStatus::Unknown}) {
        Launch()->Initialize(s);
        EXPECT_EQ(dialog.opened, 0) << int(s);
    }
}

TEST_F(ConsentModuleTest, OneDialogAtATimeAndNoneWithoutAPresenter) {
    auto m = Launch();
    m->ShowDialog();
    // Ignored while the first dialog is open. A second Open would replace the callback HeldDialog
    // holds.
    m->ShowDialog();
    EXPECT_EQ(dialog.opened, 1);
    dialog.Answer(ConsentChoice{true, true});
    m->SetPresenter(nullptr);
    EXPECT_FALSE(m->CanShowDialog());
    m->ShowDialog();
    // Without a presenter the call must not mark a dialog as open, since nothing could ever close
    // it.
    EXPECT_FALSE(m->dialogOpen());
    EXPECT_EQ(dialog.opened, 1);
}

TEST_F(ConsentModuleTest, AnAnswerArrivingAfterTheModuleWentIsDropped) {
    auto m = Launch();
    m->ShowDialog();
    // The dialog still holds the callback after this. The counters belong to the fixture, so they
    // can show that no event was raised.
    m.reset();
    dialog.Answer(ConsentChoice{true, true});  // must not touch the gone module
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(fs::exists(fs::path(dir) / DesktopConsentModule::FileName));
}

TEST_F(ConsentModuleTest, ABrokenAnswerFileIsReportedAskedAgainAndReplaced) {
    // In order: empty, not JSON, not an object, a key missing, a text and then numbers in place of
    // booleans, and too large. The last would be a valid answer without its padding; MaxFileSize
    // characters of padding plus the rest exceed the bound, so size alone rules it out.
    const std::string cases[] = {
        "",
        "{not json",
        "[true, true]",
        R"({"adConsent": true})",
        R"({"adConsent": "yes", "analyticsConsent": true})",
        R"({"adConsent": 1, "analyticsConsent": 1})",
        "{\"adConsent\": true, \"analyticsConsent\": true, \"pad\": \"" +
            std::string(DesktopConsentModule::MaxFileSize, 'x') + "\"}",
    };
    for (const std::string& text : cases) {
        WriteFile(text);
        // Has to exist before the launch, because the file is read, and the problem logged, during
        // construction.
        LogCapture log;
        auto m = Launch();
        EXPECT_TRUE(log.Contains("Consent:")) << text.substr(0, 60);
        EXPECT_FALSE(m->answer().has_value()) << text.substr(0, 60);
        m->Initialize(ConsentStatus::Applies);
        ASSERT_TRUE(dialog.open()) << text.substr(0, 60);
        dialog.Answer(ConsentChoice{false, true});
        // The fresh module must find the new answer. Its false for ads differs from the true in
        // the broken files, so a value salvaged from one of them would show.
        EXPECT_EQ(Launch()->answer(), (ConsentChoice{false, true})) << ReadFile();
    }
}

// Names match exactly, including case. "unknown" is a valid name with a value of its own, while
// any other text gives no value.
TEST(ConsentRegion, ParsesTheThreeNamesOnly) {
    EXPECT_EQ(ParseConsentRegion("applies"), ConsentDialogState::Applies);
    EXPECT_EQ(ParseConsentRegion("not-applies"), ConsentDialogState::DoesNotApply);
    EXPECT_EQ(ParseConsentRegion("unknown"), ConsentDialogState::Unknown);
    for (const char* bad : {"", "Applies", "does_not_apply", "yes"}) EXPECT_FALSE(ParseConsentRegion(bad)) << bad;
}

}  // namespace
}  // namespace qs
