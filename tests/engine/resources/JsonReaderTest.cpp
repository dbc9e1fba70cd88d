#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resources/Resources.h"

namespace qs {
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
    bool flag = true;
};
bool ReadAsset(JsonReader& r, Shot& s) {
    r.Required("time", s.time);
    r.Required("angle", s.angle);
    return r.ok();
}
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
    ASSERT_TRUE(ReadJsonText(R"({"name":"x","kind":"B","tint":"#ff000080","shots":[{"time":1.5,"angle":30}]})", "L.json", l, errors));
    EXPECT_EQ(l.kind, Kind::B);
    EXPECT_FLOAT_EQ(l.tint.a, 128 / 255.f);
    ASSERT_EQ(l.shots.size(), 1u);
    EXPECT_EQ(l.shots[0].angle, 30);
    EXPECT_TRUE(l.flag);
}

TEST(JsonReader, ErrorsNameFileFieldAndValue) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"kind":"A","shots":[]})", "L.json: field \"name\" (missing)"},
        {R"({"name":"x","kind":"C","shots":[]})", "field \"kind\": bad value \"C\" (expected one of A, B)"},
        {R"({"name":"x","kind":"A","shots":[{"time":1,"angle":"abc"}]})", "field \"shots[0].angle\": bad value \"abc\""},
        {R"({"name":"x","kind":"A","shots":[{"time":1,"angle":2.5}]})", "field \"shots[0].angle\": bad value 2.5 (expected a whole number)"},
        {R"({"name":"x","kind":"A","shots":[],"offset":[1,2]})", "field \"offset\": bad value [1,2]"},
        {R"({"name":"x","kind":"A","shots":{}})", "field \"shots\": bad value {} (expected a list)"},
        {R"({"name":"x",)", "L.json: not valid JSON"},
    };
    for (auto& c : cases) {
        Level l;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadJsonText(c.json, "L.json", l, errors)) << c.json;
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST(Resources, LoadCachesAndReportsBrokenAssetsOnce) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qs_res_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Good.json") << R"({"name":"g","kind":"A","shots":[]})";
    std::ofstream(dir / "Bad.json") << R"({"name":"b","kind":"Z","shots":[]})";
    Resources::SetContentDir(dir.string());
    LogCapture log;
    const Level* good = Resources::Load<Level>("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good, Resources::Load<Level>("Good"));
    EXPECT_EQ(Resources::Load<Level>("Bad"), nullptr);
    EXPECT_EQ(Resources::Load<Level>("Bad"), nullptr);
    EXPECT_EQ(log.Count("Bad.json: field \"kind\""), 1);
    EXPECT_EQ(Resources::Load<Level>("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("cannot read the asset \"Missing\""));
    fs::remove_all(dir);
}

}  // namespace qs
