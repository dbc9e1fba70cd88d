// The native plugin's facade and the desktop plugin's parts that need no device: the store address it may open
// and the rumble of each feedback kind.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "platform/native/DesktopNativePlugin.h"
#include "platform/native/ScriptedNativePlugin.h"
#include "platform/native/StoreSettings.h"
#include "tests/support/ScratchContentDir.h"

namespace qs {

TEST(NativeUtils, GoesThroughTheInstalledPluginAndLogsEveryHaptic) {
    ScriptedNativePlugin plugin;
    plugin.locales = {"de_AT"};
    plugin.reviewAnswer = true;
    LogCapture log;
    {
        // Installs the plugin for this block only; afterwards the facade has none.
        ScopedNativePlugin installed(plugin);
        NativeUtils::HapticFeedback(NativeUtils::FeedbackType::NotificationWarning);
        EXPECT_TRUE(NativeUtils::IsHapticFeedbackSupported());
        EXPECT_EQ(NativeUtils::PreferredLocales(), std::vector<std::string>{"de_AT"});
        bool answer = false;
        // The scripted plugin answers with reviewAnswer during the call, so the captured local is
        // still alive and can be checked right after it.
        NativeUtils::OpenReviewDialog("", "Enjoying Quickstep Arena ?", "Take a moment and leave your feedback !",
                                      "Rate us", "Not now", [&](bool positive) { answer = positive; });
        EXPECT_TRUE(answer);
        NativeUtils::OpenReview("");
    }
    EXPECT_EQ(NativeUtils::Plugin(), nullptr);
    EXPECT_EQ(plugin.haptics, std::vector<NativeUtils::FeedbackType>{NativeUtils::FeedbackType::NotificationWarning});
    // Asserted before the loop, which would pass without checking anything if no entry matched.
    ASSERT_EQ(log.Count("Haptic NotificationWarning"), 1);
    for (auto& e : log.entries())
        if (e.message == "Haptic NotificationWarning") {
            EXPECT_EQ(e.level, LogLevel::Debug);
        }
    ASSERT_EQ(plugin.reviewDialogs.size(), 1u);
    EXPECT_EQ(plugin.reviewDialogs[0].positive, "Rate us");
    EXPECT_EQ(plugin.reviewDialogs[0].negative, "Not now");
    // The empty argument reaches the plugin unchanged. The list is compared before the next call,
    // which finds no plugin.
    EXPECT_EQ(plugin.reviewsOpened, std::vector<std::string>{""});
    // Nothing installed: the calls answer as a device without the plugin.
    NativeUtils::OpenReview("");
    // With no plugin the facade answers false instead of reaching through a null pointer.
    EXPECT_FALSE(NativeUtils::IsHapticFeedbackSupported());
}

TEST(NativeUtils, EveryFeedbackKindHasItsNameAndARumble) {
    std::set<std::string_view> names;
    // Covers the values 0 to 6. Seven distinct names at the end prove that no two kinds share one;
    // a kind added beyond 6 needs this range and that count raised.
    for (int i = 0; i <= 6; ++i) {
        auto type = NativeUtils::FeedbackType(i);
        names.insert(NativeUtils::Name(type));
        auto r = DesktopNativePlugin::RumbleOf(type);
        EXPECT_GT(r.milliseconds, 0u) << i;
        // One of the two strengths may be zero, but not both, or the feedback could not be felt.
        EXPECT_GT(int(r.low) + int(r.high), 0) << i;
    }
    EXPECT_EQ(names.size(), 7u);
    EXPECT_FALSE(names.contains("Unknown"));
    // Heavier impacts shake harder.
    using FT = NativeUtils::FeedbackType;
    // Strict comparisons: two impacts of equal low strength would fail.
    EXPECT_LT(DesktopNativePlugin::RumbleOf(FT::ImpactLight).low, DesktopNativePlugin::RumbleOf(FT::ImpactMedium).low);
    EXPECT_LT(DesktopNativePlugin::RumbleOf(FT::ImpactMedium).low, DesktopNativePlugin::RumbleOf(FT::ImpactHeavy).low);
}

TEST(StoreSettings, OnlyAnHttpAddressWithoutSpacesMayBeOpened) {
    struct Case {
        std::string url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.org/app?id=1", true},
        {"http://example.org", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"https://example.org/" + std::string(3000, 'a'), false},
    };
    for (auto& c : cases) EXPECT_EQ(IsOpenableStoreUrl(c.url), c.openable) << c.url;
}

TEST(StoreSettings, TheShippedAddressIsOpenable) {
    // An earlier test may have left an asset in the cache; this makes the load read the content
    // directory.
    Resources::ClearCache();
    EXPECT_TRUE(IsOpenableStoreUrl(StoreSettings::Load().storeUrl));
}

TEST(StoreSettings, ABrokenOrMissingAssetGivesNoAddressAndTheStoreIsNotOpened) {
    // The directory starts empty, so the first load finds no asset. That gives an empty address
    // and a log entry, not an exception.
    test::ScratchContentDir content;
    LogCapture log;
    EXPECT_EQ(StoreSettings::Load().storeUrl, "");
    EXPECT_TRUE(log.Contains("StoreSettings"));

    content.Write("StoreSettings.json", R"({"storeUrl": "file:///home/player/secret"})");
    // Makes the next load read the file just written, whatever the first load left in the cache.
    Resources::ClearCache();
    // The file parses, but its address has the wrong scheme, so it is dropped while loading and
    // never reaches the plugin.
    EXPECT_EQ(StoreSettings::Load().storeUrl, "");
    EXPECT_TRUE(log.Contains("is not an http(s) address"));

    // Receives the empty address. OpenReview then logs the reason instead of opening anything.
    DesktopNativePlugin plugin(StoreSettings::Load().storeUrl);
    plugin.OpenReview("");
    EXPECT_TRUE(log.Contains("Store page: no valid store address"));
}

// The environment's locales in the order a desktop reads them: LC_ALL, then LC_MESSAGES, then LANG, with the
// preferences of LANGUAGE before it unless that locale is C.
TEST(DesktopNativePlugin, TheEnvironmentsLocalesComeInTheDesktopsOrder) {
    // A null is a variable that is not set, "" one set to nothing; both are passed over, so {"",
    // "", "ko_KR.UTF-8"} falls through to LANG. LANGUAGE is a list split at colons with empty
    // parts skipped: "::de::" gives only "de", placed before "en_US.UTF-8". Without a locale from
    // the other three, LANGUAGE alone gives nothing.
    struct Case {
        const char *lcAll, *lcMessages, *lang, *language;
        std::vector<std::string> locales;
    } cases[] = {
        {"ja_JP.UTF-8", nullptr, nullptr, nullptr, {"ja_JP.UTF-8"}},
        {"ja_JP.UTF-8", "de_DE", "en_US.UTF-8", nullptr, {"ja_JP.UTF-8"}},
        {nullptr, "de_DE", "en_US.UTF-8", nullptr, {"de_DE"}},
        {"", "", "ko_KR.UTF-8", nullptr, {"ko_KR.UTF-8"}},
        {nullptr, nullptr, "en_US.UTF-8", "fr:ja_JP", {"fr", "ja_JP", "en_US.UTF-8"}},
        {nullptr, nullptr, "en_US.UTF-8", "::de::", {"de", "en_US.UTF-8"}},
        {"C.UTF-8", nullptr, "ja_JP", "de", {"C.UTF-8"}},
        {"POSIX", nullptr, nullptr, "de", {"POSIX"}},
        {nullptr, nullptr, nullptr, "de", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        // Nulls are replaced because a std::string cannot be built from one.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-") + " " +
                     (c.language ? c.language : "-"));
        // Stands in for the process environment, so the result does not depend on the machine
        // running the test. Names it does not know read as not set.
        auto env = [&c](const char* name) -> const char* {
            const std::string n = name;
            if (n == "LC_ALL") return c.lcAll;
            if (n == "LC_MESSAGES") return c.lcMessages;
            if (n == "LANG") return c.lang;
            if (n == "LANGUAGE") return c.language;
            return nullptr;
        };
        EXPECT_EQ(DesktopNativePlugin::LocalesFromEnvironment(env), c.locales);
    }
}

}  // namespace qs
