// Skin looks: the shipped file covers every skin, and a broken file is reported with its file, field and value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/resources/Resources.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterProportions.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/SkinType.h"
#include "tests/support/ScratchDir.h"
#include "tests/engine/resources/FieldBounds.h"

using namespace qs;

namespace {

// Looks and rig data are kept in static stores filled from the current content directory, so they
// outlive a test. The fixture points that directory at the source tree's content and resets both
// stores before and after each test, which keeps a test that loads broken content from affecting
// its neighbours.
class CharacterLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the override below, because TearDown has no other record of the previous
        // directory.
        original = Resources::ContentDir();
        Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
        CharacterLooks::Reset();
        CharacterRigData::Reset();
    }
    // Some tests finish with the content directory still set to their scratch directory. It is put
    // back here, before the fixture's members, the scratch directory among them, are destroyed.
    void TearDown() override {
        Resources::SetContentDir(original);
        CharacterLooks::Reset();
        CharacterRigData::Reset();
    }
    // A scratch content directory holding characters/<name>.json.
    std::string ContentWith(const std::string& name, const std::string& text) {
        // Emplacing destroys the scratch directory of an earlier call, so a path returned before
        // is no longer valid after a second call in the same test.
        scratch.emplace();
        scratch->Write("characters/" + name + ".json", text);
        return scratch->path();
    }
    std::string original;
    std::optional<test::ScratchDir> scratch;
};

// One look with every required field; tests break one field at a time.
std::string LookWith(const std::string& extra, const std::string& name = "Ninja") {
    // The extra fields go last, after a comma: extra "legs": "Kilt" ends the object with
    // "hairStyle": "Short", "legs": "Kilt"}. An extra that repeats a field already here puts the
    // key in twice, and the Dreadlocks case below relies on the later value being the one read.
    return R"({"name": ")" + name +
           R"(", "skin": "#f0c29c", "hair": "#141418", "shirt": "#22222a", "trousers": "#22222a", "shoes": "#141418",
              "hairStyle": "Short")" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

}  // namespace

TEST_F(CharacterLookTest, TheShippedLooksCoverEverySkinAndOnlyGoldmanIsEnemyOnly) {
    LogCapture log;
    const CharacterLookSet& set = CharacterLooks::All();
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
    for (auto& [name, type] : SkinTypeExtensions::Names()) {
        // Find gives null for an unknown name, whereas Get makes up a plain look, so only Find can
        // show that a skin is not covered.
        const CharacterLook* look = set.Find(name);
        ASSERT_NE(look, nullptr) << name;
        EXPECT_EQ(look->player, type != SkinType::Goldman) << name;
    }
    // Besides them, looks of their own are enemies' only: the enemies' starting look is one.
    size_t own = 0;
    for (const CharacterLook& look : set.looks) {
        if (SkinTypeExtensions::FromName(look.name)) continue;
        ++own;
        EXPECT_FALSE(look.player) << look.name;
    }
    // Each skin was found above and the other looks were counted, so the sum matches only if no
    // skin has two looks; a second Ninja would make the set one larger than the sum.
    EXPECT_EQ(set.looks.size(), SkinTypeExtensions::Names().size() + own);
    EXPECT_TRUE(set.Find("Henchman"));
}

TEST_F(CharacterLookTest, ALookUnderANameThatIsNoSkinsMustBeAnEnemysOnly) {
    // A player look under an unknown name is a typo (the broken-look cases above); an enemy look of its own is
    // one a catalogue record may name.
    CharacterLookSet set;
    std::vector<std::string> errors;
    EXPECT_TRUE(ReadJsonText(R"({"looks": [)" + LookWith(R"("player": false)", "Pirate") + "]}", "f.json", set, errors))
        << (errors.empty() ? "" : errors.front());
    ASSERT_NE(set.Find("Pirate"), nullptr);
    EXPECT_FALSE(set.Find("Pirate")->player);
}

