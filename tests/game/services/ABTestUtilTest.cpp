/*
 * Checks the A/B test settings through the three ways a value gets into them: built-in defaults,
 * typed overrides set in code, and remote text that has to be converted. The settings are static
 * and shared by the whole process, so the fixture puts the defaults back around each test. A write
 * reports by its return value whether it was stored, the getters show the result, and a LogCapture
 * opened just before the write collects the messages it caused.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/services/ABTestUtil.h"

namespace qs {

class ABTestUtilTest : public ::testing::Test {
protected:
    // Reset on both sides: before, so a value left by another suite cannot disturb the defaults
    // checked here, and after, so nothing set here reaches a later suite.
    void SetUp() override { ABTestUtil::ResetToDefaults(); }
    void TearDown() override { ABTestUtil::ResetToDefaults(); }
};

TEST_F(ABTestUtilTest, DefaultsWithNoRemoteValues) {
    EXPECT_EQ(ABTestUtil::ABPattern(), "");
    EXPECT_EQ(ABTestUtil::Shield(), 1);    // shield offered
    EXPECT_EQ(ABTestUtil::BestMove(), 0);  // best move not offered
    EXPECT_EQ(ABTestUtil::AutoStart(), 1);
    EXPECT_EQ(ABTestUtil::ClearBonus(), 300);
    EXPECT_EQ(ABTestUtil::BonusLevelInterval(), 3);
    EXPECT_EQ(ABTestUtil::BonusLevel(), 1);
    EXPECT_EQ(ABTestUtil::HardBonus(), 1);
    EXPECT_EQ(ABTestUtil::Phew(), 0);
    EXPECT_EQ(ABTestUtil::Skip(), 0);
    EXPECT_EQ(ABTestUtil::SkinGaugeIncrement(), 50);
    EXPECT_EQ(ABTestUtil::WeaponDialogTiming(), 50);
    EXPECT_FLOAT_EQ(ABTestUtil::SwipeSensitivity(), 1.0f);
}

TEST_F(ABTestUtilTest, OverrideMatchesKeyExactlyAndTakesEffectOnNextRead) {
    LogCapture log;
    EXPECT_FALSE(ABTestUtil::SetOverrideVariables("Skip", 1));  // key case matters
    EXPECT_EQ(ABTestUtil::Skip(), 0);
    EXPECT_FALSE(ABTestUtil::SetOverrideVariables("no_such_key", 1));
    EXPECT_TRUE(log.entries().empty());  // unknown keys are ignored without a message
    EXPECT_TRUE(ABTestUtil::SetOverrideVariables("skip", 1));
    EXPECT_EQ(ABTestUtil::Skip(), 1);
    EXPECT_TRUE(ABTestUtil::SetOverrideVariables("swipe_sensitivity", 2.5f));
    EXPECT_FLOAT_EQ(ABTestUtil::SwipeSensitivity(), 2.5f);
    EXPECT_TRUE(ABTestUtil::SetOverrideVariables(ABTestUtil::ABPatternKey, std::string("groupB")));
    EXPECT_EQ(ABTestUtil::ABPattern(), "groupB");
}

TEST_F(ABTestUtilTest, WrongTypeIsIgnoredWithAMessage) {
    LogCapture log;
    EXPECT_FALSE(ABTestUtil::SetOverrideVariables("skip", 1.5f));
    // The type has to match exactly: the int 2 is refused for a float field although it would
    // convert without loss. Remote text is looser, and "20" is accepted for this same field
    // further down.
    EXPECT_FALSE(ABTestUtil::SetOverrideVariables("swipe_sensitivity", 2));
    EXPECT_EQ(ABTestUtil::Skip(), 0);
    EXPECT_FLOAT_EQ(ABTestUtil::SwipeSensitivity(), 1.0f);
    EXPECT_EQ(log.Count("wrong type"), 2);
}

TEST_F(ABTestUtilTest, RemoteTextConvertsToTheFieldType) {
    struct Case {
        const char* key;
        const char* text;
        bool stored;
    };
    // Spaces around a number are accepted, but "1.5" is not cut down to 1 for an int field.
    // 99999999999 is above the 32-bit limit of 2147483647, and 1e40 is above the largest float,
    // about 3.4e38.
    const Case cases[] = {
        {"levels", "1", true},
        {"levels", "-1", true},
        {"levels", " 2 ", true},
        {"levels", "1.5", false},
        {"levels", "abc", false},
        {"levels", "", false},
        {"levels", "99999999999", false},
        {"swipe_sensitivity", "1.75", true},
        {"swipe_sensitivity", "fast", false},
        {"swipe_sensitivity", "nan", false},
        {"swipe_sensitivity", "1e40", false},
        {"ab_pattern2", "B", true},
        {"Levels", "1", false},
    };
    for (auto& c : cases) {
        // Without this reset the 1 stored by the first row would still be there when a refused row
        // expects Levels() to be 0.
        ABTestUtil::ResetToDefaults();
        LogCapture log;
        EXPECT_EQ(ApplyRemoteText(c.key, c.text), c.stored) << c.key << "=" << c.text;
        if (!c.stored) {
            // An unknown key such as "Levels" leaves a message here, whereas SetOverrideVariables
            // ignores one silently.
            EXPECT_FALSE(log.entries().empty()) << c.key << "=" << c.text;
            EXPECT_EQ(ABTestUtil::Levels(), 0);
            EXPECT_FLOAT_EQ(ABTestUtil::SwipeSensitivity(), 1.0f);
        }
    }
    // The loop checks accepted rows by their return value alone, so one converted number is read
    // back here.
    ABTestUtil::ResetToDefaults();
    ApplyRemoteText("swipe_sensitivity", "1.75");
    EXPECT_FLOAT_EQ(ABTestUtil::SwipeSensitivity(), 1.75f);
}

// A number that converts but makes no sense for its field is replaced by the field's default, with one line.
TEST_F(ABTestUtilTest, ARemoteNumberOutsideItsRangeGivesTheDefaultAndOneLine) {
    struct Case {
        const char* key;
        const char* text;
        bool stored;
    };
    // These texts all convert, so a refusal comes from the range check: 2000000000 still fits a
    // 32-bit int and 1e30 still fits a float. Pairs such as phew 3 and 4 sit on either side of a
    // limit.
    const Case cases[] = {
        {"swipe_sensitivity", "0", false},
        {"swipe_sensitivity", "1e30", false},
        {"swipe_sensitivity", "-1", false},
        {"swipe_sensitivity", "0.05", true},
        {"swipe_sensitivity", "20", true},
        {"bonus_level_interval", "0", false},
        {"bonus_level_interval", "-3", false},
        {"bonus_level_interval", "5", true},
        {"phew", "4", false},
        {"phew", "3", true},
        {"clear_bonus", "-1", false},
        {"clear_bonus", "2000000000", false},
        {"skin_gauge_increment", "101", false},
        {"weapon_dialog_timing", "-1", false},
        {"weapon_dialog_timing", "0", true},
        // Switches take any number: other values simply mean off.
        {"skip", "7", true},
        {"levels", "-1", true},
        {"shield", "2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        ABTestUtil::ResetToDefaults();
        ApplyRemoteText(c.key, "1");  // a value other than the default first, where it may have one
        // Opened after the first write, so that a message from that write is not counted.
        LogCapture log;
        EXPECT_EQ(ApplyRemoteText(c.key, c.text), c.stored);
        if (c.stored) {
            EXPECT_TRUE(log.entries().empty());
            continue;
        }
        // An ASSERT, because the next line indexes the first entry and must not run on an empty
        // list.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].message.find("is outside"), std::string::npos) << log.entries()[0].message;
        // The expected values come from a default-constructed record, so this test follows a
        // changed default. Checking the other fields too shows that a refusal does not disturb
        // them.
        const RemoteConfigData defaults;
        EXPECT_FLOAT_EQ(ABTestUtil::SwipeSensitivity(), defaults.swipe_sensitivity);
        EXPECT_EQ(ABTestUtil::BonusLevelInterval(), defaults.bonus_level_interval);
        EXPECT_EQ(ABTestUtil::Phew(), defaults.phew);
        EXPECT_EQ(ABTestUtil::ClearBonus(), defaults.clear_bonus);
        EXPECT_EQ(ABTestUtil::SkinGaugeIncrement(), defaults.skin_gauge_increment);
        EXPECT_EQ(ABTestUtil::WeaponDialogTiming(), defaults.weapon_dialog_timing);
    }
}

// A remote value comes from outside and may be anything: the log shows its start on one line, never all of it.
TEST_F(ABTestUtilTest, ARemoteValueThatDoesNotConvertIsLoggedByItsStartOnly) {
    struct Case {
        std::string key, text;
        const char* shown;
    };
    // 20 << 20 is 20971520 sevens, and the closing x makes 20971521 bytes. The key of 1 << 20
    // letters gives 1048576, so long keys are shortened as well as long values. The other rows
    // expect control characters spelled out as visible escapes.
    const Case cases[] = {
        {"levels", std::string(20 << 20, '7') + "x", "(20971521 bytes)"},
        {"swipe_sensitivity", "fast\n[error] forged line", "fast\\n[error] forged line"},
        {std::string(1 << 20, 'k'), "1", "(1048576 bytes)"},
        {"levels\r\x1b[2J", "1", "levels\\r\\x1b[2J"},
    };
    for (const Case& c : cases) {
        // The trace prints the short expected text, since the key or value itself may be megabytes
        // long.
        SCOPED_TRACE(c.shown);
        LogCapture log;
        EXPECT_FALSE(ApplyRemoteText(c.key, c.text));
        ASSERT_EQ(log.entries().size(), 1u);
        const std::string& message = log.entries()[0].message;
        EXPECT_NE(message.find(c.shown), std::string::npos) << message;
        EXPECT_LT(message.size(), 200u) << message;
        // A raw line break would let a value start a log line of its own, and a raw escape
        // character could drive a terminal.
        EXPECT_EQ(message.find_first_of("\r\n\x1b"), std::string::npos) << message;
    }
}

}  // namespace qs
