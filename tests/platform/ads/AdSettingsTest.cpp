// The ad settings file: the shipped one reads, and bad values are reported by field and refused.
#include <gtest/gtest.h>

#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "platform/ads/AdSettings.h"
#include "tests/engine/resources/FieldBounds.h"

using namespace qs;

// Checks the ad settings from two sides: the shipped resource goes through Resources::LoadInto,
// while short inline texts go through ReadJsonText, and both fill an AdSettingsAsset and a list of
// errors. The other tests cover the names ParseAdsMode accepts and the length limits of two lists.
// No state is shared, so the tests can run in any order.
TEST(AdSettings, ShippedFileReadsWithSeventeenPrivacyLinksAndAUnitId) {
    AdSettingsAsset asset;
    std::vector<std::string> errors;
    ASSERT_TRUE(Resources::LoadInto(AdSettingsAsset::ResourceName, asset, errors)) << errors.front();
    EXPECT_FALSE(asset.provider.rewardedAdUnitIdAndroid.empty());
    EXPECT_FALSE(asset.provider.rewardedAdsDisabled);
    EXPECT_EQ(asset.privacyLinks.size(), 17u);
    EXPECT_LT(asset.desktop.closeButtonSeconds, asset.desktop.videoSeconds);
}

TEST(AdSettings, BadValuesAreReportedByField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each text has one wrong value, because just the first error is compared. The 10 and 12 pair
    // tests a relation between fields: a close button due at 12 s would come after a 10 s video
    // has ended.
    const Case cases[] = {
        {R"j({"desktop": {"loadFailureRate": 1.5}})j", "loadFailureRate"},
        {R"j({"desktop": {"displayFailureRate": -0.1}})j", "displayFailureRate"},
        {R"j({"desktop": {"videoSeconds": 10, "closeButtonSeconds": 12}})j", "closeButtonSeconds"},
        {R"j({"desktop": {"videoSeconds": 0}})j", "videoSeconds"},
        {R"j({"desktop": {"loadSeconds": 100000}})j", "loadSeconds"},
        {R"j({"desktop": {"consentDialogState": "maybe"}})j", "consentDialogState"},
        {R"j({"privacyLinks": [{"network": "X", "url": "javascript:alert(1)"}]})j", "url"},
        {R"j({"privacyLinks": [{"network": "", "url": "https://a.example/p"}]})j", "network"},
        {R"j({"rewardedAdsDisabled": "yes"})j", "rewardedAdsDisabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AdSettingsAsset asset;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadJsonText(c.json, "MediationAdSettings.json", asset, errors));
        // Has to stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
    }
}

TEST(AdSettings, AdsFlagNamesRoundTrip) {
    for (const char* name : {"ready", "none", "fail", "early-close", "reward"}) {
        auto mode = ParseAdsMode(name);
        // Stops before the dereference below if the name was not recognised.
        ASSERT_TRUE(mode) << name;
        EXPECT_EQ(Name(*mode), name);
    }
    // Matching is case-sensitive: "reward" parses above, "Reward" does not.
    EXPECT_FALSE(ParseAdsMode("Reward"));
    EXPECT_FALSE(ParseAdsMode(""));
}

TEST(AdSettings, TheListsAreBounded) {
    using FieldBounds::Row;
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<AdSettingsAsset>("MediationAdSettings.json"),
                               FieldBounds::Shipped("MediationAdSettings"),
                               {{"/privacyLinks", 0, 256, Row::List}, {"/desktop/networks", 0, 64, Row::List}});
}