TEST_F(CharacterLookTest, TheShippedLooksDifferFromEachOther) {
    // Two skins with the same colours, cut, hair and accessories would be the same character.
    auto signature = [](const CharacterLook& l) {
        // Colours are compared in whole steps of 1/255, so smaller differences do not count. The
        // jacket's cut and an accessory's colour or value are left out, so two looks that differ
        // only there get the same signature and fail the test.
        std::string s;
        for (const Color& c : {l.skin, l.hair, l.shirt, l.trousers, l.shoes, l.jacket})
            s += std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) + "," +
                 std::to_string(int(c.b * 255)) + ";";
        s += std::to_string(int(l.hairStyle)) + std::to_string(int(l.sleeves)) + std::to_string(int(l.legs));
        for (auto& a : l.accessories) s += "+" + std::string(AccessoryName(a.type));
        return s;
    };
    std::set<std::string> seen;
    // insert reports false when the signature is already in the set, so the look named in a
    // failure is the later one of the pair.
    for (auto& look : CharacterLooks::All().looks) EXPECT_TRUE(seen.insert(signature(look)).second) << look.name;
    // And the accessories of the brief's examples are where they belong.
    auto has = [](const char* skin, AccessoryType a) { return CharacterLooks::Get(skin).Has(a); };
    EXPECT_TRUE(has("Astronaut", AccessoryType::SpaceHelmet));
    EXPECT_TRUE(has("Mummy", AccessoryType::Bandage));
    EXPECT_TRUE(has("Ninja", AccessoryType::NinjaHood));
    EXPECT_TRUE(has("Cook", AccessoryType::ChefHat));
    EXPECT_TRUE(has("Cop", AccessoryType::PoliceCap));
    EXPECT_TRUE(has("FBI", AccessoryType::Sunglasses));
    EXPECT_TRUE(has("Gangster", AccessoryType::Sunglasses));
    EXPECT_TRUE(has("Streamer", AccessoryType::Headphones));
    EXPECT_TRUE(has("Doktor", AccessoryType::Glasses));
    EXPECT_TRUE(has("Wisenheimer", AccessoryType::Glasses));
    EXPECT_EQ(CharacterLooks::Get("Girl").hairStyle, HairStyle::Pigtails);
    EXPECT_EQ(CharacterLooks::Get("Cheerleader").hairStyle, HairStyle::Pigtails);
}

TEST_F(CharacterLookTest, ABrokenLookNamesTheFileTheFieldAndTheValue) {
    struct Case {
        std::string text;
        std::string field;
        std::string value;
    };
    // Each text becomes the only element of "looks", hence index 0 in the paths. A jacket colour
    // without a cut and a cut without a colour are both refused, and both are reported on the
    // jacket field. Of two equal accessories the second is blamed, at index 1. An empty value
    // stands for a field that is absent, so there is no value to look for.
    const Case cases[] = {
        {LookWith(R"("eyes": "#12345")"), "looks[0].eyes", "\"#12345\""},
        {LookWith(R"("hairStyle": "Dreadlocks")"), "looks[0].hairStyle", "\"Dreadlocks\""},
        {LookWith(R"("sleeves": "Puffy")"), "looks[0].sleeves", "\"Puffy\""},
        {LookWith(R"("accessories": [{"type": "Monocle"}])"), "looks[0].accessories[0].type", "\"Monocle\""},
        {LookWith(R"("accessories": [{"type": "Cap"}, {"type": "Cap"}])"), "looks[0].accessories[1].type", "\"Cap\""},
        {LookWith(R"("accessories": [{"type": "Number", "value": 150}])"), "looks[0].accessories[0].value", "150"},
        {LookWith(R"("jacket": "#ffffff")"), "looks[0].jacket", "\"#ffffff\""},
        {LookWith(R"("jacketCut": "Long")"), "looks[0].jacket", ""},
        {LookWith("", "Pirate"), "looks[0].name", "\"Pirate\""},
        {R"({"name": "Ninja", "hair": "#000000", "shirt": "#000000", "trousers": "#000000", "shoes": "#000000",
            "hairStyle": "None"})",
         "looks[0].skin", ""},
    };
    for (const Case& c : cases) {
        CharacterLookSet set;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadJsonText(R"({"looks": [)" + c.text + "]}", "characters/SkinLooks.json", set, errors))
            << c.field;
        ASSERT_FALSE(errors.empty()) << c.field;
        // Only the first error is examined, so the broken field has to be reported ahead of
        // anything that follows from it.
        const std::string& e = errors.front();
        EXPECT_NE(e.find("characters/SkinLooks.json"), std::string::npos) << e;
        // The quotes make the path match whole: "looks[0].jacket" is not satisfied by an error
        // about looks[0].jacketCut.
        EXPECT_NE(e.find("\"" + c.field + "\""), std::string::npos) << e;
        if (!c.value.empty()) {
            EXPECT_NE(e.find(c.value), std::string::npos) << e;
        }
    }
}

TEST_F(CharacterLookTest, TwoLooksOfOneSkinAreRejected) {
    CharacterLookSet set;
    std::vector<std::string> errors;
    EXPECT_FALSE(ReadJsonText("{\"looks\": [" + LookWith("") + "," + LookWith("") + "]}", "f.json", set, errors));
    // The duplicate gives exactly one error, placed on the later look's name; the first look stays
    // unblamed.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"looks[1].name\""), std::string::npos) << errors[0];
}

TEST_F(CharacterLookTest, ABrokenShippedFileIsLoggedAndModelsFallBackToAPlainLook) {
    // The directory has to change before the reset, so that the next call to All reads the scratch
    // file.
    Resources::SetContentDir(ContentWith("SkinLooks", "{\"looks\": [" + LookWith(R"("legs": "Kilt")") + "]}"));
    CharacterLooks::Reset();
    LogCapture log;
    // One bad field discards the whole set, not just the look that holds it.
    EXPECT_TRUE(CharacterLooks::All().looks.empty());
    EXPECT_TRUE(log.Contains("looks[0].legs")) << (log.entries().empty() ? "" : log.entries()[0].message);
    EXPECT_TRUE(log.Contains("\"Kilt\""));
    // Asking for a look that is not there warns once and gives a plain look of that name.
    const CharacterLook& a = CharacterLooks::Get("Ninja");
    const CharacterLook& b = CharacterLooks::Get("Ninja");
    // The same address twice shows that the plain look is stored on the first request, which is
    // also why the warning appears once and not per call.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.name, "Ninja");
    EXPECT_EQ(log.Count("No character look named \"Ninja\""), 1);
    // The catalogue's templates still build characters.
    Engine engine;
    // Two templates are registered for each skin, and the count comes from the skin names, so it
    // holds even with no looks loaded.
    EXPECT_EQ(RegisterCharacterTemplates(), int(SkinTypeExtensions::Names().size()) * 2);
    GameObject* model = Instantiate(Template::Find("PlayerSkin/Ninja"));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetComponent<CharacterRig>(), nullptr);
    EXPECT_EQ(model->GetComponent<CharacterRig>()->look, "Ninja");
    // Goldman's shipped look is for enemies only, yet a player template is registered under that
    // name too.
    EXPECT_NE(Instantiate(Template::Find("PlayerSkin/Goldman")), nullptr);
    // TearDown restores the directory and the looks but not the templates, so they are registered
    // again here once the shipped looks can be read.
    Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
    CharacterLooks::Reset();
    RegisterCharacterTemplates();
}

