#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/Preferences.h"
#include "tests/support/ScratchDir.h"

namespace qs {
namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetPersistentDataPath(dir.string());
        Preferences::Reload();
    }
    void TearDown() override { Preferences::Reload(); }
    test::ScratchDir scratch;
    const fs::path dir{scratch.path()};
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndARelaunch) {
    EXPECT_EQ(Preferences::GetInt("volume", 7), 7);
    Preferences::SetInt("volume", 3);
    Preferences::SetFloat("sensitivity", 1.5f);
    Preferences::SetString("name", "Ada");
    Preferences::SetFloat("bad", NAN);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("volume"), 3);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("sensitivity"), 1.5f);
    EXPECT_EQ(Preferences::GetString("name"), "Ada");
    EXPECT_FALSE(Preferences::HasKey("bad"));
    EXPECT_EQ(Preferences::GetInt("name", -1), -1);  // a value of another kind reads as the default
    Preferences::DeleteKey("volume");
    EXPECT_FALSE(Preferences::HasKey("volume"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndTheGameGoesOn) {
    for (const char* text : {"{not json", "[1,2]", ""}) {
        std::ofstream(dir / "prefs.json") << text;
        Preferences::Reload();
        LogCapture log;
        EXPECT_EQ(Preferences::GetInt("volume", 5), 5) << text;
        EXPECT_TRUE(log.Contains("kept as")) << text;
    }
    int aside = 0;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("prefs.json.unreadable") == 0) ++aside;
    EXPECT_EQ(aside, 3);  // never overwritten
    Preferences::SetInt("volume", 2);
    EXPECT_TRUE(Preferences::Save());
}

// A string that is not UTF-8 (a truncated name, bytes from outside) cannot go into JSON as it is; saving must
// not throw, and the other values still reach the file.
TEST_F(PreferencesTest, AStringThatIsNotUtf8IsSavedWithoutCrashing) {
    Preferences::SetInt("volume", 3);
    Preferences::SetString("name", std::string("Ad\xC3", 3));  // cut inside a two-byte character
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("volume"), 3);
    EXPECT_EQ(Preferences::GetString("name").substr(0, 2), "Ad");
}

}  // namespace qs

namespace qs {

// However many keys of a file are spoilt, the log gets one line for it; the good keys are kept.
TEST_F(PreferencesTest, ManyBadKeysAreOneLine) {
    for (const int bad : {1, 3, 100000}) {
        SCOPED_TRACE(bad);
        std::string text = "{\"volume\": 4";
        for (int i = 0; i < bad; ++i) text += ",\"k" + std::to_string(i) + "\": [1]";
        std::ofstream(dir / "prefs.json") << text << "}";
        Preferences::Reload();
        LogCapture log;
        EXPECT_EQ(Preferences::GetInt("volume"), 4);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].message.find("unknown kind"), std::string::npos);
        EXPECT_EQ(log.entries()[0].message.find("more keys") != std::string::npos, bad > 1) << log.entries()[0].message;
    }
}

}  // namespace qs
