/*
 * Checks how JSON text becomes typed records and what is reported when it cannot. The two
 * ReadAsset overloads describe small sample records; ReadJsonText and Resources use them to fill a
 * record and collect one-line problems that name the file, the field and the bad value. The first
 * tests feed text or parsed values straight to the reader. The last ones go through Resources,
 * which adds asset names, a content directory, caching and limits on the file itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/resources/Resources.h"
#include "tests/support/OddFiles.h"
#include "tests/support/ScratchContentDir.h"

namespace qs {
using test::MakeOddFile;
using test::OddFile;
using test::OddFiles;
using test::ScratchDir;
namespace {
enum class Kind { A, B };
struct Shot {
    float time = 0;
    int angle = 0;
};
struct Level {
    std::string name;
    Kind kind = Kind::A;
    Vec3 offset{0};
    Color tint;
    std::vector<Shot> shots;
    // Starts as true, so a document without the field can show that the default survives.
    bool flag = true;
};
// A failed field does not end the function: the next one is still read, and ok() gives the verdict
// at the end.
bool ReadAsset(JsonReader& r, Shot& s) {
    r.Required("time", s.time);
    r.Required("angle", s.angle);
    return r.ok();
}
// Fields are read in this order, which decides which problem comes first in the list. The shots
// are read one by one through the overload above, so their problems carry an index, as in
// "shots[0].angle".
bool ReadAsset(JsonReader& r, Level& l) {
    r.Required("name", l.name);
    r.Enum("kind", l.kind, {{"A", Kind::A}, {"B", Kind::B}});
    r.Optional("offset", l.offset);
    r.Optional("tint", l.tint);
    r.Required("shots", l.shots);
    r.Optional("flag", l.flag);
    return r.ok();
}
}  // namespace

TEST(JsonReader, ReadsRecordsWithDefaults) {
    Level l;
    std::vector<std::string> errors;
    ASSERT_TRUE(ReadJsonText(R"({"name":"x","kind":"B","tint":"#ff000080","shots":[{"time":1.5,"angle":30}]})",
                             "L.json", l, errors));
    EXPECT_EQ(l.kind, Kind::B);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_FLOAT_EQ(l.tint.a, 128 / 255.f);
    ASSERT_EQ(l.shots.size(), 1u);
    EXPECT_EQ(l.shots[0].angle, 30);
    EXPECT_TRUE(l.flag);
}

TEST(JsonReader, ErrorsNameFileFieldAndValue) {
    struct Case {
        const char* json;
        // A part of the first problem line, not the whole of it.
        const char* expected;
    };
    const Case cases[] = {
        {R"({"kind":"A","shots":[]})", "L.json: field \"name\" (missing)"},
        {R"({"name":"x","kind":"C","shots":[]})", "field \"kind\": bad value \"C\" (expected one of A, B)"},
        {R"({"name":"x","kind":"A","shots":[{"time":1,"angle":"abc"}]})",
         "field \"shots[0].angle\": bad value \"abc\""},
        {R"({"name":"x","kind":"A","shots":[{"time":1,"angle":2.5}]})",
         "field \"shots[0].angle\": bad value 2.5 (expected a whole number)"},
        {R"({"name":"x","kind":"A","shots":[],"offset":[1,2]})", "field \"offset\": bad value [1,2]"},
        {R"({"name":"x","kind":"A","shots":{}})", "field \"shots\": bad value {} (expected a list)"},
        {R"({"name":"x",)", "L.json: not valid JSON"},
    };
    for (auto& c : cases) {
        Level l;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadJsonText(c.json, "L.json", l, errors)) << c.json;
        // Stops here when the list is empty, since the next line reads its first entry.
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

// Numbers that JSON holds but our types cannot are errors, not silently wrapped or infinite values.
TEST(JsonReaderRange, OutOfRangeNumbersAreRejected) {
    struct Case {
        const char* text;
        bool asInt;  // else as float
    };
    // The whole numbers are 2^64 - 1 and 2^63, the second just one past the largest int64. The
    // largest float is about 3.4e38, so -1e39 is already too big.
    const Case cases[] = {
        {"18446744073709551615", true},  // wraps to -1 through int64
        {"9223372036854775808", true},
        {"1e300", false},  // finite as a double, infinite as a float
        {"-1e39", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json j = Json::parse(c.text);
        std::vector<std::string> errors;
        JsonReader r(j, "N.json", "n", &errors);
        if (c.asInt) {
            // A value other than zero, so the test can tell that a refused read leaves the target
            // untouched.
            int out = 7;
            EXPECT_FALSE(JsonReader::Read(r, out));
            EXPECT_EQ(out, 7);
        } else {
            float out = 7;
            EXPECT_FALSE(JsonReader::Read(r, out));
            EXPECT_EQ(out, 7.f);
        }
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST(JsonReaderRange, VectorsRejectComponentsBeyondFloat) {
    Json j = Json::parse("[1, 1e300, 0]");
    std::vector<std::string> errors;
    JsonReader r(j, "N.json", "v", &errors);
    Vec3 v{0};
    // One bad component refuses the whole vector, with a single problem for the field.
    EXPECT_FALSE(JsonReader::Read(r, v));
    EXPECT_EQ(errors.size(), 1u);
}

// Nesting far deeper than any record is refused with the one-line error before anything walks it, wherever the
// text comes from: an asset, a script, a value inside a record.
TEST(JsonReader, DeepNestingIsRefusedWithOneError) {
    const std::string deep(100000, '[');
    // The nesting stands at the root, inside a field of a record, and in a text that is never
    // closed. The last one must also give the depth error, so depth is noticed before the missing
    // brackets are.
    const std::string texts[] = {
        deep + std::string(100000, ']'), R"({"name":"x","kind":"A","shots":)" + deep + std::string(100000, ']') + "}",
        deep,  // unterminated as well
    };
    for (const std::string& text : texts) {
        Level l;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadJsonText(text, "L.json", l, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "L.json: not valid JSON (nested more than 64 deep)");
    }
    // Ordinary nesting still passes, and a list may stand at the root.
    std::vector<Shot> shots;
    std::vector<std::string> errors;
    EXPECT_TRUE(ReadJsonText(R"([{"time": 1, "angle": 2}])", "S.json", shots, errors));
}

// The message shows the start of a bad value and formats nothing more of it, however large or deep it is.
TEST(JsonReader, ABadValueIsShownByItsStartOnly) {
    Json deep = Json::array();
    // Each round moves the value built so far into a new array. Copying it instead would walk the
    // whole depth every time.
    for (int i = 0; i < 200000; ++i) deep = Json::array({std::move(deep)});
    Json wide = Json::object();
    for (int i = 0; i < 50000; ++i) wide["k" + std::to_string(i)] = std::string(100, 'v');
    // Pointers, so that neither of the huge values is copied.
    for (const Json* value : {&deep, &wide}) {
        std::vector<std::string> errors;
        JsonReader r(*value, "B.json", "v", &errors);
        r.Fail("expected a number");
        ASSERT_EQ(errors.size(), 1u);
        // The limit covers the whole line, including file, field and reason; the reason must still
        // follow the shortened value.
        EXPECT_LT(errors[0].size(), 160u) << errors[0];
        EXPECT_NE(errors[0].find("..."), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("(expected a number)"), std::string::npos) << errors[0];
    }
}

TEST(Resources, LoadCachesAndReportsBrokenAssetsOnce) {
    test::ScratchContentDir content;
    content.Write("Good.json", R"({"name":"g","kind":"A","shots":[]})");
    content.Write("Bad.json", R"({"name":"b","kind":"Z","shots":[]})");
    LogCapture log;
    const Level* good = Resources::Load<Level>("Good");
    ASSERT_NE(good, nullptr);
    // The same pointer comes back, so the record belongs to the cache and not to the caller.
    EXPECT_EQ(good, Resources::Load<Level>("Good"));
    EXPECT_EQ(Resources::Load<Level>("Bad"), nullptr);
    // The failure is remembered as well: two loads leave one line in the log.
    EXPECT_EQ(Resources::Load<Level>("Bad"), nullptr);
    EXPECT_EQ(log.Count("Bad.json: field \"kind\""), 1);
    EXPECT_EQ(Resources::Load<Level>("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("cannot read the asset \"Missing\""));
}

// Names come from files too (a level pack names its tables): only plain names joined by '/' are assets.
TEST(Resources, OnlyAssetNamesAreRead) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "sub/Good.json") << R"({"name":"g","kind":"A","shots":[]})";
    // This file exists and is valid, so "../Outside" can only fail because of its name and not
    // because nothing is there.
    std::ofstream(dir / "Outside.json") << R"({"name":"o","kind":"A","shots":[]})";
    // The content directory is shared by the whole program, so the old one is kept and put back at
    // the end.
    const std::string original = Resources::ContentDir();
    Resources::SetContentDir(dir / "sub");
    struct Case {
        const char* name;
        const char* error;  // empty: it loads
    };
    const Case cases[] = {
        {"Good", ""},
        {"../Outside", "\"../Outside\" is not an asset name"},
        {"/etc/passwd", "is not an asset name"},
        {"sub//Good", "is not an asset name"},
        {"", "is not an asset name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level l;
        std::vector<std::string> errors;
        const bool loaded = Resources::LoadInto(c.name, l, errors);
        // An empty error text marks the case that has to load.
        EXPECT_EQ(loaded, !*c.error);
        if (*c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        }
    }
    // An asset name may contain '/' between plain names, but a plain name may not, and ".." is not
    // one either.
    EXPECT_TRUE(Resources::IsAssetName("characters/Rig"));
    EXPECT_FALSE(Resources::IsPlainName("characters/Rig"));
    EXPECT_FALSE(Resources::IsPlainName(".."));
    Resources::SetContentDir(original);
}

// An asset is read like every outside file: a regular file of bounded size, else one error with the reason.
TEST(Resources, AnAssetThatIsNotABoundedRegularFileIsOneError) {
    test::ScratchContentDir content;
    for (const OddFile& odd : OddFiles) {
        SCOPED_TRACE(odd.name);
        // The index comes from the entry's address in the table, so the loop variable has to be a
        // reference; a copy would lie outside the array.
        const std::string name = "Odd" + std::to_string(&odd - OddFiles);
        // The odd file is put exactly where the loader will look, and is made with the loader's
        // own size limit.
        ASSERT_TRUE(MakeOddFile(odd, Resources::PathOf(name), Resources::MaxTextFileSize));
        Level l;
        std::vector<std::string> errors;
        EXPECT_FALSE(Resources::LoadInto(name, l, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(odd.error), std::string::npos) << errors[0];
    }
}

}  // namespace qs