TEST_F(CharacterLookTest, ValidLooksKeepTheirDefaultsAndReadEveryField) {
    CharacterLookSet set;
    std::vector<std::string> errors;
    // The jacket's colour and cut are given together because either one alone is refused.
    ASSERT_TRUE(ReadJsonText("{\"looks\": [" +
                                 LookWith(R"("jacketCut": "Long", "jacket": [1, 0, 0], "legs": "Skirt", "player": false,
                                             "accessories": [{"type": "Number", "color": "#ffffff", "value": 42}])") +
                                 "]}",
                             "f.json", set, errors))
        << errors.front();
    const CharacterLook& l = set.looks[0];
    EXPECT_EQ(l.jacketCut, JacketCut::Long);
    // A colour may be a list as well as a hex string; with three numbers the alpha becomes 1.
    EXPECT_EQ(l.jacket, Color(1, 0, 0, 1));
    EXPECT_EQ(l.legs, LegCut::Skirt);
    EXPECT_EQ(l.sleeves, SleeveCut::Short);  // the default cut
    EXPECT_FALSE(l.player);
    ASSERT_EQ(l.accessories.size(), 1u);
    EXPECT_EQ(l.accessories[0].value, 42);
    EXPECT_EQ(l.Hands(), l.skin);  // no gloves: bare hands
}

TEST_F(CharacterLookTest, RigProportionsAreCheckedAndBrokenOnesFallBackToTheDefaults) {
    LogCapture log;
    const CharacterProportions& shipped = CharacterRigData::Get();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_GT(shipped.Height(), 1.5f);
    EXPECT_GE(shipped.HipJointDrop(), 0.f);

    // This file has one bad field and lacks all the others, so a single load shows both kinds of
    // error. The shipped reference was obtained before the reset below and is not read after it.
    Resources::SetContentDir(ContentWith("Rig", R"({"hipHeight": -1})"));
    CharacterRigData::Reset();
    const CharacterProportions& fallback = CharacterRigData::Get();
    EXPECT_TRUE(log.Contains("characters/Rig.json: field \"hipHeight\": bad value -1"));
    EXPECT_TRUE(log.Contains("\"thighLength\""));  // missing fields are named too
    // The rejected -1 must not survive in the result: the height equals that of a
    // default-constructed set of proportions.
    EXPECT_FLOAT_EQ(fallback.hipHeight, CharacterProportions{}.hipHeight);
}

TEST(CharacterContentBounds, TheRigsLengthsAndTheLooksListsAreBounded) {
    using FieldBounds::Row;
    // Paths here are slash-separated, with a number picking an element, so /headSize/1 is the
    // second of three sizes. Lengths and sizes must be above zero, while an offset's component may
    // be negative, down to -10.
    FieldBounds::ExpectBounded(
        FieldBounds::ReaderOf<CharacterProportions>("characters/Rig.json"), FieldBounds::Shipped("characters/Rig"),
        {{"/armWidth", 0, 10, Row::Number, "expected a positive length of at most 10", 0.001},
         {"/headSize/1", 0, 10, Row::Component, "expected three positive sizes of at most 10", 0.26},
         {"/muzzleOffset/2", -10, 10, Row::Component}});
    // Both lists refuse duplicates, as the tests above show, so they are filled with distinct
    // elements; repeated ones would be rejected for that reason and say nothing about the limit on
    // the count.
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<CharacterLookSet>("characters/SkinLooks.json"),
                               FieldBounds::Shipped("characters/SkinLooks"),
                               {{"/looks/0/accessories", 0, CharacterLook::MaxAccessories, Row::ListOfDistinct},
                                {"/looks", 0, CharacterLookSet::MaxLooks, Row::ListOfDistinct}});
}
