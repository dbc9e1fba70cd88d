// The skin catalogues: lookups, the shipped player and enemy catalogues, and broken assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "tests/support/ScratchDir.h"
#include "tests/engine/resources/FieldBounds.h"

using namespace qs;

namespace {

// Tests skin tables in three forms: a SkinMaster filled by hand, the PlayerSkinMaster and
// EnemySkinMaster facades over Resources, and the JSON catalogues in the content directory. The
// facades keep the table they loaded, so a test that changes the directory or provides another
// asset must do so before their first use or call Reset afterwards. The content directory and both
// facades are shared state, which the fixture sets up before each of its tests and puts back after
// it.
SkinData Row(SkinType type, const char* tmpl, int32_t price = 0) { return SkinData{type, tmpl, "", "", price}; }

class SkinMasterTest : public ::testing::Test {
protected:
    // Both facades are reset after the directory is set, so their next use loads from the source
    // tree and not from what an earlier test left.
    void SetUp() override {
        original = Resources::ContentDir();
        Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
        PlayerSkinMaster::Reset();
        EnemySkinMaster::Reset();
    }
    void TearDown() override {
        Resources::SetContentDir(original);
        PlayerSkinMaster::Reset();
        EnemySkinMaster::Reset();
    }
    // A scratch content directory holding one asset.
    std::string ContentWith(const std::string& name, const std::string& text) {
        // Replaces the ScratchDir of an earlier call, so the directory holds this asset alone. A
        // path returned before belongs to the replaced object and should not be used again.
        scratch.emplace();
        scratch->Write(name + ".json", text);
        return scratch->path();
    }
    std::string original;
    // Optional because only the broken-catalogue test needs a directory; the other tests create
    // none.
    std::optional<test::ScratchDir> scratch;
};

}  // namespace

TEST_F(SkinMasterTest, GetGivesTheFirstRecordOfATypeOrNone) {
    SkinMaster master;
    // Ninja stands at index 1 and again at index 3, so the lookup has to stop at "first", while
    // All still lists both.
    master.data = {Row(SkinType::Default, "A"), Row(SkinType::Ninja, "first"), Row(SkinType::Cop, "C"),
                   Row(SkinType::Ninja, "second")};
    ASSERT_NE(master.Get(SkinType::Ninja), nullptr);
    EXPECT_EQ(master.Get(SkinType::Ninja)->Template, "first");
    EXPECT_EQ(master.Get(SkinType::Cop)->Template, "C");
    EXPECT_EQ(master.Get(SkinType::Goldman), nullptr);
    EXPECT_EQ(master.Get(SkinType(42)), nullptr);
    EXPECT_EQ(SkinMaster{}.Get(SkinType::Default), nullptr);
    EXPECT_EQ(master.All().size(), 4u);
    EXPECT_EQ(master.All()[3].Template, "second");  // the array order is kept
}

TEST_F(SkinMasterTest, TheFacadesLoadTheirOwnAssetOnceAndKeepIt) {
    auto player = std::make_shared<SkinMaster>();
    player->data = {Row(SkinType::Default, "PlayerSkin/Default"), Row(SkinType::Maid, "PlayerSkin/Maid")};
    // The two tables differ on purpose: Maid is only in the player's and Goldman only in the
    // enemies', so a facade reading the other's asset would fail the lookups below.
    Resources::Provide<SkinMaster>("PlayerSkinMaster", player);
    auto enemy = std::make_shared<SkinMaster>();
    enemy->data = {Row(SkinType::Goldman, "EnemySkin/Goldman", -1)};
    Resources::Provide<SkinMaster>("EnemySkinMaster", enemy);

    EXPECT_EQ(PlayerSkinMaster::Get(SkinType::Maid)->Template, "PlayerSkin/Maid");
    EXPECT_EQ(PlayerSkinMaster::Get(SkinType::Goldman), nullptr);
    EXPECT_EQ(EnemySkinMaster::Get(SkinType::Goldman)->CoinPrice, -1);
    EXPECT_EQ(EnemySkinMaster::Get(SkinType::Maid), nullptr);

    // Kept for the run: a later change of the resource store is not seen until Reset.
    Resources::ClearCache();
    EXPECT_EQ(PlayerSkinMaster::All().size(), 2u);
    PlayerSkinMaster::Reset();
    // ClearCache has dropped the provided table of 2, so the load after Reset comes from the
    // content directory and finds 21.
    EXPECT_EQ(PlayerSkinMaster::All().size(), 21u);  // the shipped catalogue
}

TEST_F(SkinMasterTest, TheShippedCataloguesHoldEverySkinOnceWithItsModelPicturesAndPrice) {
    for (bool player : {true, false}) {
        SCOPED_TRACE(player ? "PlayerSkinMaster" : "EnemySkinMaster");
        std::span<const SkinData> all = player ? PlayerSkinMaster::All() : EnemySkinMaster::All();
        const std::string prefix = player ? "PlayerSkin/" : "EnemySkin/";
        std::set<SkinType> types;
        int coin = 0, video = 0;
        for (const SkinData& s : all) {
            const std::string name(SkinTypeExtensions::Name(s.Type));
            // The second member of insert's result is false when the type was already in the set,
            // which is how a duplicate shows.
            EXPECT_TRUE(types.insert(s.Type).second) << name << " twice";
            // The enemies start in a look of their own, so they never dress as the player starts.
            const std::string look = !player && s.Type == SkinType::Default ? "Henchman" : name;
            // The enemies' Default must therefore use "EnemySkin/Henchman" and
            // "Thumbnail/Henchman", while the player's Default uses "PlayerSkin/Default" and
            // "Thumbnail/Default".
            EXPECT_EQ(s.Template, prefix + look);
            EXPECT_EQ(s.Thumbnail, "Thumbnail/" + look);
            EXPECT_EQ(s.Thumbnail_All, "ThumbnailAll/" + look);
            // Default and Goldman are handled first because they belong to neither tally. Default
            // costs 0 and would raise video to 11, and Goldman's negative price would fail the
            // zero check of the last branch.
            if (s.Type == SkinType::Default) {
                EXPECT_EQ(s.CoinPrice, 0);
            } else if (s.Type == SkinType::Goldman) {
                EXPECT_LT(s.CoinPrice, 0) << "the coin thrower's look is never sold nor drawn";
            } else if (s.CoinPrice > 0) {
                ++coin;
                EXPECT_GE(s.CoinPrice, 1000) << name;
                EXPECT_LE(s.CoinPrice, 3000) << name;
            } else {
                EXPECT_EQ(s.CoinPrice, 0) << name;
                ++video;
            }
        }
        // Every declared skin: Default and the twenty, plus Goldman for the enemies only.
        EXPECT_EQ(types.size(), player ? 21u : 22u);
        EXPECT_EQ(types.count(SkinType::Goldman), player ? 0u : 1u);
        // Together with the set's size this fixes its exact content: 21 types with 0 to 20 each
        // present leave no room for another, and the enemies' 22nd is Goldman.
        for (int v = 0; v <= 20; ++v) EXPECT_EQ(types.count(SkinType(v)), 1u) << v;
        EXPECT_EQ(all.front().Type, SkinType::Default);
        // The tallies add up with the rest: 10 for coins, 10 at price 0 and Default make the
        // player's 21.
        EXPECT_EQ(coin, 10);
        EXPECT_EQ(video, 10);
    }
}

TEST_F(SkinMasterTest, ABrokenCatalogueIsLoggedWithFileFieldAndValueAndGivesNoSkins) {
    struct Case {
        const char* text;
        const char* fragment;  // what the message must name
    };
    // In order: an unknown type name, a missing field, text where a number belongs, a missing
    // top-level array and JSON that breaks off. The first three must be reported with the record's
    // index, as in "data[0].Type".
    const Case cases[] = {
        {R"({"data": [{"Type": "Robot", "Template": "t", "Thumbnail": "", "Thumbnail_All": "", "CoinPrice": 0}]})",
         "data[0].Type"},
        {R"({"data": [{"Type": "Ninja", "Thumbnail": "", "Thumbnail_All": "", "CoinPrice": 0}]})", "data[0].Template"},
        {R"({"data": [{"Type": "Ninja", "Template": "t", "Thumbnail": "", "Thumbnail_All": "", "CoinPrice": "cheap"}]})",
         "data[0].CoinPrice"},
        {R"({"skins": []})", "data"},
        {R"({"data": [)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        Resources::SetContentDir(ContentWith("PlayerSkinMaster", c.text));
        // Without this the facade would keep the table of the case before and never read the new
        // file.
        PlayerSkinMaster::Reset();
        // The capture starts before All, because that first call after Reset is the one that loads
        // and logs.
        LogCapture log;
        EXPECT_TRUE(PlayerSkinMaster::All().empty()) << c.text;
        EXPECT_EQ(PlayerSkinMaster::Get(SkinType::Ninja), nullptr);
        EXPECT_TRUE(log.Contains("PlayerSkinMaster.json")) << c.text;
        EXPECT_TRUE(log.Contains(c.fragment)) << c.text;
    }
}

// The 22 names are the values 0 to 20 and Goldman at 999, so 21 is the first number without a name
// and gives an empty one. Lookup by name is case-sensitive, and each listed name must lead back to
// its own value.
TEST(SkinTypeTest, NamesAndValuesMatch) {
    EXPECT_EQ(SkinTypeExtensions::Names().size(), 22u);
    EXPECT_EQ(SkinTypeExtensions::Name(SkinType::Cheerleader), "Cheerleader");
    EXPECT_EQ(int(SkinType::Cheerleader), 5);
    EXPECT_EQ(int(SkinType::Goldman), 999);
    EXPECT_EQ(SkinTypeExtensions::FromName("Doktor"), SkinType::Doktor);
    EXPECT_EQ(SkinTypeExtensions::FromName("doktor"), std::nullopt);
    EXPECT_EQ(SkinTypeExtensions::Name(SkinType(21)), "");
    for (auto& [name, value] : SkinTypeExtensions::Names()) EXPECT_EQ(SkinTypeExtensions::FromName(name), value);
}

TEST(SkinMasterBounds, PricesAndTheTableLengthAreBounded) {
    using FieldBounds::Row;
    for (const char* name : {"PlayerSkinMaster", "EnemySkinMaster"}) {
        SCOPED_TRACE(name);
        // Both catalogues go through the same reader type and share these limits. As -1 is the
        // lowest price allowed, it is the only negative one a record such as Goldman's can carry.
        FieldBounds::ExpectBounded(FieldBounds::ReaderOf<SkinMaster>(std::string(name) + ".json"),
                                   FieldBounds::Shipped(name),
                                   {{"/data/1/CoinPrice", -1, SkinData::MaxCoinPrice, Row::Whole},
                                    {"/data", 0, SkinMaster::MaxRows, Row::List}});
    }
}
